/*
 * Holds the checks, fee steps and bonus refresh that the workshop operations build on. 扣费后余额 only
 * computes, so it can refuse without changing anything; 收取游戏币 then stores the document and queues
 * the panel update. After a piece has changed, 更新装备增益 wraps 装备增益入批 in a batch of its own and sends
 * it.
 */
#include "items/workshop/workshop.h"

#include <algorithm>

#include "character/bonus_packet.h"
#include "character/equipment_bonus.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "items/bag_slots.h"
#include "net/panel_update.h"
#include "net/send.h"

bool 是背包格(std::int32_t 格) { return 格 >= k背包首格 && 格 <= k背包末格; }

bool 是穿戴格(std::int32_t 格) { return 格 >= 1 && 格 <= 10; }

bool 是装备位置(std::int32_t 位置) { return 位置 == 1 || 位置 == 2 || 位置 == 3 || 位置 == 10; }

bool 是装备(const 物品文档& 物品) {
  return 物品.integer("//0.74") == k装备种类 && 是装备位置(物品.integer("//0.202"));
}

// Widened before the sum, so high levels cannot overflow; level 70 costs 100000.
std::int64_t 工坊费用(std::int32_t 等级) { return (std::int64_t{等级} + 30) * 1000; }

std::int64_t 工坊费用(const 物品文档& 物品) { return 工坊费用(物品.integer("//0.205")); }

std::optional<std::int64_t> 扣费后余额(const 角色文档& 文档, std::int64_t 费用) {
  const std::int64_t 余额 = 文档.integer64("游戏币");
  if (费用 < 0 || 余额 < 费用) return std::nullopt;
  return 余额 - 费用;
}

void 收取游戏币(角色文档& 文档, std::int64_t 费用, 发送缓冲& 批) {
  const std::int64_t 余额 = 文档.integer64("游戏币") - 费用;
  文档.set_int("游戏币", 余额);
  置角色(文档);
  更新角色面板包_整数型(批, 文档.integer("ID"), "001B03", static_cast<std::int32_t>(余额));
}

std::optional<std::int32_t> 取整数参数(std::string_view 文本) { return core::exact_int32(文本); }

std::size_t 随机下标(std::size_t 数量) {
  const auto 末 = static_cast<std::int32_t>(数量);
  // Three entries give draws 1 to 3 and indexes 0 to 2; 0 entries would cross the clamp bounds.
  return static_cast<std::size_t>(std::clamp(外部_取随机数(1, 末), 1, 末) - 1);
}

std::int64_t 名字物品数量(const 背包类& 背包, std::string_view 名字, bool 全部) {
  std::int64_t 数量 = 0;
  const 背包文档& 内容 = 背包.背包内容();
  for (std::int32_t 格 = k背包首格; 格 <= k背包末格; ++格) {
    const boost::json::value* 物品 = 内容.find(std::to_string(格));
    if (物品 == nullptr || 基础文本(*物品, "1") != 名字) continue;
    // Counts units, not slots: stacks of 5 and 3 add up to 8.
    if (全部 || 基础整数(*物品, "270") == 0) 数量 += 基础整数(*物品, "203");
  }
  return 数量;
}

void 装备增益入批(发送缓冲& 批, const 背包类& 背包, std::int32_t 角色ID) {
  // A fresh read: a caller's older copy written after this would undo the new bonuses.
  角色文档 文档 = 取角色(角色ID);
  计算装备增益(背包, 文档);
  置角色(文档);
  快速_角色增益(批, 文档, false);
}

void 更新装备增益(net::ConnectionId 连接, const 背包类& 背包, std::int32_t 角色ID) {
  发送缓冲 批;
  装备增益入批(批, 背包, 角色ID);
  服务_Send_快速(连接, 批);
}
