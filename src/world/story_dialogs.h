// Story dialogs: scripted conversations shown one line (B000) at a time. The scripts are
// files under "/data/剧情/": "<NPC id>.json" holds an NPC's scripts by the option text that
// opens them, "临时.json" the one-off scripts that quest places trigger, by their key. A
// script's members are its steps "0", "1", … with "功能", "名字", "头像" and "内容"; a line
// spoken by "玩家" is shown with the player's own name and portrait.
//
// Opening a script replaces whatever script the client was shown: the substituted copy is
// kept in the document cache under the character id + "对话", the slot's step counter
// restarts and step "0" is sent with the script's key, which the client sends back (B001)
// to go on. The file is read at each opening and never written.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"

// Closes the open dialog (103B), then opens the NPC's script of that key. A missing file,
// key or empty script sends nothing more and leaves the story state as it was.
void 打开剧情对话(net::ConnectionId 连接, std::int32_t NPC, std::string_view 键);
// The same for a one-off script of "临时.json", without the 103B. The two arrival scripts
// name the home of the player's school as its maps do, mountain and cave.
void 打开临时对话(net::ConnectionId 连接, std::string_view 键);
// Whether the NPC's file holds a script of that key (read from the file, as an opening
// would read it).
bool 有剧情(std::int32_t NPC, std::string_view 键);
