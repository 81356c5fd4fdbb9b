// Demon stones (妖石) set into a pet: at most three, in the slots "12", "13" and "14" of the
// pet's "妖石" object, each {名字, 等级, 灵气, 属性值, 属性ID}. A stone of the six kinds of
// the stone table (character/demon_stone.h) adds its 属性值 to one bonus key of the pet,
// which the pet bonus packet shows and battles add.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "pets/care/feeding_request.h"
#include "pets/record.h"

namespace pets {

// The pet's bonus key a stone of that kind raises; empty for any other name.
std::string_view 妖石加成键(std::string_view 名字);

// Whether a stone of that name finds a place: no set stone has its name and a slot is
// free.
bool 可加入妖石(const 宠物记录& 宠物, std::string_view 名字);

// 204E "inset": the item, a stone of the table, goes into the pet's first free slot. A
// pet below ten times the stone's level, or an item of no kind of the table, ends
// silently; a stone the pet holds already, or a fourth one, gets "不能打入相同妖石!" and
// nothing is used. The pet goes to the database at once, through its owner's save.
void 用妖石(喂养请求& 请求);

}  // namespace pets

// Writes the stone into the pet's first free slot with its value from the stone table
// and raises the bonus key of its kind. False (the pet unchanged) when 可加入妖石 says no.
bool 宠物_加入妖石(宠物记录& 宠物, std::string_view 名字, std::int32_t 等级);

// F908 4: position (decimal text), stone name (text8). The first stone of that name, in
// slot order, is destroyed and its 属性值 taken off its bonus key; the stones after it
// move down a slot, so the set ones stay in front (one that lacks 等级, 名字 or 属性ID
// is dropped instead of moved). "读入宠物信息失败!请联系gm!" for a pet without 原名;
// no such stone, or one of level 0, answers nothing. Every pet is sent again afterwards.
void 宠物_取出妖石(net::ConnectionId 连接, 封包读取类& 读取);
