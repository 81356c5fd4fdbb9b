// The GM queries: who is online, on the sender's map, by part of a name, and by account.
// Each answers the sender with one list (FA07 or FA2B, console/gm_request.h) and changes
// nothing. The characters' machine addresses are not listed.
//
// A GM session has one list query at a time: one that comes while its last is still being
// built is dropped without a reply. The online lists are built from the client table and
// the held documents read in place, a group of characters per logic task; the name search
// reads only the fields an entry shows, no more rows than a reply can hold.
#pragma once

#include "net/connection_id.h"

class 封包读取类;

namespace console {

// D07A: every character in the game, in the order of the client table's ID index,
// "1线" and the connection's address on each.
void GM_查询在线(net::ConnectionId 连接, 封包读取类& 读取);
// D07C: the same for the characters on the sender's map, the sender among them.
void GM_地图查询(net::ConnectionId 连接, 封包读取类& 读取);
// 1A06 (text): every stored character whose name holds the text, letters compared
// case-sensitively, in id order, the fields from the stored row. One that is not in the
// game has an empty line and "玩家不在线" for its address. An empty text finds nobody.
void GM_名字查询(net::ConnectionId 连接, 封包读取类& 读取);
// D036 (account, text not used): FA2B with each character of the account: the account
// as asked, the name and the address, or "玩家不在线". An unknown account has none.
void GM_账号查询(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace console
