// Formations (阵法): a team whose members wear transformation cards of pets of one
// element fights in that element's formation. At a battle start the starter works out
// each side's formation (阵法克制), raises one value of each member in formation by 3 %
// (阵法加成, before the battle is registered, so that the fighters carry it), marks the
// members as fighting with their state and the formation's effects (置队伍战斗状态), and
// tells the team which formations meet (阵法特效, D2 29).
#pragma once

#include <cstdint>
#include <span>

#include "battle/lineups/member_record.h"
#include "social/teams/team_table.h"

// Elements: 1 金, 2 木, 3 水, 4 火, 5 土; 0 none.
// Whether the first element overcomes the second: 金 木, 木 土, 水 火, 火 金, 土 水.
bool 阵法相克(std::int32_t 甲, std::int32_t 乙);

// True when side 1 is in formation and side 2 wears at least one counted card. A side is
// in formation when fewer than three members go without a counted card and one element
// has three cards; its element is the element with more cards than each other, else one
// drawn from the five. 元素1 is left as it was when side 1 has none. 克制1 says that side
// 1's element overcomes side 2's, 克制2 the reverse. A member's card counts when the pet
// it names is in the pet table; phase 0 counts as 土. Callers that compare a team with
// itself may pass one variable for both elements.
bool 阵法克制(std::span<const 队员记录> 阵营1, std::span<const 队员记录> 阵营2, std::int32_t& 元素1,
          std::int32_t& 元素2, std::int32_t& 克制1, std::int32_t& 克制2);

// The formation's bonus in the side's records: for each member of the team with a
// connection, its fighter's bonus values of the element (金 法伤; 木 法力 and 气血; 水
// 防御 and 气血; 火 速度; 土 or 0 物伤) each raised by 3 % of the current value, truncated.
// Nothing without a formation, or with 克制 not 0 (the flag its caller passes).
void 阵法加成(std::span<const 队员记录> 队伍, 阵容列表& 阵容, bool 有阵法, std::int32_t 元素, std::int32_t 克制);

// Marks every member of the team with a connection as fighting (state word 3) and shows
// it: one batch collects each member's state packet; with a formation not overcome, the
// element's two effects over the member's fighter and its bonus panel, and the batch so
// far goes to that member. At the end the whole batch goes to the first member's map.
void 置队伍战斗状态(std::span<const 队员记录> 队伍, const 阵容列表& 阵容, bool 有阵法, std::int32_t 元素,
                std::int32_t 克制);

// D2 29 to every member with a connection: both elements, then 0 without a formation, 1
// when it overcomes, 255 otherwise.
void 阵法特效(std::span<const 队员记录> 队伍, std::int32_t 己方元素, std::int32_t 对方元素, bool 有阵法,
            std::int32_t 克制);
