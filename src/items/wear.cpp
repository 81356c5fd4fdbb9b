#include "items/wear.h"

#include <limits>
#include <string>

#include "character/bag_store.h"
#include "character/bonus_packet.h"
#include "character/document.h"
#include "character/equipment_bonus.h"
#include "character/skills.h"
#include "character/treasure_intimacy.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/item_packet.h"
#include "items/look_update.h"
#include "items/souls/soul_slots.h"
#include "items/suit.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/teams/team_lists.h"

namespace {

constexpr std::int32_t k穿戴武器格 = 1;
constexpr std::int32_t k魂器格 = 8;
constexpr std::int32_t k法宝格 = 9;
constexpr std::int32_t k末穿戴格 = 10;
constexpr std::int32_t k副页法宝格 = 19;
constexpr std::int32_t k载具格 = 40;
constexpr std::int32_t k载具种类 = 21;
constexpr std::int32_t k手镯种类 = 6;
// A replaced item below this level is not handed back but destroyed, unless the new
// item is jewellery (necklace, jade pendant, bracelet).
constexpr std::int32_t k保留等级 = 70;
constexpr std::string_view k自动出售提示 = "替换装备等级小于70级，自动出售低级装备清除";
// Vehicle icons 1454 to 1457 are the flying vehicles 1 to 4.
constexpr std::int32_t k首载具图标 = 1454;
constexpr std::int32_t k载具类型数 = 4;

bool 是装备种类(std::int32_t 种类) { return (种类 >= 1 && 种类 <= k末穿戴格) || 种类 == k载具种类; }

bool 合适(std::int32_t 种类, std::int32_t 格) {
  return 种类 == 格 || (种类 == k手镯种类 && (格 == 6 || 格 == 7)) || (格 == k载具格 && 种类 == k载具种类);
}

bool 是首饰(std::int32_t 种类) { return 种类 == 4 || 种类 == 5 || 种类 == 6; }

// The tip that refuses the character this item, the first that applies; empty when it
// may be worn. A requirement of 0 asks nothing.
std::string_view 穿戴限制(const 物品文档& 物品, const 角色文档& 文档) {
  const std::int32_t 门派 = 物品.integer("//0.44");
  if (门派 != 0 && 门派 != 文档.integer("门派")) return "门派不符";
  const std::int32_t 性别 = 物品.integer("//0.29");
  if (性别 != 0 && 性别 != 文档.integer("性别")) return "性别不符";
  const std::int32_t 等级 = 穿戴等级(物品);
  if (等级 != 0 && 等级 > 文档.integer("等级")) return "装备等级过高";
  return {};
}

// The flying vehicle an icon shows, 1 to 4; 0 for an icon that is none.
std::int32_t 载具类型(std::int32_t 图标) {
  const std::int32_t 类型 = 图标 - k首载具图标 + 1;
  return 类型 >= 1 && 类型 <= k载具类型数 ? 类型 : 0;
}

void 穿戴放入(背包类& 背包, 发送缓冲& 回复, std::int32_t 格, const 物品文档& 物品) {
  快速_道具包_单(回复, 格, 物品);
  背包.置物品(格, 物品);
}

void 清空格(背包类& 背包, 发送缓冲& 回复, std::int32_t 格) {
  快速_置空背包_单(回复, 格);
  背包.删物品(格);
}

// What every change of the worn items ends with, once both documents are final: the
// documents are written before the skill list is built, which shows the equipment's
// skill bonus.
void 结束(net::ConnectionId 连接, std::int32_t 角色ID, 背包类& 背包, const 角色文档& 文档, 发送缓冲& 回复) {
  背包.保存();
  置角色(文档);
  初始化技能(连接, 角色ID);
  快速_角色增益(回复, 文档, false);
  服务_Send_快速(连接, 回复);
}

}  // namespace

