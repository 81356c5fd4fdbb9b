// A won battle that belongs to a quest tells the quest so: the settlement dispatch hands
// it to the family's hand-off, which picks the quest step by the battle kind (main story,
// the daily families, the eight immortals, the dungeons, the magic-weapon task). As with
// the dispatch's own rows (settlement_rows.h), the choice is a plain value, so each
// hand-off's table can be read and tested apart from the steps it calls.
//
// Also here: the twelve-star-god trial settled for a team, the magic-weapon task paid at
// its end, and prestige.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "net/connection_id.h"

enum class 交接步骤 {
  无,
  打开剧情对话,        // 数: the dialog, 文本: its button
  打开临时对话,        // 文本: the key
  地点战胜,            // 文本: the fight of a quest place (its story, the place marked won)
  更新_助人为乐,       // 数: the step
  更新_通天塔,         // 数: 1, a won floor
  战斗结算_修行任务,
  战斗结算_为民除暴,
  更新_悬赏任务,
  刷道任务_更新刷道,   // 文本: the hunting kind
  刷道任务_更新刷道1,  // 文本: the hunting kind
  八仙,                // 文本: the immortal whose stepper advances
  副本,                // 文本: the dungeon whose stepper advances
  法宝_更新领取任务,   // 数: the step
  结算法宝任务,
};

struct 交接 {
  交接步骤 步骤 = 交接步骤::无;
  std::int32_t 数 = 0;
  std::string 文本;

  bool operator==(const 交接&) const = default;
};

// The step of each hand-off for the battle kind; 无 for a kind its table does not name.
// 自道 is the reporter's automatic-hunting switch, which alone admits the automatic round.
交接 选择剧情交接(std::string_view 类型);
交接 选择日常交接(std::string_view 类型, std::int32_t 自道);
交接 选择八仙交接(std::string_view 类型);
交接 选择副本交接(std::string_view 类型);
交接 选择法宝交接(std::string_view 类型);

// The hand-offs, for the winner's connection. 胜方ID are the players who stood on the
// winning side to its end (settlement/paid_members.h): the team settlements behind the
// daily hand-off pay only them. 值 is the battle's level-or-monster value.
void 剧情战斗处理XXXX(net::ConnectionId 连接, std::string_view 类型);
void 日常战斗处理XXXX(net::ConnectionId 连接, std::string_view 类型, std::int32_t 值,
                std::span<const std::int32_t> 胜方ID);
void 八仙战斗处理XXXX(net::ConnectionId 连接, std::string_view 类型);
void 副本战斗处理XXXX(net::ConnectionId 连接, std::string_view 类型, std::span<const std::int32_t> 胜方ID);
void 法宝战斗处理XXXX(net::ConnectionId 连接, std::string_view 类型);

// The end of the magic-weapon task: the task "【法宝任务】" leaves the list, the day's
// activity mark "法宝任务活跃度" is set, and one magic weapon of the reward list is given
// at level 1. A character who no longer holds the task is given nothing, so a replayed
// settlement cannot pay twice.
void 结算法宝任务(net::ConnectionId 连接);

// A won twelve-star-god fight. Alone, the player's "星神战斗" step goes one on and the
// next line of the trial's story (888888) opens. In a team, every paid member on the
// leader's step does the same; a member on another step helped a friend through a hard
// fight and gets 5 好心值 for it.
void 队伍结算_十二星神(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID);

// Adds 数额 to "声望" (at most 2,000,000,000; a sum of 0 or less keeps the old value) and
// sends the tip and the full panel in one batch. 来源 is not used.
void 获得声望(net::ConnectionId 连接, std::int32_t 数额, std::string_view 来源);
