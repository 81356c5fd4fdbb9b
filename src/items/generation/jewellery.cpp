/*
 * Makes jewellery as groups "0" base, "1" white, and "2" and "3" extra attributes, and puts it on
 * a bag view. 获得首饰 runs 放置首饰 inside 整件发放, which opens, saves and sends; 获得首饰_Vey takes a slot and
 * finished extra groups from its caller. Both placing routines leave saving and sending to whoever
 * called them, and check a new id against the view they are given.
 */
#include "items/generation/jewellery.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/config.h"
#include "core/log.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/generation/bag_grant.h"
#include "items/generation/equipment_attributes.h"
#include "items/generation/equipment_templates.h"
#include "items/generation/item_ids.h"
#include "items/item_packet.h"
#include "net/tips.h"

namespace {

// An id listed twice is twice as likely: of the 30 entries 5 has two and 221 has one. The second
// entry also lets 随机首饰属性 draw an id the piece already has.
constexpr std::int32_t k手镯候选[] = {221, 224, 5,   9,   2,   13,  131, 132, 133, 134, 135, 126, 127, 128, 129,
                                    130, 5,   9,   2,   13,  131, 132, 133, 134, 135, 126, 127, 128, 129, 130};
constexpr std::int32_t k其他候选[] = {223, 224, 221, 5,  9,  2,  13, 50, 51, 52, 53, 54, 59, 56, 57, 58,
                                    60,  5,   9,   2,  13, 50, 51, 52, 53, 54, 59, 56, 57, 58, 60};
constexpr std::int32_t k手镯位置 = 6;

bool 首饰空位可用(std::int32_t 格) { return 格 >= k背包首格 && 格 <= k背包末格; }

}  // namespace

// Sex (29) and school (44) are 0 whatever the template says, and 306 and 84 carry the same number.
配置表 首饰基础(const 装备模板& 模板, std::int32_t 编号, std::string_view 颜色, std::int32_t 绑定) {
  配置表 组;
  组.set_text("1", 模板.名字);
  for (const char* 零 : {"889", "807", "276", "31"}) 组.set_int(零, 0);
  组.set_int("202", 模板.位置);
  组.set_int("306", 编号);
  for (const char* 零 : {"271", "296", "881"}) 组.set_int(零, 0);
  组.set_text("209", 颜色);
  组.set_int("268", 0);
  组.set_int("205", 模板.等级);
  组.set_int("34", 0);
  组.set_int("74", 1);
  组.set_int("269", 0);
  组.set_int("198", 0);
  组.set_int("40", 模板.图标);
  组.set_int("207", 500);
  for (const char* 零 : {"208", "815", "197", "29", "44"}) 组.set_int(零, 0);
  组.set_int("270", 绑定);
  组.set_int("84", 编号);
  组.set_int("203", 1);
  return 组;
}

namespace {

配置表 白组(const 装备模板& 模板) {
  配置表 白;
  置入白属性(白, 模板.位置, 模板.等级);
  return 白;
}

// The grant's three packets: the tip unless silent, the slot, the effect.
void 告知(发送缓冲& 批, const 装备模板& 模板, std::int32_t 格, const 物品文档& 物品, bool 静默) {
  if (!静默) 取组合提示(批, "你获得了#R1#n" + 模板.单位 + "#R" + 模板.名字);
  快速_道具包_单(批, 格, 物品);
  快速_物品特效(批, 模板.名字, "0", 0);
}

const 装备模板* 查模板(const 装备模板索引& 模板表, const std::string& 名字) {
  const 装备模板* 模板 = 模板表.查(名字);
  if (模板 == nullptr) 输出系统日志("没有装备配置:" + 名字);
  return 模板;
}

}  // namespace

void 随机首饰属性(物品文档& 物品, std::int32_t 位置, std::int32_t 等级) {
  std::vector<std::int32_t> 候选 = 位置 == k手镯位置 ? std::vector<std::int32_t>(std::begin(k手镯候选), std::end(k手镯候选))
                                                    : std::vector<std::int32_t>(std::begin(k其他候选), std::end(k其他候选));
  // Each id group "2" holds uses up one entry: an id listed twice can still come again.
  for (const std::string& 键 : 物品.member_names("2")) {
    // With 5 in group "2" one of its entries goes and one stays; 221 has a single entry, so it is
    // not drawn again.
    auto it = std::find(候选.begin(), 候选.end(), core::text_to_int32(键));
    if (it != 候选.end()) 候选.erase(it);
  }
  if (候选.empty()) return;
  const std::int32_t k = 取快速随机数(1, static_cast<std::int32_t>(候选.size()));
  const std::int32_t 编号 = 候选[static_cast<std::size_t>(k - 1)];
  std::int32_t 最小 = 0, 最大 = 0;
  const core::TableSnapshot 范围 = core::取数据表(位置 == k手镯位置 ? "手镯" : "项链");
  if (!取属性范围(*范围, 等级, 编号, 最小, 最大)) return;
  // The fast draw reads a maximum of 0 as the largest int: a "0,0" range would give
  // anything up to 32767. A range without room gives its minimum.
  std::int32_t 值 = 最大 <= 最小 ? 最小 : 取快速随机数(最小, 最大);
  // A drawn attribute is worth at least 1, so a "0,0" range ends as 1.
  if (值 <= 0) 值 = 1;
  // The cap holds for random draws; the presets in 放置首饰 write 5, 8 or 12 directly.
  if (编号 == 221 && 值 > 3) 值 = 3;
  const std::string 键 = std::to_string(编号);
  // A second draw of the same id goes to group "3", so the value in group "2" is kept.
  物品.set_int((物品.has("//2." + 键) ? "//3." : "//2.") + 键, 值);
}

