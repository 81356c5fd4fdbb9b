// How a gang's leaders spend its 建设度 and 帮派资金: researching one of its skills (20 B0),
// which raises the skill's level in 帮派技能, and raising the gang's level (F908 41) along
// the fixed cost table below. Only the 帮主 and the 副帮主 may do either; the changed
// columns are written at once and the gang panel shows the result.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// The gang levels run from 1 to 4; rising from a level costs its 建设度 and 帮派资金, and
// a level has a title the level-up announces. Any other level costs nothing and has no
// title.
inline constexpr std::int32_t k帮派最高阶数 = 4;
std::int32_t 帮派等级取建设(std::int32_t 阶数);
std::int32_t 帮派等级取资金(std::int32_t 阶数);
std::string_view 等级取帮派称号(std::int32_t 阶数);

// 20 B0: int32 research points P, u16 skill id. P points of 建设度 and (P − 1) / 5700 ×
// 421874 of 帮派资金 go into the skill's 研发度, which turns into levels at 研发消耗 × 等级
// points a level (the skill's level when the request came). Every member in the game gets
// the new panel.
void 帮派技能升级(net::ConnectionId 连接, 封包读取类& 读取);

// F908 41: raises the gang one level; the whole server hears of it, the sender gets the
// panel.
void 帮派升级(net::ConnectionId 连接, 封包读取类& 读取);
