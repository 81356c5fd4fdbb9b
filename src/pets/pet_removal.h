// The one way a pet leaves its owner, whatever sends it away (converted, released,
// exchanged): the record goes from the document, the client drops it from the list, and
// nothing of the character or of another pet names it afterwards.
#pragma once

#include <cstdint>

#include "character/document.h"
#include "character/pet_store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// The symbiosis link and its five values gone: 共生ID the number 0, 共生名 empty,
// 共生气血 … 共生法攻 0. The caller recomputes and stores the pet.
void 清除共生(宠物记录& 宠物);

// Deletes the pet from the opened store and saves it; appends 2F ED. The character's
// 参战, 掠阵 and 鬼宠参战 that name it become 0; a ridden mount is left as its rider gets
// off it (乘骑坐骑 with 0: the bonuses, look, speed and double-rider state go, and the
// character and its map are told at once); and its symbiosis partner loses the link and
// its values, recomputed and stored. False when the store could not be saved: then
// nothing changed, the store passed in included.
bool 宠物离开(net::ConnectionId 连接, std::int32_t 角色ID, 宠物仓库类& 仓库, std::int32_t 宠物ID, 发送缓冲& 缓冲);

// Whether the character fights with the pet (参战) or rides it (乘骑): the duties that
// keep a pet its owner would release, destroy or absorb into another. An assisting pet
// (掠阵) or the fighting ghost pet (鬼宠参战) goes, and 宠物离开 clears its duty.
bool 出战或乘骑(const 角色文档& 文档, std::int32_t 宠物ID);

// Whether a pet may leave at its owner's request now: the owner is in no battle (战斗中: a
// battle fights with copies of the pets it brought in and may summon more from the
// carried ones, so a pet that left meanwhile would fight on) and the pet neither fights
// nor is ridden (出战或乘骑). Asked before anything is charged; the refusal is the one the
// handler gives its other bad requests.
bool 宠物可离开(net::ConnectionId 连接, const 角色文档& 文档, std::int32_t 宠物ID);

// A pet its owner sends away (destroyed, released): only a pet of the character's own
// that may leave (宠物可离开). Then as 宠物离开, with the store opened here. False, with
// nothing changed and nothing appended, otherwise.
bool 放走宠物(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 宠物ID, 发送缓冲& 缓冲);
