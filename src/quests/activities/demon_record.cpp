/*
 * Runs a loop of searching, claiming and handing in, with tokens and 积分 as the way in. A search
 * takes both from the character document and leaves its outcome in the client table; the claim
 * reads that outcome, grants cores into the bag and clears it. Handing in takes cores out of the
 * bag and pays into the document, and the 游戏币 gained there can buy tokens for further searches.
 * Request handlers build and send their own batches, while the two window functions only append to
 * the batch they are given.
 */
#include "quests/activities/demon_record.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "character/computation.h"
#include "character/document.h"
#include "core/config.h"
#include "core/log.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "items/workshop_packets.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"
#include "social/chat/chat_packet.h"

namespace {

// One search tier. Its token cost is fixed here, while its 积分 cost and three chances are read from
// the configuration section that 段 names.
struct 镇魔档次 {
  std::string_view 段;  // the section of "镇魔录配置"
  std::int32_t 镇魔令;  // tokens a search takes
};
// By the request's tier byte, 1 to 3.
constexpr std::array<镇魔档次, 3> k档次{{
    {"镇魔录人级", 1},
    {"镇魔录地级", 3},
    {"镇魔录天级", 10},
}};

constexpr std::int64_t k镇魔令价格 = 3'000'000;
// Purification pays per unit handed in; only the two cores a claim grants are taken.
constexpr std::string_view k大妖内丹 = "大妖内丹";
constexpr std::string_view k妖王内丹 = "妖王内丹";
constexpr std::int64_t k妖王内丹价 = 36'000'000;
constexpr std::int64_t k大妖内丹价 = 6'000'000;
constexpr std::int32_t k打开窗口 = 97;
constexpr std::int32_t k公告频道 = 6;

// Builds the path from section and key, so ("镇魔录地级", "镇魔积分") reads "//镇魔录地级.镇魔积分".
std::int32_t 配置数(std::string_view 段, std::string_view 键) {
  return core::取数据表("镇魔录配置")->integer("//" + std::string(段) + "." + std::string(键));
}

// A count the configuration must give as 1 or more; below that it logs the key and the
// request changes nothing.
bool 配置有效(std::string_view 段, std::string_view 键, std::int32_t 值) {
  if (值 >= 1) return true;
  记录日志("镇魔录配置: //" + std::string(段) + "." + std::string(键) + " 为 " + std::to_string(值) + "，请求不处理");
  return false;
}

// B3 5F: the tokens (16 bits) and today's searches (8 bits) as the window shows them.
void 写镇魔状态(发送缓冲& 批, std::int32_t 镇魔令, std::int32_t 镇魔次数) {
  封包写入类 写入;
  写入.写十六进制("B3 5F");
  写入.写短整数(镇魔令 & 0xFFFF, true);
  写入.写字节(镇魔次数 & 0xFF);
  写入.写字节(0xFF);
  写入.追加封包到(批);
}

// Shared by both windows, which differ only in the name passed. Without a character on the
// connection the batch stays untouched.
void 镇魔录窗口(net::ConnectionId 连接, 发送缓冲& 批, std::string_view 窗口) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  // A count gone negative is shown, and stored, as none.
  if (文档.integer("镇魔令") < 0) {
    文档.set_int("镇魔令", 0);
    置角色(文档);
  }
  写镇魔状态(批, 文档.integer("镇魔令"), 文档.integer("镇魔次数"));
  取刷新打造(批, 窗口, k打开窗口);
}

}  // namespace

// Each chance is drawn only after the ones before it failed, so they are not shares of a single
// roll. With three draws that each hold half the time, 1 comes up in 1/4 of searches, 2 in 1/8 and
// 0 in the remaining 5/8.
std::int32_t 镇魔结果(std::int32_t 为空几率, std::int32_t 大妖几率, std::int32_t 妖王几率) {
  if (取几率(static_cast<float>(为空几率))) return 0;
  if (取几率(static_cast<float>(大妖几率))) return 1;
  if (取几率(static_cast<float>(妖王几率))) return 2;
  return 0;
}

