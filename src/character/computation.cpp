#include "character/computation.h"

#include "character/document.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <array>
#include <string>

#include "character/bonus_packet.h"
#include "character/formula.h"
#include "character/panel_packet.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"

namespace {

// Two ulps below the nearest double to 0.4811961; the stored characters were computed with
// exactly this value.
constexpr double k法力系数 = 0.4811960999999999;
static_assert(std::bit_cast<std::uint64_t>(k法力系数) == 0x3FDECBEABA1D9D9Eu);

// The operator's attack coefficients are edited live; the window held them as text that
// went through single precision, so a value reaches the formulas as a float widened back.
double 攻击系数(std::string_view 名字) {
  return static_cast<float>(core::ConsoleModel::instance().setting(名字));
}

const boost::json::value* 顶层成员(const boost::json::value& 值, std::string_view 名字) {
  const auto* 对象 = 值.if_object();
  return 对象 ? 对象->if_contains(名字) : nullptr;
}

// Titles are free text and may hold a '.', so they are looked up as member names, never
// through a "//a.b" path.
std::int32_t 称号数值(const boost::json::value& 称号表, std::string_view 称号, std::string_view 键) {
  const auto* 条目 = 顶层成员(称号表, 称号);
  if (!条目) return 0;
  const auto* 值 = 顶层成员(*条目, 键);
  return 值 ? core::JsonTable::value_integer(*值) : 0;
}

}  // namespace

bool 计算角色(角色文档& 文档, bool 回满) {
  TRACE_ROUTINE("计算角色");
  // Levels past 139 exist (the level itself is kept) but compute as 139.
  const double L = std::min(文档.integer("等级"), 139);

  double 体质 = 文档.integer("体质"), 敏捷 = 文档.integer("敏捷"), 力量 = 文档.integer("力量"),
         灵力 = 文档.integer("灵力");
  double 金 = 文档.integer("金"), 木 = 文档.integer("木"), 水 = 文档.integer("水"), 火 = 文档.integer("火"),
         土 = 文档.integer("土");
  const double c物 = 攻击系数("人物物攻系数");
  const double c法 = 攻击系数("人物法攻系数");

  double 内丹属性点 = 0, 内丹相性点 = 0;
  if (const std::int32_t 介数 = 文档.integer("内丹介数"); 介数 >= 1) {
    const double s = (文档.integer("内丹层数") - 1.0) * 5 + 介数 - 1;
    内丹属性点 = 截断取值(s * 5);
    内丹相性点 = 截断取值(s);
  }

  const double 属性总数 = (L - 1) * 4 + 内丹属性点;
  std::int32_t 剩余属性 = 截断取值(属性总数 - 体质 - 敏捷 - 力量 - 灵力);
  // One affinity point per two levels up to 61 (30 there), then one a level.
  const double 相性总数 = L <= 61 ? (L - 1) / 2 + 内丹相性点 : (L - 61) + 内丹相性点 + 30;
  std::int32_t 剩余相性 = 截断取值(相性总数 - 金 - 木 - 水 - 火 - 土);

  // Over-allocation (a level loss, an older formula) hands every point of that kind back.
  if (剩余相性 < 0) {
    剩余相性 = 截断取值(相性总数);
    金 = 木 = 水 = 火 = 土 = 0;
    for (const char* 键 : {"金", "木", "水", "火", "土"}) 文档.set_int(键, 0);
  }
  if (剩余属性 < 0) {
    剩余属性 = 截断取值(属性总数);
    体质 = 敏捷 = 力量 = 灵力 = 0;
    for (const char* 键 : {"体质", "敏捷", "力量", "灵力"}) 文档.set_int(键, 0);
  }

  // Mount attribute points and title element points enter the formulas only.
  const double 体质E = 截断取值(体质 + 文档.integer("坐骑附加体质"));
  const double 敏捷E = 截断取值(敏捷 + 文档.integer("坐骑附加敏捷"));
  const double 力量E = 截断取值(力量 + 文档.integer("坐骑附加力量"));
  const double 灵力E = 截断取值(灵力 + 文档.integer("坐骑附加灵力"));
  const double 金E = 截断取值(金 + 文档.integer("附加称号金"));
  const double 木E = 截断取值(木 + 文档.integer("附加称号木"));
  const double 水E = 截断取值(水 + 文档.integer("附加称号水"));
  const double 火E = 截断取值(火 + 文档.integer("附加称号火"));
  const double 土E = 截断取值(土 + 文档.integer("附加称号土"));

  // Keep the order of every operation: a reordering moves the last bit, and at a boundary
  // the truncated value players see.
  const double 气血基 = 截断取值(L * (L * 1.084 + 0.66276) * 0.645 + L * 28.824 +
                                 ((L - 1) / 3.536 + 5) * 体质E + 木E * (L + 体质E) / 1.03 + 74.2808);
  const double 法力基 = 截断取值(L * L * k法力系数 + L * 18.3623 + ((L - 1) / 5.304 + 4) * 灵力E +
                                 木E * (L + 灵力E) / 2.5 + 63.5348);
  const double 物伤基 = 截断取值((L + 力量E) * 20 + c物 * (L + 力量E) * (土E + 1) + 40);
  const double 法伤基 = 截断取值((L + 灵力E) * 5 + c法 * (L + 灵力E) * (金E + 1) + 40);
  const double 速度基 = 截断取值((L + 敏捷E) * 2 + (L + 敏捷E) * (火E + 1) * 0.02367 + 48);
  const double 防御基 = 截断取值(L * 20 + 体质E * 5 + (L + 体质E) * (水E + 1) * 0.257);

  const double 仙 = 文档.integer("元婴仙点") * 0.4 / 10;
  const double 魔 = 文档.integer("元婴魔点") * 0.4 / 10;
  const double 转 =
      截断取值(文档.integer("转生") * static_cast<double>(core::取数据表("转生配置")->integer(
                                               "//转生配置.每次转生附加攻击百分比"))) /
      10.0;

  // The 元婴 and rebirth factors scale the base only, never the mount bonus.
  const std::int32_t 最大气血 = 截断取值(气血基 + 文档.integer("坐骑附加气血"));
  const std::int32_t 最大法力 = 截断取值(法力基 + 文档.integer("坐骑附加法力"));
  const std::int32_t 速度 = 截断取值(速度基 + 文档.integer("坐骑附加速度"));
  const std::int32_t 防御 = 截断取值(防御基 + 文档.integer("坐骑附加防御") + 防御基 * 仙);
  const std::int32_t 物伤 = 截断取值(物伤基 + 文档.integer("坐骑附加物伤") + 物伤基 * 魔 + 物伤基 * 转);
  const std::int32_t 法伤 = 截断取值(法伤基 + 文档.integer("坐骑附加法伤") + 法伤基 * 魔 + 法伤基 * 转);

  文档.set_int("剩余相性", 剩余相性);
  文档.set_int("剩余属性", 剩余属性);
  文档.set_int("最大气血", 最大气血);
  文档.set_int("最大法力", 最大法力);
  文档.set_int("物伤", 物伤);
  文档.set_int("法伤", 法伤);
  文档.set_int("速度", 速度);
  文档.set_int("防御", 防御);

  // The equipment's 附加气血/附加法力 raise the pools above the computed maximum.
  const std::int32_t 满气血 = 截断取值(static_cast<double>(最大气血) + 文档.integer("附加气血"));
  const std::int32_t 满法力 = 截断取值(static_cast<double>(最大法力) + 文档.integer("附加法力"));
  if (回满) {
    文档.set_int("气血", 满气血);
    文档.set_int("法力", 满法力);
  }
  if (文档.integer("气血") == 0) 文档.set_int("气血", 满气血);
  if (文档.integer("法力") == 0) 文档.set_int("法力", 满法力);
  return true;
}

