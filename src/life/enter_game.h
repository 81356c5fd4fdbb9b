// Entering the game (command 1060): the logged-in session picks one of its account's
// characters by name; the character is loaded into the document cache, its daily
// counters are renewed, a brand-new character gets its starting goods, and the client
// receives everything it needs to draw the world.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/json_table.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

// The handler of 1060. The sex change runs it again for the session's own character,
// with a reader that holds the character's name.
void 角色_进入游戏(net::ConnectionId 连接, 封包读取类& 读取);

// Gives the title object 所有称谓 the member 无显示 with the empty text.
void 角色_初始化称谓(配置表& 文档);

// The character named so, when the account of that sid owns it; false when there is
// none or the database cannot say.
bool 账号名字取ID(std::string_view sid, std::string_view 名字, std::int32_t& 角色ID);
