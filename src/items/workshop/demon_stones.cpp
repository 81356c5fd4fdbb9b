/*
 * Turns a stone code into kind and level, finds one bag stack to draw on, and trades threes from
 * it for stones one level higher. The stack is reduced in the opened bag first, then room for the
 * result is tested, and only after that is the bag saved and the new stones granted. The slot and
 * window packets collect in one batch, which is sent after the grant.
 */
#include "items/workshop/demon_stones.h"

#include <array>
#include <string_view>

#include "character/bag_store.h"
#include "character/demon_stone.h"
#include "character/misc_tip.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "items/workshop/workshop.h"
#include "items/workshop_packets.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

// A run of codes: code - 底 is the level, from 首 to 末.
struct 编码段 {
  std::string_view 种类;
  std::int32_t 底;
  std::int32_t 首;
  std::int32_t 末;
};
// 枯月流魂 has no code for level 13.
constexpr std::array<编码段, 7> k编码表 = {{
    {"凝香幻彩", 100, 101, 115},
    {"炫影霜星", 120, 121, 132},
    {"风寂云清", 140, 141, 153},
    {"枯月流魂", 160, 161, 172},
    {"枯月流魂", 160, 174, 175},
    {"雷极弧光", 180, 181, 193},
    {"冰落残阳", 200, 201, 212},
}};

constexpr std::int32_t k巅峰等级 = 12;
constexpr std::int32_t k每次消耗 = 3;
constexpr std::int32_t k合成窗口代码 = 46;

// The first bag stack of the kind and level that holds three or more, or 0.
std::int32_t 找妖石堆(const 背包类& 背包, const 妖石编码& 妖石) {
  // Stacks are not added together: two stacks of two stones give no match. A key that is not a
  // number becomes 0, which is no bag slot, so 0 can also stand for nothing found.
  for (const auto& [键, 物品] : 背包.背包内容().root().as_object()) {
    const std::int32_t 格 = 取整数参数(键).value_or(0);
    if (!是背包格(格)) continue;
    if (基础文本(物品, "1") == 妖石.种类 && 基础整数(物品, "31") == 妖石.等级 &&
        基础整数(物品, "203") >= k每次消耗) {
      return 格;
    }
  }
  return 0;
}

std::string 合成文本(const 妖石编码& 妖石, std::int32_t 次数, bool 一次) {
  const std::string 级 = std::to_string(妖石.等级);
  if (一次) return "你消耗了3块#R" + 级 + "#n级#R" + 妖石.种类 + "#n合成了1块高等#R" + 妖石.种类;
  return "你消耗了" + std::to_string(次数 * k每次消耗) + "块#R" + 级 + "#n级#R" + 妖石.种类 + "#n合成了" +
         std::to_string(次数) + "块高等#R" + 妖石.种类;
}

}  // namespace

void 背包_编码取妖石(std::int32_t 编码, 妖石编码& 记录) {
  // Code 174 misses the row 161 to 172, matches 174 to 175 and gives level 14 (174 - 160). Code
  // 173 matches no row, so the kind stays empty and the merge stops without a reply.
  for (const 编码段& 段 : k编码表) {
    if (编码 >= 段.首 && 编码 <= 段.末) {
      记录.种类 = std::string(段.种类);
      记录.等级 = 编码 - 段.底;
      return;
    }
  }
}

void 背包_合成妖石(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("背包_合成妖石");
  const std::int32_t 编码 = 读取.读整数();
  const std::int32_t 模式 = 读取.读字节();
  if (模式 != 2 && 模式 != 4) return;
  妖石编码 妖石;
  背包_编码取妖石(编码, 妖石);
  if (妖石.种类.empty()) return;
  if (妖石.等级 == k巅峰等级) {
    文本提示(连接, "妖石已达巅峰");
    return;
  }
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  const std::int32_t 格 = 找妖石堆(背包, 妖石);
  if (格 == 0) return;
  物品文档 堆 = 背包.取物品(格);
  const std::int32_t 数量 = 堆.integer("//0.203");
  // With 10 stones, mode 2 merges once and leaves 7, while mode 4 merges three times and leaves 1.
  const std::int32_t 次数 = 模式 == 2 ? 1 : 数量 / k每次消耗;
  const std::int32_t 剩余 = 数量 - 次数 * k每次消耗;

  发送缓冲 批;
  // This changes only the opened bag. Leaving at the space check below discards it, because
  // neither the save nor the send has run.
  if (剩余 == 0) {
    背包.删物品(格);
    快速_置空背包_单(批, 格);
  } else {
    堆.set_int("//0.203", 剩余);
    背包.置物品(格, 堆);
    快速_道具包_单(批, 格, 堆);
  }
  // 获得妖石 places what fits and keeps the rest back: the stones merged must all fit.
  if (背包.取背包叠加空间(妖石.种类, 0, 妖石.等级 + 1) < 次数) {
    文本提示(连接, "背包不足");
    return;
  }
  // 获得妖石 gets the connection and not this bag object, so the reduced stack must be stored before
  // it runs.
  背包.保存();
  取刷新打造(批, std::to_string(堆.integer("//0.306")), k合成窗口代码);
  获得妖石(连接, 妖石.种类, 次数, 0, 妖石.等级 + 1);
  const std::string 文本 = 合成文本(妖石, 次数, 模式 == 2);
  文本提示(连接, 文本);
  杂项提示(连接, 文本);
  服务_Send_快速(连接, 批);
  初始化背包(连接, 角色ID);
}
