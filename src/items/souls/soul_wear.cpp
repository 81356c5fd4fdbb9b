/*
 * Moves a soul-slot item between the store and the worn slots. The request is checked against the
 * bag view, the move is made on that view, and packets go out only once the bag is saved. The
 * whole store list and the recomputed bonuses follow from the same view.
 */
#include "items/souls/soul_wear.h"

#include <string>

#include "character/bag_store.h"
#include "character/bonus_packet.h"
#include "character/equipment_bonus.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "items/souls/enlightenment_panel.h"
#include "items/souls/soul_slots.h"
#include "items/workshop/workshop.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

// The first soul-slot item, in document order, whose unique id is 唯一ID; empty when none.
物品文档 ID取魂窍(const 背包类& 背包, std::int32_t 唯一ID) {
  const boost::json::object* 格表 = 背包.背包内容().root().if_object();
  if (格表 == nullptr) return 物品文档();
  for (const auto& 成员 : *格表) {
    // Both fields must match, so an ordinary item carrying the same unique id is passed over.
    if (基础整数(成员.value(), "306") == 唯一ID && 基础整数(成员.value(), "74") == k魂窍种类) {
      return 物品文档(成员.value());
    }
  }
  return 物品文档();
}

// Whether the item at the position is the one of that id.
bool 在位(const 背包类& 背包, std::int32_t 格, std::int32_t 唯一ID) {
  const boost::json::value* 物品 = 背包.背包内容().find(std::to_string(格));
  return 物品 != nullptr && 基础整数(*物品, "306") == 唯一ID;
}

}  // namespace

void 装备魂窍(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("装备魂窍");
  const std::int32_t 位置 = 读取.读字节();
  const std::int32_t 唯一ID = 读取.读整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  物品文档 物品 = ID取魂窍(背包, 唯一ID);
  if (物品.empty()) return;
  const std::int32_t 记录格 = 物品.integer("//0.202");

  发送缓冲 批;
  if (位置 != 0) {
    // Field 202 is only a claim by the item, so 在位 confirms that the id really lies there before
    // that key is deleted.
    if (!是魂窍穿戴格(位置) || !是魂窍仓库格(记录格) || !在位(背包, 记录格, 唯一ID)) return;
    if (背包.背包内容().has(std::to_string(位置))) {
      文本提示(连接, "魂窍已存在穿戴，请脱下后在穿戴新魂窍");
      return;
    }
    // Field 202 has to change before the item is packed and stored. Wearing 5403 in 22 writes 22
    // into it, shows slot 22, empties 5403, then moves the document the same way.
    物品.set_int("//0.202", 位置);
    快速_道具包_单(批, 位置, 物品);
    快速_置空魂窍_单(批, 记录格);
    背包.删物品(记录格);
    背包.置物品(位置, 物品);
  } else {
    if (!是魂窍穿戴格(记录格)) return;
    if (!背包.背包内容().has(std::to_string(记录格))) {
      文本提示(连接, "#Y魂窍不存在，如还显示魂窍图标，请联系GM");
      return;
    }
    if (!在位(背包, 记录格, 唯一ID)) return;
    const std::int32_t 新格 = 背包.取魂窍空位();
    if (新格 == 0) {
      文本提示(连接, "背包不足!");
      return;
    }
    快速_置空背包_单(批, 记录格);
    背包.删物品(记录格);
    物品.set_int("//0.202", 新格);
    背包.置物品(新格, 物品);
  }
  // Nothing of the move has been sent yet, so a failed save leaves the client's display as it was.
  if (!背包.保存()) return;
  服务_Send_快速(连接, 批);

  发送缓冲 仓库;
  快速_魂窍仓库(仓库, 背包);
  服务_Send_快速(连接, 仓库);

  角色文档 文档 = 取角色(角色ID);
  计算装备增益(背包, 文档);
  置角色(文档);
  发送缓冲 面板;
  快速_角色增益(面板, 文档, false);
  快速_悟道属性(面板, 文档, 背包);
  服务_Send_快速(连接, 面板);
}
