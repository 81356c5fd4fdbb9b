/*
 * Builds a piece from its template as groups "0" base, "1" white and "2" blue, and puts it on a
 * bag view. 获得装备 wraps 放置装备 with opening the bag, saving and sending; the batch goes out after the
 * save, so the client is not shown a piece the bag did not keep. 生成白装备 takes the same base and
 * white steps but touches no bag.
 */
#include "items/generation/equipment.h"

#include "core/log.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/generation/equipment_attributes.h"
#include "items/generation/equipment_templates.h"
#include "items/generation/item_ids.h"
#include "items/item_grant.h"
#include "items/item_packet.h"
#include "net/client_table.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

// Group "0" in the order the client's item view was built around.
配置表 基础字段(const 装备模板& 模板, std::int32_t 编号, std::int32_t 标识, bool 未鉴定, std::int32_t 绑定) {
  配置表 组;
  组.set_text("1", 模板.名字);
  组.set_int("889", 0);
  组.set_int("205", 模板.等级);
  组.set_int("269", 0);
  组.set_int("74", 1);
  组.set_int("198", 0);
  组.set_int("202", 模板.位置);
  组.set_int("40", 模板.图标);
  组.set_int("207", 500);
  组.set_int("208", 0);
  组.set_int("306", 编号);
  组.set_int("881", 0);
  组.set_text("209", "蓝色");
  组.set_int("84", 标识);
  组.set_int("197", 未鉴定 ? 1 : 0);
  组.set_int("29", 模板.性别);
  组.set_int("203", 1);
  组.set_int("44", 模板.门派);
  组.set_int("270", 绑定);
  组.set_int("268", 0);
  return 组;
}

bool 空位可用(std::int32_t 格) { return 格 >= k背包首格 && 格 <= k背包末格; }

}  // namespace

bool 放置装备(背包类& 背包, 发送缓冲& 批, std::string& 名字, std::int32_t 等级, const 装备选项& 选项) {
  TRACE_ROUTINE("放置装备");
  const std::int32_t 格 = 背包.取背包空位();
  if (!空位可用(格)) return false;
  // Held for the whole call, because 模板 points into this index and a table reload may replace the
  // current one.
  const auto 模板表 = 取装备模板();
  if (名字.empty()) {
    // The draw needs an exact template level: 37 becomes 30, and the default 0 becomes 20.
    名字 = 取随机装备名(外部_取绝对整(等级 < 10 ? 20 : 等级));
    if (名字.empty()) return false;
  }
  const 装备模板* 模板 = 模板表->查(名字);
  if (模板 == nullptr) {
    输出系统日志("没有装备配置:" + 名字);
    return false;
  }
  const std::int32_t 编号 = 新物品编号(背包);
  配置表 白;
  置入白属性(白, 模板->位置, 模板->等级);
  配置表 蓝;
  // Below level 10 group "2" is still written, but empty.
  if (模板->等级 > 9) 随机蓝属性(蓝, 模板->位置, 模板->等级, 选项.满属性);
  物品文档 物品;
  物品.set_object("0", 基础字段(*模板, 编号, 编号, 选项.未鉴定, 选项.绑定));
  物品.set_object("1", 白);
  物品.set_object("2", 蓝);
  背包.置物品(格, 物品);

  if (!选项.静默) 取组合提示(批, "你获得了#R1#n" + 模板->单位 + "#R" + 名字);
  快速_道具包_单(批, 格, 物品);
  快速_物品特效(批, 名字, "0", 0);
  return true;
}

bool 获得装备(net::ConnectionId 连接, std::string_view 名字, std::int32_t 等级, const 装备选项& 选项,
          std::string* 所得名字) {
  TRACE_ROUTINE("获得装备");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (角色ID == 0 || !背包.打开背包(角色ID)) return false;
  // Tested here for the tip's sake: 放置装备 refuses a full bag without telling the player.
  if (!空位可用(背包.取背包空位())) {
    文本提示(连接, "背包不足!");
    return false;
  }
  std::string 名(名字);
  发送缓冲 批;
  if (!放置装备(背包, 批, 名, 等级, 选项)) return false;
  // A bag the cache refused keeps the old piece list: the client hears nothing of it.
  if (!背包.保存()) return false;
  服务_Send_快速(连接, 批);
  if (所得名字 != nullptr) *所得名字 = std::move(名);
  return true;
}

物品文档 生成白装备(std::string_view 名字) {
  TRACE_ROUTINE("生成白装备");
  const auto 模板表 = 取装备模板();
  // Used for a name without a template; its position 0 has no white table, so group "1" stays
  // empty.
  装备模板 零件;
  零件.名字 = std::string(名字);
  const 装备模板* 模板 = 模板表->查(名字);
  if (模板 == nullptr) 模板 = &零件;
  配置表 白;
  置入白属性(白, 模板->位置, 模板->等级);
  物品文档 物品;
  物品.set_object("0", 基础字段(*模板, 新物品编号(), 0, false, 0));
  物品.set_object("1", 白);
  return 物品;
}
