// The nine-storey demon tower (妖塔): its floor guardians are fought through the options
// "战妖塔1" to "战妖塔9", which are also the battles' kinds. A won battle counts the day's
// tries of each winner ("今日挑战妖塔", cleared by the daily reset), the floor's kills
// ("一层妖塔" … "九层妖塔", never cleared), pays the floor's reward ("妖塔1" … "妖塔9" of
// 日常怪物奖励) and shows the kill count in the floor's task. The day's tries are capped
// by "//妖塔.次数" of 每日挑战次数: a team with a member at the cap cannot start, and a
// member at the cap is not paid.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "net/connection_id.h"

// The option 类型 of NPC 守卫: the fight of the connection's team (its members present on
// the floor), or of the player alone, against the floor's guardians. Nothing happens
// unless the challenger stands in the tower (map 40000) on the floor the kind names
// ("当前妖塔") and the guard keeps that floor; a member climbing another floor is left out
// of the fight. Refused, naming the first member at the day's cap, to every member.
void 挑战妖塔(net::ConnectionId 连接, std::string_view 类型, std::int32_t 守卫);

// The won battle of kind 类型, for the reporting connection's team (its members present)
// or for the player alone, each only when it fought to the end (胜方ID, character ids). A
// kind that names no floor pays nothing and changes nothing.
void 妖塔奖励(net::ConnectionId 连接, std::string_view 类型, std::span<const std::int32_t> 胜方ID);