bool 放置首饰(背包类& 背包, 发送缓冲& 批, std::string& 名字, std::int32_t 等级, std::int32_t 绑定,
          const 首饰选项& 选项) {
  TRACE_ROUTINE("放置首饰");
  const std::int32_t 格 = 背包.取背包空位();
  if (!首饰空位可用(格)) return false;
  const auto 模板表 = 取装备模板();
  if (名字.empty()) {
    名字 = 取随机首饰名(等级);
    if (名字.empty()) return false;
  }
  const 装备模板* 模板 = 查模板(*模板表, 名字);
  if (模板 == nullptr) return false;
  物品文档 物品;
  物品.set_object("0", 首饰基础(*模板, 新物品编号(背包), "蓝色", 绑定));
  物品.set_object("1", 白组(*模板));
  // 相八 and 相十二 do not stop the random extra: they run after it, replacing a random 221 or joining
  // another id.
  if (模板->等级 == 80 && !选项.相五 && !选项.满敏) 随机首饰属性(物品, 模板->位置, 模板->等级);
  if (选项.相五) 物品.set_int("//2.221", 5);
  if (选项.相八) 物品.set_int("//2.221", 8);
  if (选项.相十二) 物品.set_int("//2.221", 12);
  // Attribute 13 is 22 alone and 27 together with 附加, which also sets one of 2, 9 or 5 to 27.
  if (选项.满敏) 物品.set_int("//2.13", 选项.附加 ? 27 : 22);
  if (选项.附加) {
    static constexpr const char* 主属性[] = {"//2.2", "//2.9", "//2.5"};
    const std::int32_t k = std::clamp(外部_取随机数(1, 3), 1, 3);
    物品.set_int(主属性[k - 1], 27);
  }
  背包.置物品(格, 物品);
  告知(批, *模板, 格, 物品, 选项.静默);
  return true;
}

bool 获得首饰(net::ConnectionId 连接, std::string_view 名字, std::int32_t 等级, std::int32_t 绑定,
          const 首饰选项& 选项, std::string* 所得名字) {
  TRACE_ROUTINE("获得首饰");
  std::string 名(名字);
  if (名.empty()) {
    // Drawn before the bag is opened, so a level without jewellery ends here with no full-bag tip.
    名 = 取随机首饰名(等级);
    if (名.empty()) return false;
  }
  if (!整件发放(连接, [&](背包类& 背包, 发送缓冲& 批) { return 放置首饰(背包, 批, 名, 等级, 绑定, 选项); })) return false;
  if (所得名字 != nullptr) *所得名字 = std::move(名);
  return true;
}

bool 获得首饰_Vey(背包类& 背包, std::int32_t 格, std::int32_t 绑定, 发送缓冲& 批, std::string& 名字, 配置表& 基础组,
              bool 保留基础, const 配置表& 组2, const 配置表& 组3, std::int32_t& 唯一ID, std::int32_t 空名等级) {
  TRACE_ROUTINE("获得首饰_Vey");
  // The refusal tips are queued in 批, so they reach the player only if the caller sends it after a
  // false.
  if (!首饰空位可用(格)) {
    取文本提示(批, "背包不足");
    return false;
  }
  const auto 模板表 = 取装备模板();
  if (名字.empty()) 名字 = 取随机首饰名(空名等级);
  const 装备模板* 模板 = 名字.empty() ? nullptr : 查模板(*模板表, 名字);
  if (模板 == nullptr) {
    取文本提示(批, "名字为空");
    return false;
  }
  // With 保留基础 the caller's group stays and its own 306 becomes 唯一ID; otherwise a new group is
  // handed back.
  if (!保留基础) 基础组 = 首饰基础(*模板, 新物品编号(背包), "金色", 绑定);
  唯一ID = 基础组.integer("306");
  物品文档 物品;
  物品.set_object("0", 基础组);
  物品.set_object("1", 白组(*模板));
  物品.set_object("2", 组2);
  物品.set_object("3", 组3);
  告知(批, *模板, 格, 物品, false);
  背包.置物品(格, 物品);
  return true;
}

// Stops at the first refusal, leaving the pieces placed before it on the view and in the batch.
// With two free slots the third piece fails, and the tip ends in 3.
bool 获得一套130X5首饰(背包类& 背包, 发送缓冲& 批) {
  TRACE_ROUTINE("获得一套130X5首饰");
  static constexpr std::array<std::string_view, 4> 件{"千彩流光", "岚金火链", "游火灵焰", "岚金火链"};
  // The keys with a bracket are the set's own: the client reads them by their digits.
  const 配置表 组2 = 配置表::from_text(R"j({"221":5,"169)":20,"13)":32})j");
  const 配置表 组3 = 配置表::from_text(R"j({"13)":32,"221)":5,"169)":20})j");
  for (std::size_t i = 0; i < 件.size(); ++i) {
    std::string 名字(件[i]);
    配置表 基础;
    std::int32_t 唯一ID = 0;
    // The slot is asked for again each time, since the piece before has taken one on the view.
    if (!获得首饰_Vey(背包, 背包.取背包空位(), 0, 批, 名字, 基础, false, 组2, 组3, 唯一ID)) {
      取文本提示(批, "#n背包不足" + std::to_string(i + 1));
      return false;
    }
  }
  return true;
}

bool 获得X5首饰(net::ConnectionId 连接) {
  TRACE_ROUTINE("获得X5首饰");
  // The same piece as a level-80 grant with the 相五 preset: the preset blocks the random
  // extra, so group "2" holds exactly {"221": 5}.
  return 获得首饰(连接, "", 80, 0, {.相五 = true});
}
