// Refining (operations 7, 8 and 5): a piece of equipment of level 70 or more gets its
// pink (group "3"), yellow ("4") or green ("12", with the dark group "8" of the chosen
// element) attribute drawn anew, for the workshop fee and a crystal.
#pragma once

#include <cstdint>

#include "character/bag_store.h"
#include "net/connection_id.h"

class 封包读取类;

// Pink: "bind|x", one 超级粉水晶, always succeeds; "蓝色" turns "粉色". Yellow: "bind|n|x",
// n 黄水晶, succeeds with n x 16.67 percent; "粉色" and "蓝色" turn "金色". Both work in bag
// slots only ("请将装备放在包裹内打造!直接打造功能后续开放"). Green: "bind|e|x" with the
// element e 1 to 5, one 超级绿水晶, on a bag or worn piece; the colour becomes "绿色".
// A bind text other than "0" binds the piece (270 = 2). Short of the fee: "金币不足"; any
// other refusal says nothing; a refusal changes nothing.
void 炼化粉装(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);
void 炼化黄装(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);
void 炼化绿装(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);

// One candidate of the piece's position, never one the blue group and the other colour's
// group both hold, with a value from the position's range table at the table level (0
// and below give 1); replaces the whole group. No range entry: the piece stays.
void 随机粉属性(物品文档& 物品);
void 随机黄属性(物品文档& 物品);
// One id of the position's green list (a weapon's by its school, 44) valued from "绿装";
// replaces group "12" and then draws the dark group. No range entry: the piece stays.
void 随机绿属性(物品文档& 物品);
// The element's (268) dark attribute valued from "套装" at the piece's exact level;
// replaces group "8" (an element outside 1 to 5 only removes it).
void 随机暗属性(物品文档& 物品);
