// Two fixed tables of character growth: the experience that fills a level and the price
// of the next enlightenment (悟道) step. Both are data of the program, not of the data
// files, and the panels show them as they stand.
#pragma once

#include <cstdint>

// The experience that fills the given level (the same table serves the character, its
// 元婴 and, halved before ascension, its pets). 0 for a level of 0 or less or above 197.
std::int64_t 取满经验(std::int32_t 等级);

// The 悟道灵气 that the next enlightenment step costs from the given layer and stage.
// A stage of 0 is priced as stage 2, a stage outside 1..10 as stage 10; a layer outside
// 1..10 costs 0.
std::int32_t 取悟道消耗(std::int32_t 层数, std::int32_t 阶段);
