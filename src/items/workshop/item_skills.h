// The skills soul weapons and magic treasures carry, raised by sacrificing others of
// their kind: a soul weapon's skill level (965, operation 33) for two soul weapons of the
// same level; a treasure's skill (901, 902) refined anew (operation 20) for two treasures
// and 466 金元宝, or raised one level (operation 21) for three treasures.
#pragma once

#include <cstdint>

#include "net/connection_id.h"

class 封包读取类;

// "m1|m2": two distinct bag slots, other than the main's, holding soul weapons (202 = 8);
// the main one in slot 40 to 165 ("请将装备放在包裹内打造!直接打造功能后续开放"). All three at
// one skill level ("只能使用同等级魂器来进行技能升级"): the main one rises a level, its
// skill experience (966) back to 0, the materials are gone.
void 魂器技能升级(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);

// "m1|m2|1" on a treasure (206 = 8192) in a bag slot ("请先脱下装备在进行操作" for a worn
// one): two distinct bag slots, other than the main's, holding treasures; an empty one
// "#Y副法宝不存在，请从新勾选副法宝". Mode "0" is refused
// ("无法使用银元宝哦，请切换到金元宝模式"), any other mode but "1" silently; 466 金元宝
// ("您金元宝不足"). The main treasure gets one of five skills (901) at level 1 (902).
void 法宝炼化技能(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);

// "m1|m2|m3" on a treasure with a skill (902 at least 1) in a bag slot ("请先脱下装备在进行
// 操作" for a worn one): three distinct bag slots, other than the main's, holding
// treasures, which are spent; the skill rises a level.
void 法宝技能升级(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);
