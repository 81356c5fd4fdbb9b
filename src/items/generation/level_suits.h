// The green level suits of 70 to 130: four pieces (the school's weapon, the sex's clothes
// and hat, shoes) of one element (1 金 … 5 土), each with the tops of its refining ranges,
// a set bonus, a resonance attribute and the reform groups of reform level 12. The suit
// packs of the dialog and the operator's quick delivery give them.
//
// Logic executor only.
#pragma once

#include <cstdint>
#include <string>

#include "character/bag_store.h"
#include "core/json_table.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// Places piece 件 (1 weapon, 2 clothes, 3 hat, 4 shoes) of the suit of that level and
// element for a character of that sex (1 or 2) and school (1 to 5) into the first free
// bag slot of the view, and appends the tip "你获得了#R1#n<unit>#R<name>", the slot's
// FF F5 and the effect A0 04 (code "0", the slot) to the batch. False, view and batch
// unchanged, for a full bag, another sex, school, level or piece, or a piece without a
// template.
bool 放置套装件(背包类& 背包, 发送缓冲& 批, std::int32_t 套装等级, std::int32_t 元素, std::int32_t 件,
           std::int32_t 性别, std::int32_t 门派);

// The whole grant of one piece to the character on the connection: opens the bag, places,
// saves, sends. A full bag gets "背包不足!". Answers what the operator is shown: empty
// when the piece was given, "角色不存在或者不在线" for a character that is not there (its
// sex is neither 1 nor 2).
std::string 获得套装(net::ConnectionId 连接, std::int32_t 套装等级, std::int32_t 元素, std::int32_t 件);

// One attribute at the top of its range into the group. 来源 1: the position's refining
// table at //<level>.<id>; 2: the green table at //<position word>.<id>; 3: the set table
// at //<element>.<level>, written under the element's set-bonus id (for elements 4 and 5
// the text must be exactly two numbers). A text of fewer than two numbers writes nothing.
void 取三蓝属性(配置表& 组, std::int32_t 位置, std::int32_t 等级, std::int32_t 编号, std::int32_t 来源,
           std::int32_t 元素);

// The set-bonus and resonance id of an element: 金 10, 木 7, 水 8, 火 14, 土 3; 0 otherwise.
std::int32_t 套装元素属性(std::int32_t 元素);
