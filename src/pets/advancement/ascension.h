// Ascension (飞升): a fighting pet of level 115 or more is lifted once to the ascended
// growths of its row in "宠物配置" (.FlyMaxHpGrow … .FlyMaxApGrow). The NPC option
// "宠物飞升" opens the client's window; the client hands in three 2阶骑宠灵魄 by their bag
// slots (B0FB) and gets the growths before and after. An ascended pet levels on past 115.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"
#include "pets/record.h"

// The NPC option: "宠物等级低于115无法飞升!" below level 115 (also with no fighting pet),
// else the tip that names the item and the window B0 FC. An ascended pet still opens it.
void 宠物_宠物飞升(net::ConnectionId 连接);

// B0FB: the bag slots handed in, a text16 of decimals joined by ",". Fewer than three
// are ignored. The fighting pet must not have ascended (silent) and stand at 115 or more
// (the level tip), and the slots must be distinct bag slots each holding a 2阶骑宠灵魄
// (silent): otherwise nothing is taken. Then the slots are emptied, the pet ascends and
// B0 FD, the panel and the bonus follow the emptied slots.
void 宠物_提交飞升(net::ConnectionId 连接, 封包读取类& 读取);

// 飞升X = the row's FlyMax growth − the base growth X成长, for 气血, 法力, 速度, 物攻 and
// 法攻; 飞升 = 1. Appends B0 FD: the pet ID, then the five growth sums before (base,
// 点化, 羽化, 幻化, and 强化 for the attacks) and after (plus 飞升X), 16 bits each.
void 宠物_计算飞升成长(宠物记录& 宠物, 发送缓冲& 缓冲);
