// 宠物记录: one pet, mount or ghost pet of a character, a JSON object in the character's
// pet document (character/pet_store.h) under its "ID" as text. The record is a 配置表: an
// absent key reads as 0 or as the empty text, "忠诚" is a decimal number, and "共生ID" is
// the partner's ID as text (or the number 0 once the symbiosis was cancelled).
//
// Who writes what:
//   identity    ID, 名字, 原名, 主人ID, 位置, 头像, 门派, 介数, 类型, 是否坐骑, 携带等级: the
//               grant; 名字 the renaming, 位置 the pet store moves, 介数 the workshop.
//   condition   等级, 经验, 忠诚, 寿命, 亲密, 武学, 限制: the grant, then growth and feeding.
//   points      体质, 灵力, 力量, 敏捷 and the ten resistances: the point allocations;
//               剩余属性, 剩余抗性 and the derived 气血, 最大气血, 法力, 最大法力, 物伤, 法伤,
//               速度, 防御: 计算宠物 (pets/computation.h) alone.
//   growths     the five base growths (rolled by the grant) and their layers below, summed
//               by 计算宠物 and by the panel; the workshop's 点化/羽化/幻化, feeding's 强化,
//               ascension's 飞升, the ghost pets' 凝神 and 共生. 洗气血 … 洗法攻 wait to be
//               added to the base growths.
//   progress    点化进度/当前点化/最大点化, 羽化进度/当前羽化/最大羽化/羽化阶段, the morph and
//               strengthening counts and progress (幻化法攻次数, 幻化法攻进度: the magic
//               attack is spelt 法攻 throughout), 心法层数.
//   attachments 风灵丸, 双飞, 坐骑隐藏, 飞升, 共生ID/共生名, 凝神 (layer "1".."5" → attribute →
//               level), 培元 (max_life, phy_power, mag_power, speed, def), 培元级, 培元介,
//               妖石 (slot → stone) with its sums 妖石气血 … 妖石防御, the intimacy bonuses
//               附加物伤/附加法伤/附加防御/附加速度 (written by 快速_宠物增益), 天书 (name →
//               {灵气, 限制, 不启用}), 变色, 基础技能 and 天技技能 (skill ID → 技能记录).
//   read only   主人名字, 附灵, 时装, 附加气血, 附加法力: shown or used in battle, written by
//               no pet feature.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "character/pet_store.h"

namespace pets {

// Carried pets stand at positions 1 to 8; the pet store keeps its pets at 351 to 364 in
// the same document.
inline constexpr std::int32_t k携带位置末 = 8;
inline constexpr std::int32_t k仓库位置首 = 351;
inline constexpr std::int32_t k仓库位置末 = 364;

inline bool 是携带位置(std::int32_t 位置) { return 位置 >= 1 && 位置 <= k携带位置末; }

// Kinds 6, 7 and 8 are the ghost pets: symbiosis, concentration and cultivation.
inline bool 是鬼宠(std::int32_t 类型) { return 类型 >= 6 && 类型 <= 8; }

// The keys whose sum is a growth: the base growth first, then its layers. Unused places
// are empty; the attack growths have the one more layer of strengthening (强化).
using 成长键组 = std::array<std::string_view, 8>;
inline constexpr 成长键组 k气血成长键 = {"气血成长", "点化气血", "羽化气血", "幻化气血",
                                         "飞升气血", "凝神气血", "共生气血"};
inline constexpr 成长键组 k法力成长键 = {"法力成长", "点化法力", "羽化法力", "幻化法力",
                                         "飞升法力", "凝神法力", "共生法力"};
inline constexpr 成长键组 k速度成长键 = {"速度成长", "点化速度", "羽化速度", "幻化速度",
                                         "飞升速度", "凝神速度", "共生速度"};
inline constexpr 成长键组 k物攻成长键 = {"物攻成长", "点化物攻", "羽化物攻", "幻化物攻",
                                         "强化物攻", "飞升物攻", "凝神物攻", "共生物攻"};
inline constexpr 成长键组 k法攻成长键 = {"法攻成长", "点化法攻", "羽化法攻", "幻化法攻",
                                         "强化法攻", "飞升法攻", "凝神法攻", "共生法攻"};

// The growth the keys sum to, each key read as a number and the sum truncated.
std::int32_t 成长和(const 宠物记录& 宠物, const 成长键组& 键);

// Opens the character's pets into 仓库 and gives the pet carried at that position; an
// empty record when the character has no pets cached or carries none there.
宠物记录 携带宠物(宠物仓库类& 仓库, std::int32_t 角色ID, std::int32_t 位置);
// Opens the character's pets into 仓库 and gives the fighting pet (角色文档 "参战"); an
// empty record when there is none or it is not among the pets.
宠物记录 出战宠物(宠物仓库类& 仓库, std::int32_t 角色ID);

// Intimacy, 灵气 and the stone bonuses have no cap of their own: they stop where 32 bits
// end.
inline constexpr std::int32_t k整数上限 = 2'147'483'647;
// A bound item ("270" 2) used up on a pet binds the pet this many days more.
inline constexpr std::int32_t k绑定限制天数 = 10;

}  // namespace pets
