// The resolution of one battle round (组合出手动作): once every fighter has an action, or the
// round timer has forced the missing ones, the record is taken out of the manager, played
// by the round actions, and each side is sent the round's script:
//
//   its openings; 开始出手 (round) and 结束出手 0; the common round-start animations;
//   开始出手 (round 0) and 结束出手 0; the end-of-round animations; its reserve-pet
//   packets; then, for each action in the order it was played, the part both sides see
//   followed by this side's own part.
//
// The round actions are reached through 战斗动作接口, created afresh for each round.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "battle/battle_manager.h"
#include "net/send_buffer.h"

// What the round resolution asks of the round actions, in this order per round.
class 战斗动作接口 {
 public:
  virtual ~战斗动作接口() = default;
  // Takes the battle's record in exchange for its own empty one; writes the round-start
  // animations into 公共, each side's openings into 阵营1 and 阵营2, and the reserve-pet
  // packets for each side into 掠阵1 and 掠阵2.
  virtual void 回合初始(战斗记录& 记录, 发送缓冲& 公共, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 发送缓冲& 掠阵1,
                    发送缓冲& 掠阵2) = 0;
  // Plays the next action (the standing member with an action given and the highest
  // speed, whose 待出手 it clears): what both sides see into 双方, what one side alone sees
  // into its buffer. False when none is left.
  virtual bool 正在出手(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2) = 0;
  // The end-of-round animations into 公共, the round number one up, 结束 1 when a side has
  // nobody standing; gives the battle's record back in exchange for its empty one.
  virtual void 回合结束(std::int32_t& 结束, 发送缓冲& 公共, 战斗记录& 记录) = 0;
};

// Resolves the battle's round and sends it: removes the round timer, plays the round on
// a fresh 战斗动作接口, arms the timer again for the round's playback and puts the record
// back with each side's script. Nothing for an index that names no battle.
void 组合出手动作(std::int32_t 索引);

// The frame of one step of a round script (4D F7: round, actor, action code, target,
// skill or value) and its end (1D E7: actor).
void 开始出手(发送缓冲& 缓冲, std::int32_t 出手ID, std::int32_t 目标ID, std::int32_t 动作, std::int32_t 技能,
           std::int32_t 回合);
void 结束出手(发送缓冲& 缓冲, std::int32_t 出手ID);

namespace battle {

using round_actions_factory = std::function<std::unique_ptr<战斗动作接口>()>;
// What 组合出手动作 plays each round with; an empty function gives the server's own back.
// Tests put a stand-in of their own here.
void set_round_actions(round_actions_factory factory);

}  // namespace battle
