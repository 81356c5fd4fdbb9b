// Demon hunting (刷道), the team grinding loop: a giver sends the team to a target NPC,
// the team fights it ("【刷道】" + kind), and reports back to the giver for the next
// target. Six kinds in two tiers: "降妖", "伏魔", "飞仙" and "二阶降妖", "二阶伏魔",
// "二阶飞仙". A won round rewrites every member's task to send them back to the giver
// (15 minutes to report), and pays each of them: 道法, hunting points, the activity
// counter, the "刷道" row of "日常怪物奖励" scaled by the monsters fought and the tier,
// and the run's best time on its tenth round. The automatic hunt ("【刷道1】二阶飞仙",
// for a leader with "自道" on) starts the next fight at once instead.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "net/connection_id.h"

// The reward line of every hunting task, given or sent back.
inline constexpr std::string_view k刷道奖励文本 =
    "#I道行|道行#I#I潜能|潜能#I#I武学|武学#I#I金钱|金钱#I#C90级以下玩家获得#C#I刷道积分|刷道积分#I";

// Where a kind's giver stands and what his dialog offers.
struct 刷道信息 {
  std::string_view 地点;   // "天墉城(22,136)"
  std::string_view NPC名;
  std::int32_t NPC = 0;
  std::string_view 按钮;   // the giver's option that reports the round
  std::int32_t 系数 = 0;   // the tier factor of the pay
};

// nullopt for a kind outside the six. 取刷道信息1 differs only in the automatic hunt's
// option of "二阶飞仙", "自动刷道".
std::optional<刷道信息> 取刷道信息(std::string_view 类型);
std::optional<刷道信息> 取刷道信息1(std::string_view 类型);

// A won round of the kind, for the connection that reported it. Only the team's leader
// settles (a member away is told "组队暂离做什么任务！", a player in no team "未组队"); the
// round number is the leader's task's "min". Members are those the win pays
// (settlement/paid_members.h). 值 (the battle's value) is not used.
void 刷道任务_更新刷道(net::ConnectionId 连接, std::string_view 类型, std::int32_t 值,
               std::span<const std::int32_t> 胜方ID);
// The automatic round: the same, but the leader is sent into the next fight right after
// his task is rewritten, before the others' tasks and before any pay.
void 刷道任务_更新刷道1(net::ConnectionId 连接, std::string_view 类型, std::int32_t 值,
                std::span<const std::int32_t> 胜方ID);
