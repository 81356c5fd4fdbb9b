// The stored-pet record: how the pet store window shows one pet. It is a "pet_store"
// store list (items/store_list.h) with one pet entry, a display snapshot of the 宠物记录
// that changes nothing:
//
//   head     F0 ED, "pet_store", 00 00 00 00, count 00 01, entry 01, the pet's "位置"
//            (int16), the group count (int16): the number of 妖石 groups + 3;
//   group 0  00 01 00 84, then 132 fields of the record, each a 类型字段码 (field id
//            int16, type byte) and its value: 01/06 a byte, 02/07 int16, 03 int32, 04 a
//            text behind one byte; several fields are computed (the attributes shown
//            with 等级 added, the growth sums over the five layers, the growth − 40,
//            half the level's full experience, the 介数 multiples) or fixed;
//   stones   one group per 妖石 as the stone group writer lays them out;
//   group 23 17 02 00 07, seven fields of 介数 and 等级 multiples;
//   closing  1A 02 and 27 zero bytes.
//
// Values come from the record's keys: numbers read as integers (0 when absent), texts as
// texts (empty when absent). Sums and products are of integers, and a value wider than
// its field keeps its low-order bytes: a growth of 35 shows −5 as FF FB.
#pragma once

#include "character/pet_store.h"
#include "net/send_buffer.h"

// Appends the framed record of the pet to the batch; sends nothing.
void 快速_仓库宠物(发送缓冲& 缓冲, const 宠物记录& 记录);