void 计算称号加成(角色文档& 文档) {
  const auto 称号表 = core::取数据表("称号附加");
  std::int32_t 所相 = 0, 所属 = 0;
  // The keys of 所有称谓 are the names under which titles were granted; they also select
  // the title's bonus entry.
  if (const auto* 所有称谓 = 顶层成员(文档.root(), "所有称谓"); 所有称谓 && 所有称谓->is_object()) {
    for (const auto& 成员 : 所有称谓->get_object()) {
      所相 = 截断取值(static_cast<double>(所相) + 称号数值(称号表->root(), 成员.key(), "所相"));
      所属 = 截断取值(static_cast<double>(所属) + 称号数值(称号表->root(), 成员.key(), "所属"));
    }
  }
  所相 = 截断取值(static_cast<double>(所相) + 文档.integer("星神所相"));
  所属 = 截断取值(static_cast<double>(所属) + 文档.integer("星神所属"));

  for (const char* 键 : {"附加称号金", "附加称号木", "附加称号水", "附加称号火", "附加称号土"}) 文档.set_int(键, 所相);
  // The equipment bonus writes these four keys as well; whichever ran last holds them.
  for (const char* 键 : {"附加敏捷", "附加体质", "附加灵力", "附加力量"}) 文档.set_int(键, 所属);
}

发送缓冲 角色称号属性计算(角色文档& 文档) {
  TRACE_ROUTINE("角色称号属性计算");
  计算称号加成(文档);
  置角色(文档);
  计算角色(文档, true);

  发送缓冲 缓冲;
  快速_角色增益(缓冲, 文档, false);
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(客户表().ID取客户(文档.integer("ID")), 缓冲);
  return 缓冲;
}

void 删除称谓(角色文档& 文档, std::string_view 称号) {
  TRACE_ROUTINE("删除称谓");
  if (auto* 所有称谓 = 文档.root().is_object() ? 文档.root().get_object().if_contains("所有称谓") : nullptr;
      所有称谓 && 所有称谓->is_object()) {
    所有称谓->get_object().stable_erase(称号);
  }
  if (文档.text("称谓") == 称号) 文档.set_text("称谓", "");
}
