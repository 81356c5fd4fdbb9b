// A pet's skill lists and heavenly books, each one framed packet appended to the
// caller's batch.
//
// Skills go out as the skill list packet (7F EB, character/skill_packets.h) under the
// pet's ID, one block per skill with its stored level and no bonus, last byte 0. The
// basic skills of the grant's template unlock by their rank (介数 1 at level 20, 2 at 40,
// 4 at 60; any other never) and then follow the pet's level: 等级 = 1.6 × level rounded,
// 耗蓝 = (that + 介数) × 18, 材料 "pot". A heaven skill is listed as it stands, at level 1
// at least.
//
// Books go out as 2E F7: the owner (主人ID) and the pet's ID (int32 each), the count
// (int16), then per book in the order of "天书": its name (text behind one byte), 1
// (int16), its 灵气 (int16) and its 不启用 byte (1 switched off).
#pragma once

#include "net/send_buffer.h"
#include "pets/record.h"

// Both change the skills in the caller's copy; the caller stores the record.
void 刷新宠物技能(发送缓冲& 缓冲, 宠物记录& 宠物);
void 刷新宠物天机技能(发送缓冲& 缓冲, 宠物记录& 宠物);
void 取宠物天书包(发送缓冲& 缓冲, const 宠物记录& 宠物);
