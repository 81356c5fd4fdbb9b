// B001: the client goes on with the story dialog it is shown (opened by an NPC's option
// or a task place, world/story_dialogs.h): the next line, a skip to the end, or a close.
// The line reached runs its action ("功能"): a quest step, a battle, a stepper of a quest
// family. Each line's action runs at most once per opening.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// int32 (not used), int16 mode: 1 skip to the end, 2 next line, 3 close.
void NPC_剧情对话(net::ConnectionId 连接, 封包读取类& 读取);
