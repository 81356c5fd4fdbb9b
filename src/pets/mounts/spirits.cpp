/*
 * Summons spirits for money and bait, and tames a spirit the character holds into one it can ride.
 * Both work on documents opened for the one request: items come out of the opened bag first, and
 * an early return drops those changes because only 保存 keeps them. Bag changes meant for the client
 * wait in a buffer of their own and are sent only once the saving has succeeded.
 */
#include "pets/mounts/spirits.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/pet_store.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"
#include "social/chat/chat_packet.h"

namespace {

constexpr std::string_view k窗口精怪 = "太极熊";
constexpr std::string_view k精怪诱饵 = "精怪诱饵";
constexpr std::int32_t k精怪ID种类 = 6;
constexpr std::string_view k金币不足 = "金币不足，请购买金币足够后再来吧";
constexpr std::string_view k材料不足 = "材料不足，请购买材料足够后再来吧";
constexpr std::string_view k携带上限 = "#n宠物携带上限";

// 幻鹿 and 赤焰葫芦 stand twice in the ten-bait list, so they come out twice as often.
constexpr std::array<std::string_view, 4> k单次精怪{"仙阳剑", "凌岩豹", "幻鹿", "赤焰葫芦"};
// Nine entries for one roll, so on an even roll 幻鹿 and 赤焰葫芦 each come up 2 times in 9 and the
// other five once in 9.
constexpr std::array<std::string_view, 9> k十次精怪{"幻鹿", "赤焰葫芦", "幻鹿",   "赤焰葫芦", "玉豹",
                                                  "仙葫芦", "无极熊",   "岳麓剑", "古鹿"};

struct 召唤方式 {
  std::int64_t 游戏币;
  std::int32_t 诱饵;
  std::span<const std::string_view> 名单;
  bool 公告;
};
constexpr 召唤方式 k单次召唤{5'000'000, 1, k单次精怪, false};
// Costs ten times as much as the single summon but still rolls one spirit, from a list of its own.
constexpr 召唤方式 k十次召唤{50'000'000, 10, k十次精怪, true};

// Taken one of each, in this order.
constexpr std::array<std::string_view, 5> k驯化道具{"拘首环", "驱力刺", "控心玉", "困灵砂", "定鞍石"};
constexpr std::int32_t k驯化类型 = 2;
constexpr std::int32_t k驯化最低介数 = 2;
// 乘骑坐骑 accepts any value but 0, while 宠物_转化灵魂 asks for exactly 1, so a tamed spirit can be ridden
// but not turned into a soul.
constexpr std::int32_t k驯化坐骑 = 2;
// 驯化提示 spells out the 30 days in its text, so the two must change together.
constexpr std::int32_t k精怪风灵丸天数 = 30;

std::string 驯化提示(std::string_view 原名) {
  return "你对你的#R" + std::string(原名) +
         "#n使用了#R拘首环#n、#R驱力刺#n、#R控心玉#n、#R困灵砂#n、#R定鞍石#n,它发生了神奇的变化！并且增加了#R30#"
         "n天风灵丸效果已经有了可以有驾驭的功能了";
}

std::string 召唤公告(std::string_view 角色名, std::string_view 精怪) {
  return "传闻#R" + std::string(角色名) + "#n在捕捉精怪时，竟然捕捉到了隐藏在精怪之中的#R" + std::string(精怪) +
         "#n奖励，运气真是太好了！大家也快带上#R精怪诱饵#n到#Z东海渔村|1线#Z#Y玉真子#n处捕捉精怪吧！";
}

// Money, bait and a carried position are all checked before anything is taken: a summon
// that cannot hand over its spirit costs nothing.
void 召唤精怪(net::ConnectionId 连接, std::int32_t 角色ID, const 召唤方式& 方式) {
  角色文档 文档 = 取角色(角色ID);
  const std::int64_t 游戏币 = 文档.integer64("游戏币");
  if (游戏币 < 方式.游戏币) {
    文本提示(连接, k金币不足);
    return;
  }
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  发送缓冲 背包变动;
  if (!背包.名字删除物品(k精怪诱饵, 方式.诱饵, true, 背包变动)) {
    文本提示(连接, k材料不足);
    return;
  }
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return;
  if (仓库.取空位() == 0) {
    文本提示(连接, k携带上限);
    return;
  }
  const auto 余额 = static_cast<std::int32_t>(游戏币 - 方式.游戏币);
  文档.set_int("游戏币", 余额);
  if (!背包.保存() || !置角色(文档)) return;

  const std::int32_t 序号 = 外部_取随机数(1, static_cast<std::int32_t>(方式.名单.size()));
  // The roll starts at 1 and the list at 0: a 9 on the ten-bait list picks index 8, its last
  // entry.
  const std::string_view 精怪 = 方式.名单[static_cast<std::size_t>(序号 - 1)];
  if (方式.公告) 系统_喊话(喊话频道::系统, 召唤公告(文档.text("名字"), 精怪));
  const std::int32_t 宠物ID = 获得宠物(连接, 精怪);

  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, "001B03", 余额);
  缓冲.追加(背包变动.取内容());
  确定精怪ID(缓冲, 宠物ID, k精怪ID种类);
  服务_Send_快速(连接, 缓冲);
}

}  // namespace

