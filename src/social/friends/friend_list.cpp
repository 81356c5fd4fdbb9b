/*
 * Turns stored friend records into client packets and tells friends when a character comes or
 * goes. The list packet and the single-friend packet share one entry writer, so a change to the
 * entry layout reaches both. The packet builders only append to the caller's buffer and leave the
 * sending to the caller, while 上下线更新所有好友 works from the character's own list to each friend's
 * list, saves the changed flag there and sends the notices itself.
 */
#include "social/friends/friend_list.h"

#include <array>
#include <optional>
#include <vector>
#include <string_view>

#include "character/character_card.h"
#include "character/document.h"
#include "core/config.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/friends/friend_requests.h"

namespace {

constexpr std::array<std::string_view, 5> k门派全名{"五龙山云霄洞", "终南山玉柱洞", "凤凰山斗阙宫", "乾元山金光洞",
                                                 "骷髅山白骨洞"};

std::string 服务器名() { return core::主配置()->text("//gs.name"); }

}  // namespace

std::string 门派取门派全名(std::int32_t 门派) {
  // Sect numbers start at 1 and the array at 0: 1 takes the first name, 5 the last, and 0 or 6
  // gives empty text instead of an index outside the array.
  if (门派 < 1 || 门派 > static_cast<std::int32_t>(k门派全名.size())) return {};
  return std::string(k门派全名[static_cast<std::size_t>(门派 - 1)]);
}

void 封装好友(封包写入类& 写入, const 好友记录& 记录, bool 单个) {
  const std::string 服务器 = 服务器名();
  写入.写文本(记录.名称);
  写入.写短整数(记录.在线, true);
  写入.写文本(服务器);
  写入.写字节(单个 ? 0 : 3);
  // The number of tagged fields that follow, 001B to 0122; adding or dropping a field must change
  // it too.
  写入.写短整数(19, true);
  写入.写十六进制("00 1B 03");
  写入.写整数(单个 ? 0 : 100000, true);
  写入.写十六进制("01 4E 01 00");
  写入.写十六进制("00 51 04");
  写入.写文本(记录.门派);
  写入.写十六进制("00 15 03");
  写入.写整数(单个 ? 记录.友好度 : 0, true);
  写入.写十六进制("01 30 04 00");
  写入.写十六进制("01 31 04");
  写入.写文本(整数到十六进制文本(记录.id));
  写入.写十六进制("00 28 07");
  写入.写短整数(记录.外观, true);
  写入.写十六进制("03 70 01 03");
  写入.写十六进制("01 2D 08 00 00 00 00");
  写入.写十六进制("00 1F 02");
  写入.写短整数(记录.等级, true);
  写入.写十六进制("00 C2 01");
  写入.写字节(单个 ? 1 : 0);
  写入.写十六进制("01 24 03");
  写入.写整数(记录.外观, true);
  写入.写十六进制("00 21 04");
  写入.写文本(记录.帮派);
  写入.写十六进制("0B C4 04");
  写入.写文本(服务器);
  写入.写十六进制("00 5A 04 00");
  写入.写十六进制("01 23 03 00 00 00 00");
  写入.写十六进制("00 24 04 00");
  写入.写十六进制("01 2E 01 00");
  写入.写十六进制("01 22 03 00 00 00 00");
}

void 初始化好友(发送缓冲& 缓冲, std::int32_t 角色ID) {
  TRACE_ROUTINE("初始化好友");
  // The entry has just put the list into the cache: a write still waiting, else the row.
  // Reading the row again here could put an older list over it.
  const std::optional<std::string> 文本 = 文档缓存().get(std::to_string(角色ID) + "hy");
  if (!文本) return;
  const 好友文档 文档 = 好友文档::from_text(*文本);
  // The entries are gathered apart because their count, known only after the ssid filter, goes
  // before them in the packet.
  封包写入类 条目们;
  std::int32_t 数量 = 0;
  for (const std::string& 好友ID : 文档.member_names()) {
    好友记录 记录;
    json映射好友(文档.object(好友ID), 记录);
    if (记录.ssid != 角色ID) continue;
    封装好友(条目们, 记录);
    ++数量;
  }

  封包写入类 写入;
  写入.写短整数(0xB089, true);
  写入.写整数(1, true);
  写入.写短整数(k好友分组, true);
  写入.写文本("我的好友");
  写入.追加封包到(缓冲);

  // The same writer builds the second packet, so its body must start empty.
  写入.清空();
  写入.写短整数(0xF067, true);
  写入.写短整数(1, true);
  写入.写短整数(k好友分组, true);
  写入.写短整数(数量, true);
  写入.写字节集(条目们.取字节集());
  写入.追加封包到(缓冲);
}

void 更新好友包(发送缓冲& 缓冲, const 好友记录& 记录, std::int32_t 状态) {
  取好友状态包(缓冲, 记录.名称, 状态 == 1);
}

void 单个好友包(const 好友记录& 记录, 发送缓冲& 缓冲) {
  封包写入类 写入;
  写入.写短整数(0xF069, true);
  写入.写短整数(1, true);
  写入.写短整数(k好友分组, true);
  封装好友(写入, 记录, true);
  写入.追加封包到(缓冲);
}

void 上下线更新所有好友(std::int32_t 角色ID, std::int32_t 在线) {
  TRACE_ROUTINE("上下线更新所有好友");
  // Done before the list is opened, so the requests go even when the early return below is taken.
  if (在线 == 0) 忘记好友申请(角色ID);
  好友类 好友们;
  if (!好友们.打开好友(角色ID)) return;
  std::vector<std::string> 好友ID们;
  好友们.取全部好友ID(好友ID们);
  // Every friend's list in one request to the cache.
  std::vector<std::string> 键们;
  键们.reserve(好友ID们.size());
  for (const std::string& 好友ID : 好友ID们) 键们.push_back(好友ID + "hy");
  const std::vector<std::optional<std::string>> 列表们 = 文档缓存().get_many(键们);

  发送缓冲 回复;
  for (std::size_t i = 0; i < 好友ID们.size(); ++i) {
    const std::optional<std::int32_t> 好友ID = core::exact_int32(好友ID们[i]);
    if (!好友ID || *好友ID == 角色ID || !列表们[i]) continue;
    // From here 好友们 holds this friend's list, no longer the character's own; the ids were copied
    // out beforehand for that reason.
    好友们.打开_置(*好友ID, *列表们[i]);
    // A list that dropped the character gets no entry back, and its owner no notice.
    if (!好友们.是否存在(角色ID)) continue;
    好友记录 记录;
    好友们.取好友(角色ID, 记录);
    // Saved only when the flag differs, and before the connection check, so a cached list is
    // corrected even if its owner is out of the game.
    if (好友们.取在线标记(角色ID) != 在线) {
      记录.在线 = 在线;
      好友们.置键值表(角色ID, 记录);
      好友们.保存好友();
    }
    const net::ConnectionId 连接 = 客户表().ID取客户(*好友ID);
    if (连接 == 0) continue;
    回复.清空();
    更新好友包(回复, 记录, 在线 == 1 ? 1 : 2);
    取文本提示(回复, "你的好友#R" + 记录.名称 + (在线 == 1 ? "#n已上线!" : "#n已下线!"));
    服务_Send_快速(连接, 回复);
  }
}
