// What the fighter that is hit does about it, asked by every landed strike, physical or
// spell: a shield may swallow the hit before it lands (目标免伤天技), and once its damage
// is known the fighter may strike back at the attacker (目标反伤天技) by recoil, by its
// 阴阳镜 or by a counter shield. Both append their animations to the round's buffer and
// change the records they are given; the caller writes them back.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"
#include "net/send_buffer.h"

// The kind of a spell hit; any other kind text counts as physical.
inline constexpr std::string_view k法术伤害 = "法术";
inline constexpr std::string_view k物理伤害 = "物理";
// The shout of a fighter that a felling blow cannot keep down.
inline constexpr std::string_view k复活喊话 = "九幽阴灵，诸天神魔，以我血躯，奉为牺牲。你是打不死我的";

// Whether a shield swallows the hit: 神龙罩 against physical hits, 如意圈 (else 金刚圈)
// against spells. Each blocked hit uses one charge; the hit that uses the last goes
// through. A critical hit (code 33) breaks the shield at once and goes through.
bool 目标免伤天技(发送缓冲& 缓冲, 阵容成员记录& 目标, std::int32_t 必杀码, std::string_view 类型);

// Whether the target struck back, with the first source that applies: recoil (physical
// hits only: its 反震率, and a damage of 反震度 / 150 of the hit; 魂器·轮回 also heals it),
// its 阴阳镜, or its counter shield (乾坤罩 physical, 五色光环 spell; used up). The last two
// return the hit decayed once more for its number in the combo. At least 1 is returned to
// the attacker, who may fall, stand up again on its revive chance, or vanish: when it
// falls 攻击者副本 receives a copy of it as it ends, and 倒地宠物 is set for a pet that
// vanished.
bool 目标反伤天技(发送缓冲& 缓冲, 阵容成员记录& 攻击者, 阵容成员记录& 目标, std::int32_t 伤害, std::int32_t 连击,
              std::int32_t& 倒地宠物, 阵容成员记录& 攻击者副本, std::string_view 类型);
