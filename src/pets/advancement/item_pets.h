// Pets that items lead to: the claim window of a pet chest ("<pet>宝箱") and the ghost-pet
// summoning (B2 D3) that seven 灵海残卷 pay for. The packs and boxes that give a pet
// outright call 获得宠物定制 (pets/grant.h).
#pragma once

#include <string_view>

#include "character/bag_store.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// The client's pet claim window (23 A9, window 4E 25) with "#I宠物|" + pet + "(" + label +
// ")$1#I". Using a chest opens it and takes nothing.
void 宠物领取界面(net::ConnectionId 连接, std::string_view 宠物名, std::string_view 标签);

// B2 D3, nothing read: seven 灵海残卷 (unbound ones when they suffice, else any, lowest slot
// first) summon a ghost pet drawn in three tiers: 1 % 阎摩, 谛听, 孟姑, 冥炎之灵; else 10 %
// 范无救, 牛头狱卒, 谢必安, 马面罗刹; else 炼狱魔, 阴阳师, 魅灵, 狱獒. Replies: the slot
// packet, the grant's packets, B2 D2 <pet ID>, B2 D4 01, the window 23 A9 C3 51
// "<name>:1333", then every carried pet again. Fewer than seven pieces, a drawn name the
// pet table lacks or no free carried position ("#n宠物携带上限") take nothing and answer
// B2 D4 01 after their tip.
void 鬼宠召唤(net::ConnectionId 连接, 封包读取类& 读取);

// Using a 冥海霞光, on the item use's bag view (which the caller has already charged and
// saves after): one blue or pink soul item in the first free soul position, its packets,
// the store and the empty worn slots, then 53 04 "phy_power" and the position, all in the
// reply. False without a free position: the tip "背包不足!", and the caller must not
// save the view, so the 冥海霞光 stays.
bool 单个引魂(net::ConnectionId 连接, 背包类& 背包, 发送缓冲& 回复);
