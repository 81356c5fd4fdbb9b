// 计算宠物: a pet's derived values from its level, kind, assigned points, growth sums and
// 培元 bonuses. Every feature that changes a pet runs it before the pet's panel goes out;
// it works on the caller's copy and neither opens nor saves the pet document.
#pragma once

#include "pets/record.h"

// Writes 剩余属性, 剩余抗性, 最大气血, 最大法力, 物伤, 法伤, 速度 and 防御. More assigned
// points than the level allows (4 a level above 1) hand all four attributes back.
// 回满 sets 气血 and 法力 to the base maxima, without the 培元 health bonus; either way a
// 气血 or 法力 of 0 or less becomes its base maximum, and values above a new maximum stay.
void 计算宠物(宠物记录& 宠物, bool 回满);
