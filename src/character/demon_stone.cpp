#include "character/demon_stone.h"

#include <array>
#include <string_view>

#include "character/bag_store.h"
#include "character/store.h"
#include "core/config.h"
#include "core/live_table.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

// The kinds that carry an attribute, with the attribute id each writes into group "2";
// any other stone gets an empty group.
constexpr std::array<妖石种类, 6> k妖石种类{{
    {"风寂云清", 8},   // 防御
    {"凝香幻彩", 7},   // 气血
    {"冰落残阳", 12},  // 法力
    {"枯月流魂", 3},   // 伤害
    {"雷极弧光", 10},  // 法伤
    {"炫影霜星", 14},  // 速度
}};

constexpr std::int32_t k背包首格 = 41;
constexpr std::int32_t k背包末格 = 165;

core::LiveTable& 妖石属性表() {
  static core::LiveTable 表("/data/道具/妖石属性.json");
  return 表;
}

}  // namespace

const 妖石种类* 查妖石种类(std::string_view 名字) {
  for (const 妖石种类& 种类 : k妖石种类) {
    if (种类.名字 == 名字) return &种类;
  }
  return nullptr;
}

std::int32_t 取妖石属性值(std::string_view 名字, std::int32_t 等级) {
  // The name is one member as it stands, never a path.
  return 妖石属性表().get()->object(名字).integer(std::to_string(等级));
}

void 获得妖石(net::ConnectionId 连接, std::string& 名字, std::int32_t 数量, std::int32_t 绑定, std::int32_t 等级) {
  TRACE_ROUTINE("获得妖石");
  // A count below 1 would write an empty stack, or take stones off an existing one.
  if (数量 < 1) return;
  const core::TableSnapshot 属性表 = 妖石属性表().get();
  if (名字.empty()) {
    const std::vector<std::string> 种类们 = 属性表->member_names();
    if (种类们.empty()) return;
    名字 = 种类们[static_cast<std::size_t>(取快速随机数(1, static_cast<std::int32_t>(种类们.size())) - 1)];
  }
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return;

  // The template by member name: an item name is never a "//" path.
  配置表 基础 = character::member_of(*core::取数据表("道具配置"), 名字);
  基础.set_text("1", 名字);
  基础.set_int("31", 等级);
  const std::string 单位 = 基础.text("单位");
  基础.remove("单位");
  基础.set_int("270", 绑定);
  基础.set_int("207", 500);
  const std::int32_t 唯一ID = 新物品编号();
  基础.set_int("306", 唯一ID);
  基础.set_int("84", 唯一ID);
  基础.set_int("203", 数量);

  配置表 属性组;
  if (const 妖石种类* 种类 = 查妖石种类(名字)) {
    属性组.set_int(std::to_string(种类->属性ID), 属性表->object(名字).integer(std::to_string(等级)));
  }

  发送缓冲 缓冲;
  取组合提示(缓冲, "你获得了#R" + std::to_string(数量) + "#n" + 单位 + "#R" + 名字);
  快速_物品特效(缓冲, 名字, "0", 0);

  std::int32_t 剩余 = 数量;
  do {
    std::int32_t 已有 = 0;
    const std::int32_t 格 = 背包.取背包空位叠加(名字, 绑定, 已有, 等级);
    if (格 < k背包首格 || 格 > k背包末格) {
      取文本提示(缓冲, "背包不足");
      break;
    }
    const std::int32_t 空间 = 背包类::堆叠上限 - 已有;
    std::int32_t 堆叠;
    if (空间 > 剩余) {
      堆叠 = 已有 + 剩余;
      剩余 = 0;
    } else {
      堆叠 = 背包类::堆叠上限;
      剩余 -= 空间;
    }
    基础.set_int("203", 堆叠);
    物品文档 物品;
    物品.set_object("0", 基础);
    物品.set_object("2", 属性组);
    背包.置物品(格, 物品);
    快速_道具包_单(缓冲, 格, 物品);
  } while (剩余 > 0);

  服务_Send_快速(连接, 缓冲);
  背包.保存();
}