void 镇魔录_寻魔(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("镇魔录_寻魔");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 镇魔令 = 文档.integer("镇魔令");
  if (镇魔令 <= 0) return 组合提示(连接, "镇魔令数量不足！");
  const std::int32_t 档 = 读取.读字节();
  // The range check keeps the index below valid: byte 2 picks entry 1, which takes 3 tokens.
  if (档 < 1 || 档 > static_cast<std::int32_t>(k档次.size())) return;
  const 镇魔档次& 档次 = k档次[static_cast<std::size_t>(档 - 1)];
  const std::int32_t 积分 = 文档.integer("积分");
  const std::int32_t 花费 = 配置数(档次.段, "镇魔积分");
  if (积分 < 花费) return 组合提示(连接, "积分不足" + std::to_string(花费) + "无法寻魔！");
  // The outcome is drawn before the tier's token cost is checked, but a refusal below discards it
  // and leaves an earlier find in place.
  const std::int32_t 结果 =
      镇魔结果(配置数(档次.段, "为空几率"), 配置数(档次.段, "大妖几率"), 配置数(档次.段, "妖王几率"));
  if (镇魔令 < 档次.镇魔令) return 组合提示(连接, "镇魔令不足！");

  文档.set_int("积分", 封顶相加(积分, -static_cast<double>(花费), std::numeric_limits<std::int32_t>::max()));
  文档.set_int("镇魔令", 镇魔令 - 档次.镇魔令);
  文档.set_int("镇魔次数", 封顶相加(文档.integer("镇魔次数"), 1, std::numeric_limits<std::int32_t>::max()));
  // Costs and search count go into one write, and the outcome is recorded only once that write
  // succeeds. An outcome of 0 is recorded too, so an empty search also clears an unclaimed find.
  if (!置角色(文档)) return;
  // A new find replaces one not yet claimed.
  客户表().置镇魔类型(连接, 结果);
  封包写入类 写入;
  写入.写十六进制("B3 5A 01");
  写入.写字节(档);
  写入.写字节(结果);
  写入.写字节(1);
  发送缓冲 批;
  写入.追加封包到(批);
  写镇魔状态(批, 文档.integer("镇魔令"), 文档.integer("镇魔次数"));
  服务_Send_快速(连接, 批);
}

void 镇魔录_领取内丹(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("镇魔录_领取内丹");
  if (客户表().取ID(连接) == 0) return;
  const std::int32_t 类型 = 客户表().取镇魔类型(连接);
  if (类型 == 0) return;
  const std::string_view 名字 = 类型 == 1 ? k大妖内丹 : k妖王内丹;
  const std::string 键 = std::string(名字) + "最大数";
  const std::int32_t 最大数 = 配置数("镇魔录", 键);
  // A maximum of at least 1 keeps the draw below from getting an empty range.
  if (!配置有效("镇魔录", 键, 最大数)) return;
  const std::int32_t 数量 = 取快速随机数(1, 最大数);
  // Without room in the bag the find stays for a later claim (the refusal's tip is sent).
  if (!可获得道具(连接, 名字, 数量)) return;
  封包写入类 写入;
  写入.写十六进制("B3 5B");
  写入.写文本(名字);
  写入.写字节(数量 & 0xFF);
  写入.写字节(1);
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
  // The find is cleared only after the grant succeeds; a failed grant leaves it claimable, and
  // after a success the next claim stops at type 0.
  if (!获得道具(连接, 名字, 数量)) return;
  客户表().置镇魔类型(连接, 0);
}

