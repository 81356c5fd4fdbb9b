// Training a ghost pet (类型 6 to 8): concentration (凝神), cultivation (培元), their
// transfer between two ghost pets (移魂), and symbiosis (共生) of a ghost pet with an
// ordinary one. 计算宠物 adds all three layers to the pet's growths; the panel blocks are
// those of pets/panels/partial_panels.h.
//
// Every request names its pets by carried position (int16, 1 to 8). A position that
// holds no pet of the character, or a pet of the wrong kind, is refused before anything
// is taken or sent.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "pets/record.h"

// B2 D9: position, layer (byte, 1 to 5), one byte ignored. One 凝神草 (unbound first,
// else any) re-rolls the layer whole: one to three different attributes of "life_effect",
// "speed_effect", "phy_effect", "mag_effect", "mana_effect", each at level 1 to 5; the
// sums 凝神气血 … 凝神法力 then cover every layer. Replies: the bag slots, B2 DA
// <position> 01, the tip "#R凝神成功！", the concentration block and the panel. Without
// a 凝神草: "背包凝神草不足，无法凝神".
void 鬼宠凝神(net::ConnectionId 连接, 封包读取类& 读取);

// B2 D7: position. B2 D8 <position> 01 00 01 "speed" answers a ghost pet at once; then
// 1000 鬼气 (panel field 03 C0) buy one cultivation step, followed by the tip
// "#R培元成功！", the cultivation block and the panel. Less than 1000 鬼气: the tip
// "角色鬼气不足，无法培元宠物".
void 鬼宠培元(net::ConnectionId 连接, 封包读取类& 读取);

// One cultivation step: 培元级 1 to 5 within the rank 培元介 (the first step makes both
// 1), and 培元 rewritten for the n steps taken: speed 10 n, phy_power 80 n, max_life
// 500 n, mag_power 50 n, def 200 n.
void 培元升级属性加成(宠物记录& 宠物);

// B2 EF: two positions of ghost pets, which exchange 培元介, 培元级, 培元, 凝神 and the
// five 凝神 sums, free of charge. Replies: the tip "#R移魂成功！", then both cultivation
// blocks, both concentration blocks and both panels.
void 鬼宠移魂(net::ConnectionId 连接, 封包读取类& 读取);

// B2 E3: two positions, one ghost pet and one ordinary pet (类型 below 6), in either
// order. The ghost pet gets five times the partner's morph counts (幻化气血次数 …); the
// ordinary pet gets min(培元介, 6) × 2 + (类型 − 5) in each of its five 共生 values; each
// names the other in 共生ID and 共生名. A pet that had another partner leaves it first,
// and that partner loses its link and values. Replies: both panels, both symbiosis
// blocks (and a former partner's panel and block after them); no tip.
void 鬼宠共生(net::ConnectionId 连接, 封包读取类& 读取);

// B2 E4: position. The pet and the partner its 共生ID names lose the link and their 共生
// values. Replies: the panels, then the symbiosis blocks, of the pet and of the partner
// when there is one.
void 取消共生(net::ConnectionId 连接, 封包读取类& 读取);
