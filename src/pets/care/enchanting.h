// Enchanting (点化) and eclosion (羽化), four sub-commands of the pet workshop (D042):
// two growth tracks of a pet, filled one after the other with 灵气, whose progress sets
// the pet's 点化 and 羽化 growth layers (pets/care/growth_layers.h).
//
//   pet_open_enchant   a 点化丹 (argument: its bag slot) opens enchanting at 6000 灵气;
//   pet_enchant        up to six bag slots ("41|42") of 点化丹, 6000 灵气 each, until
//                      最大点化 fills the track (点化进度 2);
//   pet_open_eclosion  a 羽化丹 (argument: its bag slot) opens eclosion;
//   pet_eclosion       bag slots of 羽化丹, 3000 灵气 each, or, with an empty argument,
//                      3018 元宝 for 18000 灵气 (further: an unused text8, then the payment
//                      text8, "gold_coin" for 金元宝, anything else 银元宝). Each of three
//                      stages completes at 最大羽化 (取羽化满灵气); 灵气 beyond it is lost.
//
// Neither track tests its state before feeding. A listed slot holding another item is
// answered "不支持喂养#R" + its name while the other slots are still used; a bound item
// used up, and a payment in 银元宝, bind the pet ten days more. The dispatch has found
// the pet before any of these runs, so nothing is used or paid for a missing pet.
#pragma once

#include "net/packet_reader.h"
#include "pets/care/workshop_request.h"

namespace pets {

void 开启点化(打造请求& 请求);
void 宠物点化(打造请求& 请求);
void 开启羽化(打造请求& 请求);
void 宠物羽化(打造请求& 请求, 封包读取类& 读取);

}  // namespace pets
