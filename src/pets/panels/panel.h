// The pet panel (FF E3): everything the owner's pet window shows of one pet.
//
//   FF E3, 00 01, 位置 (byte), ID (int32), the group count n + 3 for n stone groups (the
//   client counts the groups that way), then group 0: 00 01 00 86 and 134 fields of the
//   record (names, vitals, the attributes shown with 等级 added, resistances, the growths
//   summed over every layer and again as base − 40, training progress, 培元, the
//   symbiosis partner, the ID as decimal text, 原名, 主人名字), then the n stone groups.
//
// The derived values are shown as 计算宠物 last stored them: a caller that changed the
// pet recomputes it first. A ghost pet (类型 6 to 8) in a symbiosis shows its partner's
// 武学, read from the owner's pet document (0 when the partner is gone).
#pragma once

#include "character/pet_store.h"
#include "net/send_buffer.h"
#include "pets/record.h"

// Appends the pet's mount block, then its panel. The record is not changed.
void 快速_宠物面板(发送缓冲& 缓冲, const 宠物记录& 宠物);
// The same with the owner's pet document already open, where the partner is looked up
// (the login resend shows every pet from one opened document).
void 快速_宠物面板(发送缓冲& 缓冲, const 宠物记录& 宠物, const 宠物仓库类& 主人宠物);
