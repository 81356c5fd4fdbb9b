#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "character/bag_store.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/item_grant.h"
#include "items/item_packet.h"
#include "items/store_list.h"
#include "items/transformation_cards.h"
#include "items/warehouse.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::string_view k卡包店 = "card_store";
constexpr std::string_view k格错误 = "取出物品错误，请联系管理人员";
constexpr std::string_view k物品不存在 = "物品不存在";
constexpr std::string_view k背包不足 = "背包不足!";

// 取卡包空位 also offers 2501 and 2502, which no take accepts: a card stored there could
// never come back, so a store into the card store counts them as no room.
constexpr std::int32_t k卡包存入首格 = 2002;

bool 在(std::int32_t 格, std::int32_t 首, std::int32_t 末) { return 格 >= 首 && 格 <= 末; }

struct 写入格 {
  std::int32_t 格;
  物品文档 物品;
};

// The units of a stackable item spread over the target (the warehouse or the bag): the
// lowest stack of the same name, binding and "31" with room first, then the lowest free
// slot, until every unit is placed. Each slot written gets the whole moved item with its
// own amount, so the stack's other fields become the moved item's. False when units are
// left over; the slots written so far stay written in the opened bag, which the caller
// then drops unsaved.
bool 叠加放入(背包类& 背包, 物品文档 物品, bool 仓库, std::vector<写入格>& 写入) {
  const std::string 名字 = 物品.text("//0.1");
  const std::int32_t 绑定 = 物品.integer("//0.270");
  const std::int32_t 种类 = 物品.integer("//0.31");
  std::int64_t 剩余 = 物品.integer("//0.203");
  do {
    std::int32_t 现有 = 0;
    const std::int32_t 格 =
        仓库 ? 背包.取仓库空位叠加(名字, 绑定, 现有, 种类) : 背包.取背包空位叠加(名字, 绑定, 现有, 种类);
    if (格 == 0) return false;
    const std::int64_t 空间 = 背包类::堆叠上限 - std::int64_t{现有};
    std::int64_t 新数量 = 背包类::堆叠上限;
    if (空间 > 剩余) {
      新数量 = 现有 + 剩余;
      剩余 = 0;
    } else {
      剩余 -= 空间;
    }
    物品.set_int("//0.203", 新数量);
    背包.置物品(格, 物品);
    写入.push_back({格, 物品});
  } while (剩余 > 0);
  return true;
}

// Whether the item merges into stacks. An amount below 1 cannot be spread: merged, it
// would take units from the stack it lands on, so such an item moves whole like any
// other.
bool 按叠加移动(const 物品文档& 物品) { return 可叠加(物品.text("//0.1")) && 物品.integer("//0.203") >= 1; }

// Takes the item out of the source slot, or tips and leaves the bag alone: a slot
// outside the direction's range, or one without an item. An item without a name is no
// item; one whose base fields are too few for 置物品 is refused the same way, since it
// could not be put down again.
bool 移出来源(net::ConnectionId 连接, 背包类& 背包, std::int32_t 格, bool 格有效, 物品文档& 物品) {
  if (!格有效) {
    文本提示(连接, k格错误);
    return false;
  }
  物品 = 背包.取物品(格);
  if (!物品.has("//0.1") || !背包类::可置物品(物品)) {
    文本提示(连接, k物品不存在);
    return false;
  }
  背包.删物品(格);
  return true;
}

// The bag is saved before the client hears of the move: a bag the cache refused never
// changed, and the player is told nothing of it.
void 保存并发送(net::ConnectionId 连接, 背包类& 背包, const 发送缓冲& 缓冲, bool 卡包变动) {
  if (!背包.保存()) return;
  服务_Send_快速(连接, 缓冲);
  if (卡包变动) 初始化变身卡包(连接);
}

void 存入(net::ConnectionId 连接, 背包类& 背包, std::int32_t 格, std::string_view 店名) {
  物品文档 物品;
  if (!移出来源(连接, 背包, 格, 在(格, k背包首格, k背包末格), 物品)) return;
  发送缓冲 缓冲;
  快速_置空背包_单(缓冲, 格);

  封包写入类 条目;
  if (店名 == k卡包店) {
    const std::int32_t 目标 = 背包.取卡包空位();
    if (!在(目标, k卡包存入首格, k卡包末格)) {
      文本提示(连接, k背包不足);
      return;
    }
    快速_道具包(条目, 目标, 物品, true);
    背包.置物品(目标, 物品);
    快速_变身卡_单(缓冲, 条目.取字节集());
    保存并发送(连接, 背包, 缓冲, true);
    return;
  }

  std::vector<写入格> 写入;
  if (按叠加移动(物品)) {
    if (!叠加放入(背包, 物品, true, 写入)) {
      文本提示(连接, k背包不足);
      return;
    }
  } else {
    const std::int32_t 目标 = 背包.取仓库空位();
    if (目标 == 0) {
      文本提示(连接, k背包不足);
      return;
    }
    背包.置物品(目标, 物品);
    写入.push_back({目标, 物品});
  }
  for (const 写入格& 写 : 写入) 快速_道具包(条目, 写.格, 写.物品, true);
  快速_组合仓库(缓冲, static_cast<std::int32_t>(写入.size()), 店名, 条目.取字节集());
  保存并发送(连接, 背包, 缓冲, false);
}

void 取出(net::ConnectionId 连接, 背包类& 背包, std::int32_t 格) {
  const bool 从仓库 = 在(格, k仓库首格, k仓库末格);
  物品文档 物品;
  if (!移出来源(连接, 背包, 格, 从仓库 || 在(格, k卡包首格, k卡包末格), 物品)) return;
  发送缓冲 缓冲;
  if (从仓库) {
    快速_置空仓库_单(缓冲, 格);
  } else {
    快速_置空卡包_单(缓冲, 格);
  }

  if (按叠加移动(物品)) {
    std::vector<写入格> 写入;
    if (!叠加放入(背包, 物品, false, 写入)) {
      文本提示(连接, k背包不足);
      return;
    }
    for (const 写入格& 写 : 写入) 快速_道具包_单(缓冲, 写.格, 写.物品);
    保存并发送(连接, 背包, 缓冲, false);
    return;
  }
  const std::int32_t 目标 = 背包.取背包空位();
  if (目标 == 0) {
    文本提示(连接, k背包不足);
    return;
  }
  快速_道具包_单(缓冲, 目标, 物品);
  // A card leaving the card store plays its effect, and the store is shown again whole.
  if (!从仓库) 快速_物品特效(缓冲, 物品.text("//0.1"), "0", 0);
  背包.置物品(目标, 物品);
  保存并发送(连接, 背包, 缓冲, !从仓库);
}

}  // namespace

void 仓库_存取物品(net::ConnectionId 连接, 封包读取类& 读取, int 方向) {
  TRACE_ROUTINE("仓库_存取物品");
  读取.读整数();
  const std::int32_t 格 = 读取.读短整数();
  读取.读整数();
  const std::string 店名 = 读取.读文本();

  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (角色ID == 0 || !背包.打开背包(角色ID)) return;
  // Every change below is made on this opened copy; a refusal returns before the save,
  // so the stored bag and the client stay as they were.
  if (方向 == 1) {
    存入(连接, 背包, 格, 店名);
  } else {
    取出(连接, 背包, 格);
  }
}

void 仓库_存入物品(net::ConnectionId 连接, 封包读取类& 读取) { 仓库_存取物品(连接, 读取, 1); }

void 仓库_取出物品(net::ConnectionId 连接, 封包读取类& 读取) { 仓库_存取物品(连接, 读取, 0); }
