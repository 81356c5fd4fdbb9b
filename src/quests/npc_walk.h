// The walk-to-NPC form of B007: a link that leads the player to a named NPC at a place
// and names the dialog option to take there. The task-window form (取自动寻路) shares the
// command.
#pragma once

#include <string_view>

#include "net/send_buffer.h"

// Appends B007: "#P" + NPC + "|" + place + "|M=" + option + "|$0#P", then the option on
// its own, each behind a one-byte length. The place is a map name and "(x,y)". The caller
// sends the batch.
void 取自动寻npc(发送缓冲& 缓冲, std::string_view NPC名, std::string_view 地点, std::string_view 选项);
