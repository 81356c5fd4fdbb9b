// Two packets that go with the pet panel.
//
// The pet bonus (FF E7, the command of the character's bonus panel with the pet's ID in
// its place): ID (int32), 00 06, then 法伤 00 0A 03, 防御 00 08 03, 速度 00 0E 02, 物伤
// 00 03 03 (each the intimacy bonus plus the stones' sum), 最大气血 00 07 03 and 最大法力
// 00 0C 03 (the stones' sums alone).
//
// The new-pet effect (A0 04 with kind 00 02; kind 00 01 is the item effect): the pet's
// name (text behind one byte), its portrait as decimal text behind one byte, 00 00.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/send_buffer.h"
#include "pets/record.h"

// Works out the intimacy bonus of the pet's 物伤, 法伤, 防御 and 速度 from its 亲密 and
// 类型, stores it in the caller's copy under 附加物伤, 附加法伤, 附加防御 and 附加速度
// (which the battle line-ups add to the pet), and appends FF E7.
void 快速_宠物增益(发送缓冲& 缓冲, 宠物记录& 宠物);

void 快速_宠物特效(发送缓冲& 缓冲, std::string_view 名字, std::int32_t 头像);

namespace pets {

struct 亲密加成 {
  double 攻速;  // 物伤, 法伤 and 速度
  double 防御;
};
// The rates of a pet of that kind and intimacy. Kinds below 2 have the first band
// whatever their intimacy; kind 2 counts at most 1,000,000 and kind 3 at most 2,000,000.
亲密加成 取亲密加成(std::int32_t 类型, std::int64_t 亲密);

}  // namespace pets