void 镇魔录_提交内丹(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("镇魔录_提交内丹");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const std::int32_t 选项 = 读取.读字节();
  if (选项 == 1) return 组合提示(连接, "暂不支持一键提交！");
  if (选项 != 0) return;
  const std::string 名字 = 读取.读文本();
  if (名字 != k妖王内丹 && 名字 != k大妖内丹) return;
  // Both kinds of core use this count and the bonus below; only the unit price depends on the
  // kind.
  const std::int32_t 数量 = 配置数("提交内丹", "妖王内丹净化数量");
  if (!配置有效("提交内丹", "妖王内丹净化数量", 数量)) return;
  const std::int32_t 奖励 = 配置数("提交内丹", "妖王内丹净化奖励");

  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  发送缓冲 格批;
  // The false limits the removal to unbound units, so bound cores do not count towards the number
  // needed.
  if (!背包.名字删除物品(名字, 数量, false, 格批)) {
    return 组合提示(连接, "#Y" + 名字 + "#n不足#R" + std::to_string(数量) + "#n颗无法净化！");
  }
  if (!背包.保存()) return;
  // The slot changes go out only after the bag is saved, so the client is not shown a removal that
  // failed to store.
  服务_Send_快速(连接, 格批);

  角色文档 文档 = 取角色(角色ID);
  const std::int64_t 单价 = 名字 == k妖王内丹 ? k妖王内丹价 : k大妖内丹价;
  // The product is formed in 64 bits: 60 cores at 36,000,000 make 2,160,000,000, already past the
  // 32-bit maximum.
  文档.set_int("游戏币", 封顶相加(文档.integer("游戏币"), static_cast<double>(单价 * 数量)));
  文档.set_int("星神所相", 封顶相加(文档.integer("星神所相"), 奖励, std::numeric_limits<std::int32_t>::max()));
  发送缓冲 批;
  更新角色面板包_整数型(批, 角色ID, "001B03", 文档.integer("游戏币"));
  // Writes this document, holding the new 游戏币 and 星神所相, and sends the panels.
  角色称号属性计算(文档);
  服务_Send_快速(连接, 批);

  // The same text serves the player's tip and the public announcement, so a change of wording
  // shows in both.
  const std::string 所得 = "成功提交了#Y" + std::to_string(数量) + "#n颗#Y" + 名字 + "#n进行净化，获得了#B所有相性" +
                         std::to_string(奖励) + "点#n的奖励！";
  组合提示(连接, 所得);
  系统_喊话(k公告频道, "恭喜玩家#R" + 文档.text("名字") + "#n" + 所得 + "大家快去#Y镇魔道人#n那里寻魔吧");
}

void 镇魔录_购买镇魔令(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("镇魔录_购买镇魔令");
  const std::int32_t 数量 = 读取.读短整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  // Up to 65,535 tokens: the price needs more than 32 bits.
  const std::int64_t 价格 = k镇魔令价格 * 数量;
  const std::int32_t 游戏币 = 文档.integer("游戏币");
  if (游戏币 < 价格) return 文本提示(连接, "游戏币不足！");
  // The check above keeps the difference between 0 and the old balance, so the cast loses nothing.
  // A full 32-bit balance pays for at most 715 tokens, or 2,145,000,000.
  文档.set_int("游戏币", static_cast<std::int32_t>(游戏币 - 价格));
  文档.set_int("镇魔令", 封顶相加(文档.integer("镇魔令"), 数量, std::numeric_limits<std::int32_t>::max()));
  if (!置角色(文档)) return;
  发送缓冲 批;
  更新角色面板包_整数型(批, 角色ID, "001B03", 文档.integer("游戏币"));
  取组合提示(批, "成功购买了#R" + std::to_string(数量) + "#n块#Y镇魔令#n！");
  写镇魔状态(批, 文档.integer("镇魔令"), 文档.integer("镇魔次数"));
  服务_Send_快速(连接, 批);
}

void 镇魔录_状态界面(net::ConnectionId 连接, 发送缓冲& 批) {
  TRACE_ROUTINE("镇魔录_状态界面");
  镇魔录窗口(连接, 批, "ZhenMoLuHUDDlg");
}

void 镇魔录_返还界面(net::ConnectionId 连接, 发送缓冲& 批) {
  TRACE_ROUTINE("镇魔录_返还界面");
  镇魔录窗口(连接, 批, "ZhenMoluChangeBackDlg");
}
