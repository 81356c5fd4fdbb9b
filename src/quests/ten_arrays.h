// "十绝阵", the ten arrays: a daily team round against ten array lords in a fixed chain,
// thirty won fights a day (十绝阵). Each won fight pays every member present the daily
// reward "修行" and 10 points of inner-core essence and moves the team on to the next
// lord. A member's title names the round it plays, its rounds won today plus one; the
// thirtieth win ends the task.
//
// Inner-core essence (内丹精气点) is gathered from level 115 on, at most 1000 a day
// (今日内丹精气点); the store (现有内丹精气点) feeds the inner-core upgrade.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "net/connection_id.h"

// One lord of the chain.
struct 十绝阵主 {
  std::int32_t NPC = 0;
  std::string_view 名字;
  std::string_view 坐标;
  std::string_view 战斗类型;
};

// The lord after the one with that NPC id; any other id (0 for a new task, or the last
// lord, 红砂阵主) gives the first, 风吼阵主.
const 十绝阵主& 取十绝阵信息(std::int32_t 当前NPC);

// The giver (新 set: the option "【十绝】挑战十绝阵", the first lord) and the stepper after
// a won fight (结算 set, called with the leader's connection): with 结算 every present
// member below thirty first counts and is paid the round, then the leader's present team
// gets the next lord. Members whose thirty are done are named and everyone's task goes.
// After a fight the team is only those of it who fought to the end (参战ID, character
// ids): a member who joined while it fought, or fled, is neither stepped nor paid.
void 增加_十绝阵任务(net::ConnectionId 连接, std::int32_t 新, std::int32_t 结算,
                 std::span<const std::int32_t> 参战ID = {});
// A lord's fight option: any present member may start it when nobody present is past the
// limit and the clicked lord is the one of the requester's task. Only the task "十绝阵".
void 任务进入战斗(net::ConnectionId 连接, std::int32_t NPC, std::string_view 任务名);

// Adds 数额 essence from level 115 on while today's gain is below 1000 (the grant that
// crosses the line is made whole) and tells the player twice (misc tip and text tip);
// otherwise nothing changes and nothing is sent.
void 获得精气点(net::ConnectionId 连接, std::int32_t 数额);
