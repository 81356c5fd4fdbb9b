// The battle auto-shout texts (战斗喊话): the lines a character, or one of its pets, speaks
// in battle, kept as a JSON array of texts under "战斗喊话" of the character's document or
// of the pet's record. The client reads them (80 90, answered 80 91) and saves them
// (80 92); the battle line-ups read what was saved.
//
// An object id above 999999 names a pet of the sender's store; any other id must be the
// sender's own character. Requests about anything else get no answer.
#pragma once

#include <boost/json/value.hpp>

#include <cstdint>

#include "net/connection_id.h"

class 封包读取类;

// 80 90: int32 object id.
void 请求对象的自动喊话信息(net::ConnectionId 连接, 封包读取类& 读取);
// 80 92: int32 object id, the new array as JSON text behind a 16-bit length.
void 请求保存自动喊话信息(net::ConnectionId 连接, 封包读取类& 读取);
// Sends 80 91 at once: the object id and the array's JSON text behind a 16-bit length; an
// object that never saved its lines shows the empty array.
void 通知自动喊话信息(net::ConnectionId 连接, std::int32_t 对象ID, const boost::json::value& 喊话);
