#include "quests/activities/transformation_pen.h"

#include <array>
#include <charconv>
#include <string>

#include "character/appearance.h"
#include "character/bag_store.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/item_packet.h"
#include "items/transformation.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "session/client_table.h"

namespace {

struct 身份 {
  std::string_view 代码;
  std::int32_t 时装;
};
constexpr std::array<身份, 9> k身份{{
    {"yexingren", 6213},
    {"tieguaili", 20004},
    {"hanzhongli", 20005},
    {"lvdongbin", 20006},
    {"lancaihe", 20007},
    {"hanxiangzi", 20008},
    {"zhangguolao", 20009},
    {"hexiangu", 20010},
    {"caoguojiu", 20011},
}};

constexpr std::int32_t k持续秒数 = 14400;
constexpr std::string_view k介绍 =
    "上古时期遗留下来的神笔，笔尖一点，变化万千。能隐藏变身卡形象或变身为特殊形象，每次使用持续#R4小时#n。";
// What the record keeps besides the Part's texts: the 时装 it replaced and its own.
constexpr std::string_view k原时装 = "原时装";
constexpr std::string_view k变身时装 = "变身时装";

// The pen's slot: the one asked for, or with 0 the first pen of the bag's slots in the
// bag's order; 0 when that is no pen in the bag.
std::int32_t 笔所在格(const 背包类& 背包, std::int32_t 格) {
  const auto 是笔 = [&](std::int32_t 号) {
    return 号 >= k背包首格 && 号 <= k背包末格 && 背包.取物品(号).text("//0.1") == k变身笔;
  };
  if (格 != 0) return 是笔(格) ? 格 : 0;
  for (const auto& 项 : 背包.背包内容().root().as_object()) {
    std::int32_t 号 = 0;
    const std::string_view 键 = 项.key();
    const auto [尾, 错] = std::from_chars(键.data(), 键.data() + 键.size(), 号);
    if (错 == std::errc{} && 尾 == 键.data() + 键.size() && 是笔(号)) return 号;
  }
  return 0;
}

// The record of a disguise with this 时装 now: a disguise put over a running one keeps the
// 时装 from before the first.
任务记录 变身记录(const 任务类& 任务, std::int32_t 原时装, std::int32_t 时装) {
  if (任务.是否存在(k变身笔)) {
    const 任务记录 旧 = 任务.取任务(k变身笔);
    if (旧.integer(k变身时装) == 原时装) 原时装 = 旧.integer(k原时装);
  }
  任务记录 记录;
  记录.set_text("名字", k变身笔);
  记录.set_text("介绍", k介绍);
  记录.set_int(k变身笔, static_cast<std::int64_t>(取时间戳()) + k持续秒数);
  记录.set_text("窗口", std::string(k变身笔) + "，剩余#R" + std::to_string(k持续秒数 / 3600) + "小时");
  记录.set_int(k原时装, 原时装);
  记录.set_int(k变身时装, 时装);
  return 记录;
}

}  // namespace

std::int32_t 变身笔取身份id(std::string_view 代码) {
  for (const 身份& 项 : k身份) {
    if (项.代码 == 代码) return 项.时装;
  }
  return 0;
}

bool 变身笔已到期(const 任务记录& 记录, std::int64_t 现在) {
  return 记录.has(k变身笔) && 现在 >= 记录.integer64(k变身笔);
}

bool 变身笔还原时装(角色文档& 文档, const 任务记录& 记录) {
  if (文档.integer("时装") != 记录.integer(k变身时装)) return false;
  文档.set_int("时装", 记录.integer(k原时装));
  return true;
}

void 变身笔(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("变身笔");
  const std::int32_t 目标ID = 读取.读整数();
  const std::string 代码 = 读取.读文本();
  const std::int32_t 请求格 = 读取.读整数();
  const std::int32_t 自己ID = 客户表().取ID(连接);
  if (自己ID == 0 || 目标ID == 0) return;

  背包类 背包;
  if (!背包.打开背包(自己ID)) return;
  const std::int32_t 格 = 笔所在格(背包, 请求格);
  if (格 == 0) return;
  const std::int32_t 时装 = 变身笔取身份id(代码);
  if (时装 == 0) return 文本提示(连接, "九曲玲珑笔异常，变身ID等于空");
  // Only a player in the game: the record's list and the look live while it plays.
  const net::ConnectionId 目标连接 = 目标ID == 自己ID ? 连接 : 客户表().ID取客户(目标ID);
  if (目标连接 == 0) return;
  任务类 任务;
  任务.打开(目标ID);
  if (!任务.opened()) return;

  // The charge is spent first: a pen the cache still holds unchanged gives no look.
  物品文档 笔 = 背包.取物品(格);
  const std::int32_t 剩余 = 笔.integer("//0.42") - 1;
  发送缓冲 笔批;
  if (剩余 <= 0) {
    背包.删物品(格);
    快速_置空背包_单(笔批, 格);
  } else {
    笔.set_int("//0.42", 剩余);
    背包.置物品(格, 笔);
    快速_道具包_单(笔批, 格, 背包.取物品(格));
  }
  if (!背包.保存()) return;
  // A pen used up leaves the holder's bag before the look changes; a pen that stays shows
  // its new charge after.
  if (剩余 <= 0) 服务_Send_快速(连接, 笔批);

  角色文档 文档 = 取角色(目标ID);
  const 任务记录 记录 = 变身记录(任务, 文档.integer("时装"), 时装);
  文档.set_int("时装", 时装);
  const bool 已变 = 置角色(文档);
  if (已变) {
    角色_更新当前(目标连接);
    发送缓冲 目标批;
    存入任务(任务, 记录, 目标批);
    追加外观刷新(目标批);
    服务_Send_快速(目标连接, 目标批);
  }
  if (剩余 > 0) 服务_Send_快速(连接, 笔批);
}

void 变身笔_进入检查(std::int32_t 角色ID, 角色文档& 文档) {
  TRACE_ROUTINE("变身笔_进入检查");
  任务类 任务;
  任务.打开(角色ID);
  if (!任务.opened() || !任务.是否存在(k变身笔)) return;
  const 任务记录 记录 = 任务.取任务(k变身笔);
  if (!变身笔已到期(记录, 取时间戳())) return;
  任务.删任务(k变身笔);
  if (!任务.保存()) return;
  变身笔还原时装(文档, 记录);
}

void 变身笔_结束(net::ConnectionId 连接, std::int32_t 角色ID, const 任务记录& 记录) {
  TRACE_ROUTINE("变身笔_结束");
  角色文档 文档 = 取角色(角色ID);
  if (!变身笔还原时装(文档, 记录) || !置角色(文档)) return;
  发送缓冲 批;
  追加外观刷新(批);
  服务_Send_快速(连接, 批);
  角色_更新当前(连接);
}
