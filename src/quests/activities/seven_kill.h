// The seven-kill challenge (七杀): from the seven-kill window the team leader hands in one
// unit at each of three bag positions and the team fights "七杀剑阵"; its win leads on to
// "七杀星君", whose settlement counts the day's 七杀阵次数 (battle/settlement). The day's
// limit is //七杀.次数 of 每日挑战次数.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// 50 26: text8, the bag positions joined by "|"; the first three count.
void 七杀_七杀任务(net::ConnectionId 连接, 封包读取类& 读取);
