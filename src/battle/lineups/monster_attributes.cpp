#include "battle/lineups/monster_attributes.h"

#include <boost/json/object.hpp>

#include <cmath>
#include <string>

#include "character/formula.h"
#include "core/config.h"
#include "core/json_table.h"

namespace {

// The five base formulas of a (real) level. Each is truncated toward zero, as the values
// they stand for were whole numbers; the caller stores them.
double 气血基数(double L) {
  const double A = L * (1.084 * L + 0.66276) * 0.645;
  const double B = 28.824 * L;
  const double C = ((L - 1) / 3.536 + 5) * L;
  const double D = L * (L + L);
  return std::trunc(A + B + C + D + 74.2808);
}

// The two odd constants are the exact doubles the monsters were balanced with.
double 法力基数(double L) {
  return std::trunc(L * L * 0.4811960999999999 + 18.3623 * L + ((L - 1) / 5.304 + 4) * L + L * (L + L) / 2.5 +
                    63.5348);
}

double 伤害基数(double L) { return std::trunc(((L + L) * 5 + (L + L) * 14.282250000000001 + 40) * 1.15); }

double 速度基数(double L) { return std::trunc((L + L) * 2 + (L + L) * 0.7101 + 48); }

double 防御基数(double L) { return std::trunc((L + L) * 5 + (L + L) * L * 0.257 + 20); }

}  // namespace

怪物附加属性 取怪物附加属性(const boost::json::value* 条目) {
  怪物附加属性 附加;
  if (条目 == nullptr || !条目->is_object()) return 附加;
  const boost::json::object& 对象 = 条目->as_object();
  auto 读 = [&](std::string_view 键) {
    const boost::json::value* 值 = 对象.if_contains(键);
    return 值 == nullptr ? 0 : 配置表::value_integer(*值);
  };
  附加.附加物攻 = 读("附加物攻");
  附加.附加法攻 = 读("附加法攻");
  附加.附加速度 = 读("附加速度");
  附加.附加防御 = 读("附加防御");
  附加.附加气血 = 读("附加气血");
  return 附加;
}

战斗属性记录 计算配置怪物属性(std::int32_t 等级, const 怪物附加属性& 附加) {
  const double L = std::trunc(等级 / 2.0 + 等级);
  战斗属性记录 属性;
  属性.气血 = 饱和取值(气血基数(L));
  属性.法力 = 饱和取值(法力基数(L));
  属性.物伤 = 饱和取值(伤害基数(L));
  属性.法伤 = 属性.物伤;
  属性.速度 = 饱和取值(速度基数(L));
  属性.防御 = 饱和取值(防御基数(L));
  属性.物伤 = 饱和取值(static_cast<double>(属性.物伤) + 附加.附加物攻);
  属性.法伤 = 饱和取值(static_cast<double>(属性.法伤) + 附加.附加法攻);
  属性.速度 = 饱和取值(static_cast<double>(属性.速度) + 附加.附加速度);
  属性.防御 = 饱和取值(static_cast<double>(属性.防御) + 附加.附加防御);
  属性.气血 = 饱和取值(static_cast<double>(属性.气血) + 附加.附加气血);
  属性.最大气血 = 属性.气血;
  return 属性;
}

战斗属性记录 计算普通怪物属性(std::int32_t 等级) {
  const double L = 等级 + 5.0;
  战斗属性记录 属性;
  属性.气血 = 饱和取值(气血基数(L) * 2);
  属性.法力 = 饱和取值(法力基数(L) * 2);
  属性.物伤 = 饱和取值(伤害基数(L) * 2);
  属性.法伤 = 属性.物伤;
  属性.速度 = 饱和取值(速度基数(L) * 2);
  属性.防御 = 饱和取值(防御基数(L) * 2);
  // The doubled defence goes into the hit points; the defence itself is the level's square.
  属性.气血 = 饱和取值(static_cast<double>(属性.气血) + 属性.防御);
  属性.防御 = 饱和取值(L * L / 2);
  属性.最大气血 = 属性.气血;
  return 属性;
}

战斗属性记录 计算怪物属性(std::int32_t 等级, std::string_view 类型) {
  const core::TableSnapshot 配置 = core::取数据表("怪物配置");
  const boost::json::object* 根 = 配置->root().if_object();
  const boost::json::value* 条目 = 根 != nullptr ? 根->if_contains(类型) : nullptr;
  if (条目 == nullptr && 类型 != "特殊") return 计算普通怪物属性(等级);
  return 计算配置怪物属性(等级, 取怪物附加属性(条目));
}
