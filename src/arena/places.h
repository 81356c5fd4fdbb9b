// The places of a bracket: the champion (试道王者), the second (试道强者) and the third
// (试道勇者). Each member of the team gets the title and the place's rewards from
// 墨川配置/世道奖励.json, the world hears the names on channel 19, and the champion team
// is recorded as its bracket's row of table 试道, which the panel B0 60 shows.
//
// Logic executor only; the record is written and read back on the worker pool, one
// crowning after the other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/send_buffer.h"
#include "social/teams/team_table.h"

// The champion of the bracket: its level names the row and ends the shout, whoever of the
// team leads it now.
void 获得王者(const 队伍记录& 队伍, std::int32_t 赛区等级);
void 获得强者(const 队伍记录& 队伍);
void 获得勇者(const 队伍记录& 队伍);

// B0 60 from a row's 王者队ID ("id,名字,等级,门派,头像" per member, joined by "|").
void 取试道界面(发送缓冲& 缓冲, std::string_view 王者队ID);