void 背包_穿戴装备(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("背包_穿戴装备");
  const std::int32_t 源格 = 读取.读字节();
  const std::int32_t 目标格 = 读取.读字节();
  if (目标格 > k末穿戴格 && 目标格 != k载具格) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  背包.打开背包(角色ID);
  物品文档 新 = 背包.取物品(源格);
  物品文档 旧 = 背包.取物品(目标格);
  const std::string 名字 = 新.text("//0.1");
  if (名字.empty()) {
    文本提示(连接, "装备不存在");
    return;
  }
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 种类 = 新.integer("//0.202");
  // A soul-slot item's 202 is its own position (21 fits the vehicle's slot): it moves
  // only through its own handler.
  if (!是装备种类(种类) || 是魂窍(新)) return;
  if (const std::string_view 不符 = 穿戴限制(新, 文档); !不符.empty()) {
    文本提示(连接, 不符);
    return;
  }
  if (!合适(种类, 目标格)) return;

  发送缓冲 回复;
  if (旧.has("0")) {
    旧.remove("29");
    if (目标格 != k法宝格 && 旧.integer("//0.205") < k保留等级 && !是首饰(种类)) {
      // Nothing is credited for it: the tip names a sale that does not happen.
      文本提示(连接, k自动出售提示);
      清空格(背包, 回复, 源格);
    } else {
      穿戴放入(背包, 回复, 源格, 旧);
    }
  } else {
    清空格(背包, 回复, 源格);
  }
  穿戴放入(背包, 回复, 目标格, 新);

  if (目标格 == k法宝格) {
    文档.set_number("出法宝", 法宝出战值(新.integer("//0.31"), 新.integer("//0.63")));
    文档.set_text("法宝", 名字);
  } else if (是套装格(目标格)) {
    std::int32_t 数量 = 0;
    std::int32_t 外观 = 0;
    检测套装共鸣(背包, 新, 数量, 外观, 回复);
    文档.set_int("武器", 外观);
    const bool 成套 = 数量 == 4;
    文档.set_int("底座", 成套 ? 取套装底座(新.integer("//0.268")) : 0);
    文档.set_int("套装", 成套 ? 取套装外观(穿戴等级(新), 文档.integer("性别"), 文档.integer("门派")) : 0);
    发送外观更新(回复, 文档);
  } else if (目标格 == k魂器格) {
    const std::int32_t 魂器等级 = 新.integer("//0.965");
    文档.set_text("魂器", 名字);
    文档.set_int("出魂器", 封顶相加(0, 魂器等级 * 8.0, std::numeric_limits<std::int32_t>::max()));
    文档.set_int("魂器等级", 魂器等级);
  }
  计算装备增益(背包, 文档);
  // Another icon is worn all the same, but does not fly.
  if (const std::int32_t 类型 = 目标格 == k载具格 ? 载具类型(新.integer("//0.40")) : 0; 类型 != 0) {
    文档.set_int("起飞", 1);
    文档.set_int("载具", 类型);
    发送外观更新(回复, 文档);
  }
  结束(连接, 角色ID, 背包, 文档, 回复);
  队伍_更新队伍(连接);
}

void 背包_卸下装备(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("背包_卸下装备");
  const std::int32_t 装备格 = 读取.读字节();
  const std::int32_t 背包格 = 读取.读字节();
  // The worn soul slots leave only for the soul store: in the bag such an item could be
  // sold, listed or worn as a vehicle.
  if (装备格 > k载具格 || 是魂窍穿戴格(装备格) || 背包格 < k背包首格 || 背包格 > k背包末格) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  物品文档 物品 = 背包.取物品(装备格);
  if (物品.text("//0.1").empty()) return;
  // The client names the slot; whatever lies there would be overwritten and lost.
  if (背包.背包内容().has(std::to_string(背包格))) return;
  if (!文档.has("等级")) return;

  发送缓冲 回复;
  快速_置空背包_单(回复, 装备格);
  // The stored page's 法宝; an empty slot 19 gives the empty-slot packet.
  快速_道具包_单(回复, k副页法宝格, 背包.取物品(k副页法宝格));
  背包.删物品(装备格);
  物品.remove("29");
  穿戴放入(背包, 回复, 背包格, 物品);

  if (装备格 == k载具格) {
    文档.set_int("起飞", 0);
    文档.set_int("载具", 0);
    发送外观更新(回复, 文档);
  }
  if (装备格 == k法宝格) {
    计算装备增益(背包, 文档);
    文档.set_number("出法宝", 0);
    文档.set_text("法宝", "");
  } else {
    if (是套装格(装备格)) {
      // The removed piece breaks the suit: the others lose their resonance.
      std::int32_t 数量 = 0;
      std::int32_t 外观 = 0;
      检测套装共鸣(背包, 物品, 数量, 外观, 回复);
      if (装备格 == k穿戴武器格) 文档.set_int("武器", 0);
      文档.set_int("底座", 0);
      文档.set_int("套装", 0);
      发送外观更新(回复, 文档);
    } else if (装备格 == k魂器格) {
      文档.set_text("魂器", "");
      文档.set_int("出魂器", 0);
      文档.set_int("魂器等级", 0);
    }
    计算装备增益(背包, 文档);
  }
  结束(连接, 角色ID, 背包, 文档, 回复);
  初始化背包(连接, 角色ID);
  队伍_更新队伍(连接);
}
