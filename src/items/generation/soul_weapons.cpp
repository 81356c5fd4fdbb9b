/*
 * Builds new soul weapons and grants them, and draws a random name from the fixed list. 获得魂器 hands
 * 整件发放 a callback that makes the item, puts it on the bag view and appends its packets to the
 * batch; the callback's result tells whether a piece was made. The item consists of base fields
 * and five blank stages.
 */
#include "items/generation/soul_weapons.h"

#include <algorithm>
#include <string>

#include "character/bag_store.h"
#include "core/log.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/generation/bag_grant.h"
#include "items/generation/equipment_templates.h"
#include "items/generation/item_ids.h"
#include "items/item_packet.h"
#include "net/tips.h"

namespace {

// Similar to 模板装备基础, but 29 and 44 are 0 instead of the template's sex and school, the binding
// comes from the caller, and 965 and 966 are added. One new id fills both 306 and 84.
配置表 魂器基础(const 装备模板& 模板, std::int32_t 编号, std::int32_t 绑定) {
  配置表 组;
  组.set_text("1", 模板.名字);
  组.set_int("889", 0);
  组.set_int("205", 模板.等级);
  组.set_int("269", 0);
  组.set_int("74", 30);
  组.set_int("198", 0);
  组.set_int("202", 模板.位置);
  组.set_int("40", 模板.图标);
  组.set_int("207", 500);
  组.set_int("208", 0);
  组.set_int("306", 编号);
  组.set_int("881", 0);
  组.set_text("209", "金色");
  组.set_int("84", 编号);
  组.set_int("197", 0);
  组.set_int("29", 0);
  组.set_int("203", 1);
  组.set_int("44", 0);
  组.set_int("270", 绑定);
  组.set_int("965", 1);
  组.set_int("966", 0);
  return 组;
}

}  // namespace

std::string_view 抽取魂器名() {
  // The clamp keeps k - 1 within 0 to 8 for the nine names. Both bounds follow the list's size, so
  // an added name joins the draw.
  const std::int32_t k = std::clamp(外部_取随机数(1, static_cast<std::int32_t>(k魂器名单.size())), 1,
                                    static_cast<std::int32_t>(k魂器名单.size()));
  return k魂器名单[static_cast<std::size_t>(k - 1)];
}

void 置入魂器空属性(配置表& 组) {
  for (int 阶 = 1; 阶 <= 5; ++阶) {
    配置表 阶段;
    阶段.set_int("chaos_value", 0);
    阶段.set_int("yang_percent", 0);
    阶段.set_text("yang_prop", "");
    阶段.set_int("yang_prop_value", 0);
    阶段.set_text("ying_prop", "");
    阶段.set_int("ying_prop_value", 0);
    组.set_object(std::to_string(阶), 阶段);
  }
}

// The callback captures by reference, so it must run before this method returns.
bool 获得魂器(net::ConnectionId 连接, std::string_view 名字, std::int32_t 绑定) {
  TRACE_ROUTINE("获得魂器");
  return 整件发放(连接, [&](背包类& 背包, 发送缓冲& 批) {
    const auto 模板表 = 取魂器模板();
    const 装备模板* 模板 = 模板表->查(名字);
    if (模板 == nullptr) {
      输出系统日志("没有魂器配置:" + std::string(名字));
      return false;
    }
    配置表 阶段;
    置入魂器空属性(阶段);
    物品文档 物品;
    物品.set_object("0", 魂器基础(*模板, 新物品编号(背包), 绑定));
    物品.set_object("99", 阶段);
    // The slot is used without a range check, so a free one must exist by the time the callback
    // runs.
    const std::int32_t 格 = 背包.取背包空位();
    背包.置物品(格, 物品);
    // The counting word is the equipment table's: 魂器配置 has none.
    const 装备模板* 装备 = 取装备模板()->查(名字);
    // A name without an equipment row is still granted; its tip just has an empty counting word.
    取组合提示(批, "你获得了#R1#n" + (装备 == nullptr ? std::string() : 装备->单位) + "#R" + std::string(名字));
    快速_道具包_单(批, 格, 物品);
    快速_物品特效(批, 名字, "0", 0);
    return true;
  });
}