void 确定精怪名字(发送缓冲& 缓冲, std::string_view 名字) {
  封包写入类 写入;
  写入.写十六进制("A0 53 02");
  写入.写文本(名字);
  写入.追加封包到(缓冲);
}

void 确定精怪ID(发送缓冲& 缓冲, std::int32_t 宠物ID, std::int32_t 种类) {
  封包写入类 写入;
  写入.写十六进制("A0 55");
  写入.写字节(种类);
  写入.写整数(宠物ID, true);
  写入.追加封包到(缓冲);
}

void 宠物_召唤精怪(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_召唤精怪");
  const std::int32_t 方式 = 读取.读字节();
  switch (方式) {
    case 1:
    case 2: {
      // Modes 1 and 2 take nothing and look nothing up; both answer with the same name.
      发送缓冲 缓冲;
      确定精怪名字(缓冲, k窗口精怪);
      服务_Send_快速(连接, 缓冲);
      return;
    }
    case 3:
    case 4: {
      const std::int32_t 角色ID = 客户表().取ID(连接);
      if (角色ID == 0) return;
      召唤精怪(连接, 角色ID, 方式 == 3 ? k单次召唤 : k十次召唤);
      return;
    }
    default:
      return;
  }
}

void 宠物_驯化精怪(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_驯化精怪");
  // Read only to move past it; without this the pet ID would start one byte early.
  读取.读字节();
  const std::int32_t 宠物ID = 读取.读整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return;
  宠物记录 宠物 = 仓库.取宠物(宠物ID);
  if (宠物.text("原名").empty() || 宠物.integer("类型") != k驯化类型 || 宠物.integer("介数") < k驯化最低介数) return;

  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  发送缓冲 背包变动;
  for (std::string_view 道具 : k驯化道具) {
    // Nothing is saved until all five are out, so a bag short of one keeps every item.
    if (!背包.名字删除物品(道具, 1, true, 背包变动)) return;
  }
  宠物.set_int("是否坐骑", k驯化坐骑);
  // Riding gives 移速 only while this time lies ahead: 4 for each 介数, so 8 for a spirit of 介数 2.
  宠物.set_int("风灵丸", 外部_时间戳增加天数(0, k精怪风灵丸天数));

  发送缓冲 缓冲;
  取组合提示(缓冲, 驯化提示(宠物.text("原名")));
  快速_宠物面板(缓冲, 宠物);
  快速_宠物增益(缓冲, 宠物);
  缓冲.追加(背包变动.取内容());
  // The spirit first: one the cache refuses costs no item.
  仓库.置宠物(宠物);
  if (!仓库.保存() || !背包.保存()) return;
  服务_Send_快速(连接, 缓冲);
}
