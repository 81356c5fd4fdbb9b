// NPC_对话按钮, the handler of 3038: the player picked an option in a dialog. Every
// dialog option of the game comes back here, whoever sent the dialog; the route comes
// from world/option_routes.h and most actions belong to other subsystems.
//
// What the player sees: a monster or chest id that does not stand on the player's map
// gets no answer at all; every other request first closes the dialog (103B). Before any
// route runs, two checks refuse a request with that 103B alone: an NPC that some map
// lists must stand on the player's map within reach, and an NPC that the server speaks
// for must have offered the text in its last dialog to this session; under the virtual
// NPC 0, a walk-to link in a task the character holds offers its option too (a click on
// the link in the task window sends it so). The client's own windows, which send an id
// of their own or none, keep only the routes' checks.
#pragma once

#include "net/connection_id.h"

class 封包读取类;

void NPC_对话按钮(net::ConnectionId 连接, 封包读取类& 读取);
