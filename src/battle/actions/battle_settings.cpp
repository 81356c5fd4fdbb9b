/*
 * Each call looks its setting up by name in the console model and keeps no copy; whole-number
 * settings pass through 饱和取值 on the way out.
 */
#include "battle/actions/battle_settings.h"

#include <string_view>

#include "character/formula.h"
#include "core/console_model.h"

namespace {

double 设置(std::string_view 名字) { return core::ConsoleModel::instance().setting(名字); }
std::int32_t 整数设置(std::string_view 名字) { return 饱和取值(设置(名字)); }

}  // namespace

std::int32_t 番天印连击次数() { return 整数设置("番天印连击次数"); }
std::int32_t 混元金斗加成系数() { return 整数设置("混元金斗加成系数"); }
double 法术必杀伤害系数() { return 设置("法术必杀伤害系数"); }
double 物理必杀伤害系数() { return 设置("物理必杀伤害系数"); }
std::int32_t 金系拉刀加成系数() { return 整数设置("金系拉刀加成系数"); }
// The detour through float limits the precision: a setting of 0.1 comes back as about
// 0.1000000015.
double 木系拉心加成系数() { return static_cast<float>(设置("木系拉心加成系数")); }
std::int32_t 水系拉防加成基数() { return 整数设置("水系拉防加成基数"); }
std::int32_t 火系拉速加成基数() { return 整数设置("火系拉速加成基数"); }
