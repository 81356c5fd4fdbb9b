// Rows that the pet panel (FF E3), the stored-pet record of the pet store window and the
// pet detail record (90 17) show, in the same order; what lies between them differs
// (pets/panels/panel.cpp, items/stored_pet.cpp and pets/panels/detail_record.cpp put their
// own rows there).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "pets/panels/pet_fields.h"

namespace pets {

// The tables joined in order, as one table.
template <std::size_t... N>
constexpr std::array<宠物字段, (N + ...)> 拼接(const std::array<宠物字段, N>&... 段) {
  std::array<宠物字段, (N + ...)> 结果{};
  auto 位 = 结果.begin();
  ((位 = std::copy(段.begin(), 段.end(), 位)), ...);
  return 结果;
}

// From the name to the life span.
inline constexpr std::array k名字到寿命 = {
    文本(0x0001, "名字"),
    值(0x0006, 0x03, "气血"),
    值(0x0007, 0x03, "最大气血"),
    值(0x000B, 0x03, "法力"),
    值(0x000C, 0x03, "最大法力"),
    值(0x001F, 0x02, "等级"),
    值(0x006D, 0x01, "类型"),
    值(0x0010, 0x02, "剩余属性"),
    值(0x002C, 0x02, "门派"),
    固定(0x0011, 0x02, 0),
    值(0x0028, 0x07, "头像"),
    固定(0x0029, 0x07, 32768),
    // The attributes shown are the assigned points plus the level.
    和(0x0002, {"力量", "等级"}),
    和(0x0009, {"灵力", "等级"}),
    和(0x0005, {"体质", "等级"}),
    和(0x000D, {"敏捷", "等级"}),
    值(0x0003, 0x03, "物伤"),
    值(0x000A, 0x03, "法伤"),
    值(0x000E, 0x02, "速度"),
    值(0x0008, 0x03, "防御"),
    值(0x003F, 0x03, "亲密"),
    值(0x0019, 0x03, "经验"),
    值(0x0041, 0x02, "剩余抗性"),
    值(0x0032, 0x02, "抗金"),
    值(0x0033, 0x02, "抗木"),
    值(0x0034, 0x02, "抗水"),
    值(0x0035, 0x02, "抗火"),
    值(0x0036, 0x02, "抗土"),
    值(0x0038, 0x02, "抗中毒"),
    值(0x0039, 0x02, "抗冰冻"),
    值(0x003A, 0x02, "抗昏睡"),
    值(0x003B, 0x02, "抗遗忘"),
    值(0x003C, 0x02, "抗混乱"),
    值(0x003D, 0x03, "寿命"),
};

// From the two zero fields after the martial learning to the portrait again.
inline constexpr std::array k忠诚到头像 = {
    固定(0x01D2, 0x03, 0),    固定(0x01D3, 0x03, 0),
    值(0x0042, 0x03, "忠诚"), 算(0x0037, 0x03, 半满经验),  // the experience the level takes
    值(0x0056, 0x07, "头像"),
};

// From the fixed zeros after the growths to the three zeros before the intimacy.
inline constexpr std::array k训练进度 = {
    固定(0x006E, 0x02, 0),
    固定(0x0105, 0x02, 0),
    固定(0x010F, 0x02, 0),
    固定(0x0106, 0x02, 0),
    固定(0x0079, 0x03, 0),
    固定(0x007A, 0x03, 0),
    值(0x0109, 0x03, "强化物攻次数"),
    值(0x010A, 0x03, "强化法攻次数"),
    值(0x0126, 0x01, "是否坐骑"),
    值(0x02CF, 0x03, "强化物攻进度"),
    值(0x02D0, 0x03, "强化法攻进度"),
    值(0x0320, 0x03, "强化物攻"),
    值(0x0321, 0x03, "强化法攻"),
    值(0x0322, 0x02, "洗气血"),
    值(0x0323, 0x02, "洗法力"),
    值(0x0324, 0x02, "洗速度"),
    值(0x0325, 0x02, "洗物攻"),
    值(0x0326, 0x02, "洗法攻"),
    固定(0x02D1, 0x02, 0),
    固定(0x02D2, 0x02, 0),
    固定(0x02D5, 0x02, 0),
    固定(0x02D3, 0x02, 0),
    固定(0x02D4, 0x02, 0),
    固定(0x02D6, 0x02, 0),
    固定(0x0137, 0x01, 0),
    值(0x010E, 0x03, "限制"),
    值(0x00CD, 0x06, "携带等级"),
    值(0x0366, 0x01, "点化进度"),
    值(0x0367, 0x03, "当前点化"),
    值(0x0368, 0x03, "最大点化"),
    值(0x03A3, 0x01, "羽化进度"),
    值(0x03A4, 0x03, "当前羽化"),
    值(0x03A5, 0x03, "最大羽化"),
    值(0x03A7, 0x01, "羽化阶段"),
    文本(0x036F),
    // The base growths against the 40 the client takes as zero.
    和(0x00E8, {"气血成长"}, -40),
    和(0x00E9, {"法力成长"}, -40),
    和(0x00EB, {"速度成长"}, -40),
    和(0x00EC, {"物攻成长"}, -40),
    和(0x00ED, {"法攻成长"}, -40),
    固定(0x013B, 0x02, 0),
    固定(0x013C, 0x02, 0),
    固定(0x013D, 0x02, 0),
    固定(0x013E, 0x02, 0),
    固定(0x013F, 0x02, 0),
    值(0x0140, 0x02, "幻化气血次数"),
    值(0x0141, 0x02, "幻化法力次数"),
    值(0x0142, 0x02, "幻化速度次数"),
    值(0x0143, 0x02, "幻化物攻次数"),
    值(0x0144, 0x02, "幻化法攻次数"),
    值(0x0145, 0x02, "幻化气血进度"),
    值(0x0146, 0x02, "幻化法力进度"),
    值(0x0147, 0x02, "幻化速度进度"),
    值(0x0148, 0x02, "幻化物攻进度"),
    值(0x0149, 0x02, "幻化法攻进度"),
    值(0x0373, 0x03, "风灵丸"),
    积(0x0374, 0x03, {"介数"}, 5),
    值(0x0375, 0x01, "介数"),
    固定(0x0378, 0x03, 0),
    值(0x0376, 0x01, "坐骑隐藏"),
    固定(0x0377, 0x03, 0),
    固定(0x037A, 0x02, 0),
    固定(0x037B, 0x02, 0),
    固定(0x037C, 0x01, 0),
    固定(0x0BC8, 0x03, 0),
    固定(0x0BC9, 0x03, 0),
    固定(0x0BCA, 0x03, 0),
    固定(0x0BCB, 0x03, 0),
    固定(0x0BCC, 0x03, 0),
    固定(0x0BCD, 0x03, 0),
    值(0x015B, 0x01, "飞升"),
    固定(0x0398, 0x03, 0),
    固定(0x0399, 0x03, 0),
    固定(0x039A, 0x03, 0),
};

// The ID, the original name and the owner's name close the group.
inline constexpr std::array k名号 = {
    编号(0x0132),
    文本(0x010B, "原名"),
    文本(0x00B0, "主人名字"),
};

// The 132 fields the store window and the detail record show alike (the detail record
// puts two of its own first and shows a colour change in place of the portrait): the
// panel's rows with fixed values where the panel shows training and symbiosis, and the
// growths without the ghost pets' layers.
inline constexpr auto k展示组 = 拼接(
    k名字到寿命,
    std::array{
        固定(0x0040, 0x03, 1),
        值(0x003E, 0x03, "武学"),
    },
    k忠诚到头像,
    std::array{
        和(0x0068, {"气血成长", "点化气血", "羽化气血", "幻化气血", "飞升气血"}),
        和(0x0069, {"法力成长", "点化法力", "羽化法力", "幻化法力", "飞升法力"}),
        和(0x006A, {"速度成长", "点化速度", "羽化速度", "幻化速度", "飞升速度"}),
        和(0x006B, {"物攻成长", "点化物攻", "羽化物攻", "幻化物攻", "强化物攻", "飞升物攻"}),
        和(0x006C, {"法攻成长", "点化法攻", "羽化法攻", "幻化法攻", "强化法攻", "飞升法攻"}),
    },
    k训练进度,
    std::array{
        固定(0x039B, 0x03, 0),
        固定(0x03B8, 0x03, 0),
        固定(0x03B9, 0x03, 0),
        固定(0x03BA, 0x03, 0),
        固定(0x03C1, 0x01, 1),
        固定(0x03C2, 0x01, 2),
        固定(0x03C4, 0x01, 3),
        固定(0x03C3, 0x01, 4),
        文本(0x03CF),
    },
    k名号);
static_assert(k展示组.size() == 132);

// Group 23: the rank (介数) bonuses; the sixth row is the double flight, which only the
// detail record shows.
constexpr std::array<宠物字段, 7> 介数组(宠物字段 双飞) {
  return {
      积(0x000A, 0x03, {"介数", "等级"}, 3),
      积(0x0003, 0x03, {"介数", "等级"}, 4),
      固定(0x039D, 0x03, 0),
      固定(0x039E, 0x03, 0),
      积(0x0008, 0x03, {"介数", "等级"}, 3),
      双飞,
      积(0x00DC, 0x02, {"介数"}, 2),
  };
}

}  // namespace pets
