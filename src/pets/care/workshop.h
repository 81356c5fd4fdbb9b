// The pet workshop (D042): one request names a sub-command, the carried position of the
// pet worked on and an argument text, and may carry further fields of its own.
//
//   pet_insight         a 宠物顿悟丹 (argument: its bag slot) teaches one of thirteen
//                       heaven skills at random, or levels it up when the pet has it;
//   pet_forget_insight  a 宠物顿悟丹 makes the pet forget a heaven skill (further: an
//                       unused text8, the skill ID as text8);
//   pet_morph           the pet absorbs a carried 百年黑熊, 血幻豪猪, 赤血幼猿 or 魅影毒蝎
//                       (further: its position and the growth 1-5, both text8) and moves
//                       towards one more 幻化 step of that growth;
//   pet_fasion          a fashion of the character's store on the pet (further: text16);
//   pet_change_color    the pet's 变色 (further: the number as text16);
//   pet_inherit         for 500 积分 the pet and a second one (further: its position as
//                       text8) exchange 等级 and 武学;
//   mount_merge         a mount gains one 介数 for ten 聚灵石 and the bag slots listed in
//                       the argument ("41|42"), or, when the argument reads 0, the carried
//                       pets listed in a further text8 ("2|3");
//   pet_open_enchant, pet_enchant, pet_open_eclosion, pet_eclosion
//                       the enchanting and eclosion tracks (pets/care/enchanting.h).
//
// Any other sub-command is answered "暂未开放". A position without a pet answers nothing,
// and so does every request refused without a tip: nothing is used or paid for then.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

void 宠物_宠物打造(net::ConnectionId 连接, 封包读取类& 读取);
