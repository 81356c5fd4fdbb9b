// Mounts: riding and leaving one (111E), the ten bonuses a ridden mount gives its rider,
// taking the double-rider soul out of a mount (B1A2), turning a mount into a mount soul
// (5024), and the fashion appearance lookup the pet workshop and the fashions share.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/document.h"
#include "character/pet_store.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

// 111E: the ID of a carried mount of the character to ride, or 0 to leave the one ridden.
// Riding the mount already ridden, or leaving with nothing ridden, answers nothing.
void 宠物_乘骑坐骑(net::ConnectionId 连接, 封包读取类& 读取);
// What 111E does for that pet ID: every way onto a mount goes through here, so that 乘骑
// and the ten bonuses always name the same mount.
void 乘骑坐骑(net::ConnectionId 连接, std::int32_t 宠物ID);

// The ten 坐骑附加 keys of the document from the mount it rides (all 0 when it rides
// none, or rides a pet it does not hold), computed, stored, and the character's bonus and
// panel sent.
void 计算坐骑附加属性(net::ConnectionId 连接);

// B1A2: a carried position (byte). Takes the 彩凤之魂 out of the mount there into the bag.
void 宠物_取出彩凤(net::ConnectionId 连接, 封包读取类& 读取);

// 5024: a carried position (int16). For 1,000,000 游戏币 the mount there of tier 2 to 4
// becomes the item "<tier>阶骑宠灵魄"; the ridden mount answers "乘骑中无法转化".
void 宠物_转化灵魂(net::ConnectionId 连接, 封包读取类& 读取);

// The appearance number of the fashion of that name in "时装配置"; 0 when it has none.
std::int32_t 取时装外观(std::string_view 名字);

// Writes the ten bonuses of a mount of that record into the document (all 0 for an
// empty record).
void 置坐骑附加(角色文档& 文档, const 宠物记录& 坐骑);
