// Who belongs to a gang: every character whose document's 帮派ID names it. A character in
// the game is judged by its live document, any other by the document its row stores.
//
// The rows are searched on a worker (读存档帮派成员: one statement that lets MariaDB find
// the documents naming a gang through an index on the gang it derives from each stored
// document, schema/game/004_gangs.sql), never on the logic executor. For the characters in the
// game the gang code keeps each one's gang beside its session, taken from its document
// the first time it is asked for and kept in step by every gang change the server makes
// (帮派_置角色), so a count or a broadcast reads no document of a member already known.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// One character whose stored document names a gang.
struct 存档帮派成员 {
  std::int32_t 角色ID = 0;
  std::int32_t 帮派ID = 0;
};

// Worker side: every stored document that names a gang (帮派ID not 0). Empty, and false
// in 成功, when the database did not answer.
std::vector<存档帮派成员> 读存档帮派成员(bool* 成功 = nullptr);

// Logic executor from here on.

// Writes a member's document (置角色) and notes its gang for the session playing it.
// Every change of a document's 帮派ID goes through here.
bool 帮派_置角色(const 角色文档& 文档);
// A character entering the game on the connection: its gang, as its document says.
void 帮派_进入游戏(net::ConnectionId 连接, const 角色文档& 文档);

// The gang's members in the game, by id table order: character id and connection.
struct 在线帮派成员 {
  std::int32_t 角色ID = 0;
  net::ConnectionId 连接 = 0;
};
std::vector<在线帮派成员> 取在线帮派成员(std::int32_t SQLID);

// The gang's members: those in the game, then the stored ones who are not.
std::vector<std::int32_t> 取帮派成员(std::int32_t SQLID, std::span<const 存档帮派成员> 存档);
std::int32_t 取帮派人数(std::int32_t SQLID, std::span<const 存档帮派成员> 存档);

// The batch to every member in the game. Nothing for gang 0.
void 群发_帮派(const 发送缓冲& 缓冲, std::int32_t SQLID);
