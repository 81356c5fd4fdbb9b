// Titles a character owns ("所有称谓": key -> title text). Titles are shown and summed into
// bonuses by character/title_packet.h and 角色称号属性计算 (character/computation.h).
#pragma once

#include <string_view>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

// Adds a title under a key, replacing the title the key held: callers pass a category
// ("帮派") for titles that replace one another and the title itself for one that stands
// alone. When the owner (found by the document's "ID") is online it gets the text tip and
// the misc tip "你获得了称号#Y" + title. The caller stores the document (置角色) and recomputes the
// title bonuses when it wants them.
void 角色_增加称谓(角色文档& 文档, std::string_view 称号, std::string_view 键);
// The same title added with nobody told: for a document out of the game, which may be
// changed on a worker.
void 记入称谓(角色文档& 文档, std::string_view 称号, std::string_view 键);

// 10 C0: text8 a key of "所有称谓". The title under it becomes the one shown: the text
// panel field 002404 and the look update go to the requester, the document is stored, then
// the title bonuses are recomputed and the bonus and full panels sent. A key the character
// does not own is dropped without a reply.
void 角色_更换称号(net::ConnectionId 连接, 封包读取类& 读取);
