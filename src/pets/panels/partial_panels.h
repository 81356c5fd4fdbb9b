// Single groups of the pet panel, each a packet of its own with the panel's command and
// head (FF E3, 00 01, 位置 as a byte, ID int32, one group), then the group number, the
// kind 02 and the body:
//   17 mount        seven fields: 介数 × 等级 × 3 (法伤), × 4 (物伤), two zeros, × 3 (防御),
//                   双飞 (byte), 介数 × 2;
//   1A symbiosis    共生名 (text behind one byte), 22 zero bytes;
//   19 concentration 05, then for each layer 1 to 5 of "凝神": the layer, its member
//                   count, and per member its name, 00 00 00, the low byte of its level,
//                   00 00 00 05;
//   18 cultivation  05 and the five 培元 names; 05 and each name with its value (int32);
//                   05 and each name with its maximum (int32); 1000 (int32).
// Each builder only reads the record.
#pragma once

#include <cstdint>

#include "net/hex_bytes.h"
#include "net/packet_writer.h"
#include "net/send_buffer.h"
#include "pets/record.h"

namespace pets {

// FF E3, 00 01, the pet's position (byte), its ID and the number of groups that follow.
void 写面板头(封包写入类& 写入, const 宠物记录& 宠物, std::int32_t 组数);

}  // namespace pets

// The framed mount block, which goes out before every full panel of every pet.
字节集 快速坐骑界面(const 宠物记录& 宠物);
void 快速共生界面(发送缓冲& 缓冲, const 宠物记录& 宠物);
void 快速凝神界面(发送缓冲& 缓冲, const 宠物记录& 宠物);
void 快速培元界面(发送缓冲& 缓冲, const 宠物记录& 宠物);
