// 战斗动作类: the resolution of one battle round. 组合出手动作 makes one for the round, and it
// takes the battle's record for the round (回合初始), plays the fighters' actions one at a
// time by speed (正在出手) and hands the record back (回合结束). Every fighter is read and
// written through the member operations: a fetch is a copy, and a change counts only when
// the copy is written back with 置成员. The side map tells each fighter's side; it is
// filled at round start and follows the fighters that join during the round.
//
// A plain value: copying the object copies the record with every member and the side map,
// and each copy lives on its own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/lineups/member_record.h"
#include "battle/round_resolution.h"
#include "core/json_table.h"
#include "net/send_buffer.h"

class 战斗动作类 : public 战斗动作接口 {
 public:
  战斗动作类() = default;
  // An object that already holds the record, with every member's side mapped: the state
  // of the action loop, for code that plays actions without a round start.
  explicit 战斗动作类(战斗记录 记录);
  战斗动作类(const 战斗动作类&) = default;
  战斗动作类& operator=(const 战斗动作类&) = default;
  战斗动作类(战斗动作类&&) = default;
  战斗动作类& operator=(战斗动作类&&) = default;
  ~战斗动作类() override = default;

  // The fighter's side, 0 when it is on none; with 对方 the other side (1 for an id on
  // none).
  std::int32_t 取阵营(std::int32_t 成员ID, bool 对方 = false) const;

  // Round start (round_start.cpp): takes the battle's record for the round and gives each
  // member of side 1, then of side 2, its upkeep: the soul artefacts' rolls, the chosen
  // target shown to its own side (阵营1, 阵营2), defence marks, regeneration, poison with
  // its falls, revivals and reserve pets (their entry into 掠阵1 and 掠阵2), rage, the star
  // gods' shouts and the bars. The empty frames of defenders and of fallen non-players
  // close 公共.
  void 回合初始(战斗记录& 记录, 发送缓冲& 公共, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 发送缓冲& 掠阵1,
            发送缓冲& 掠阵2) override;
  // Round end (round_end.cpp): the round number one up, every member's status upkeep in
  // 公共, 结束 set to 1 when a side had nobody standing; the record goes back.
  void 回合结束(std::int32_t& 结束, 发送缓冲& 公共, 战斗记录& 记录) override;

  // Plays the next action: of the fighters with an action pending, the fastest (速度 of
  // both sets; a cast of skill 258 or 265 that its caster has acts ten thousand times as
  // fast), side 1 before side 2
  // and the earlier before the later on a tie. A fighter with no speed never acts. The
  // fighter's 待出手 is cleared and its action played on a copy of it. False when no
  // fighter is left to act, or a side is empty.
  bool 正在出手(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2) override;

  // Whether the skill is among the skills document's basic ("基础技能") or heaven
  // ("天技技能") skills, whose entry goes to 技能对象; skill 471 counts as known to all.
  static bool 技能判断(std::int32_t 技能, 配置表& 技能对象, const 配置表& 技能文档);

  // ---- member operations

  // A copy of the first fighter with that id on that side; an empty record (id 0, not
  // standing) when there is none or the side is not 1 or 2.
  阵容成员记录 取成员(std::int32_t 成员ID, std::int32_t 阵营) const;
  // The fighter's 躲避率; 0 when there is none.
  std::int32_t 取成员躲避(std::int32_t 成员ID, std::int32_t 阵营) const;
  // The ids of the side's standing fighters in side order, into 列表 (emptied first);
  // false when none stands.
  bool 取存活(std::int32_t 阵营, std::vector<std::int32_t>& 列表) const;
  // Writes the fighter back over the side's fighter of its id; the record may be that
  // very fighter. A fighter that has left takes its partner's link (关联ID) with it. The
  // side, or 0 with nothing written for an id on no side.
  std::int32_t 置成员(const 阵容成员记录& 成员);
  // A copy of the fighter at that position of the side, when it stands: only the first
  // fighter at the position counts. Otherwise false and 成员 empty.
  bool 位置取成员(std::int32_t 站位, std::int32_t 阵营, 阵容成员记录& 成员) const;

  // ---- who stands on a side (summons.cpp)

  // Takes the owner's guardians of side 1 off the field (fallen and gone, their turn
  // dropped) and appends their ids to 列表, which is not emptied. The first value is
  // not used.
  void 守护逃跑(std::int32_t 未用, std::int32_t 主人ID, std::vector<std::int32_t>& 列表);
  // 新成员 takes the place of the fighter 离场ID: in its side's list (unless 新成员 is
  // that element itself, already rebuilt), in the side map, and as the link of whoever
  // was linked to it. Its turn is dropped for the round. An id on no side changes only
  // the side map.
  void 掠阵替换(std::int32_t 离场ID, 阵容成员记录& 新成员);
  // The kill mark (杀戮) for five rounds on the fighter of that id, on either side.
  void 置杀戮(std::int32_t 成员ID);

  // ---- skill helpers (skill_helpers.cpp)

  // The skill animation (FD DD) into 双方: the actor, the hit style (2 for 0) and the
  // targets. With 躲避标志 a flag per target follows, 0 for one that dodged: a player
  // target dodges on 0.8 × its document's "躲避率" + "躲避率1" percent when 允许躲避 is
  // set, and lands in 躲避列表 (emptied first). Other fighters have no such values.
  void 取技能动画(发送缓冲& 双方, std::int32_t 出手ID, const std::vector<std::int32_t>& 目标, bool 躲避标志,
             std::int32_t 风格, bool 允许躲避, std::vector<std::int32_t>& 躲避列表) const;

  const 战斗记录& 记录() const { return 记录_; }

 protected:
  // The actions 正在出手 plays, each on the actor's copy (出手者): what both sides see into
  // 双方, what one side sees into its own buffer.
  virtual void 物理动作(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者);
  virtual void 法术动作(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者);
  virtual void 道具动作(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者);
  virtual void 逃跑动作(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者);
  // A summon and a recall answer whether they took place.
  virtual bool 召唤动画(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者);
  virtual bool 召回动作(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者);
  virtual void 捕捉动作(发送缓冲& 双方, 阵容成员记录& 出手者);

  // ---- the spell (spell_action.cpp)

  // What a spell does once its caster may cast and can pay: the families by skill type.
  enum class 法术家族 { 无, 法术攻击, 力魄, 障碍, 辅助 };
  // One spell as its frame settles it: the skill's cost, type, target count and level,
  // the caster's shout of the skill, and the targets in order with a copy of each.
  struct 法术记录 {
    std::int32_t 技能 = 0;
    std::int32_t 耗蓝 = 0;
    std::int32_t 类型 = 0;
    std::int32_t 目标数 = 0;
    std::int32_t 等级 = 0;
    法术家族 家族 = 法术家族::无;
    bool 有喊话 = false;
    std::string 喊话;
    std::int32_t 主目标 = 0;
    // The ids the animations show (a target that falls leaves it) and the records the
    // spell changes and writes back, the fallen included.
    std::vector<std::int32_t> 目标列表;
    std::vector<阵容成员记录> 目标记录;
    // The standing fighters of the side that the choice left over.
    std::vector<std::int32_t> 存活;
  };
  static 法术家族 取法术家族(std::int32_t 类型, std::int32_t 技能);
  // The spell's targets, the main one first: on the enemy side for a strike or an
  // obstacle, on the caster's own for a support. A strike goes for the first taunting
  // enemy; a main target that does not stand is replaced by a random standing one,
  // unless a 木 support or 舍身取义 can raise it; 力魄 takes the fighters standing around
  // its main target, the others random standing ones, up to the target count. False, with
  // no target, when nobody of that side stands.
  // 重选: a strike choosing again after a target fell keeps 法术.主目标 (or replaces it
  // when it fell) and looks for no taunt.
  bool 法术选目标(const 阵容成员记录& 出手者, 法术记录& 法术, bool 重选 = false) const;
  // Plays the chosen family on the targets.
  virtual void 施放法术(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者, 法术记录& 法术);

  // The families (spell_strikes.cpp, spell_effects.cpp). Each writes its frame, takes
  // the cost and writes the actor and every target back.
  void 法术攻击(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者, 法术记录& 法术);
  void 力魄攻击(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者, 法术记录& 法术);
  void 障碍法术(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者, 法术记录& 法术);
  void 辅助法术(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 出手者, 法术记录& 法术);
  // The 木 obstacle that landed on 目标 for 回合数 rounds: poison, the supports ended, and
  // at once the poison of a round, which may fell it.
  void 施毒(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, const 阵容成员记录& 出手者, 阵容成员记录& 目标,
          法术记录& 法术, std::int32_t 回合数);
  // A fighter a spell brought to 0 气血: it stands up again on its revive chance, else a
  // vanishing one leaves and a pet's reserve takes its place (法术掠阵).
  void 法术倒地(发送缓冲& 双方, 发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 倒地者,
             std::vector<阵容成员记录>* 关联记录, bool 通知主人, bool 清空状态 = false);
  // The reserve of a pet that fell and vanished takes its place: 宠物 then describes the
  // reserve, each side sees it enter, and the records of 关联记录 linked to the fallen pet
  // follow the new one, their players told when 通知主人. 清空状态 gives the reserve a
  // blank status. False when there is no reserve.
  bool 法术掠阵(发送缓冲& 阵营1, 发送缓冲& 阵营2, 阵容成员记录& 宠物, std::vector<阵容成员记录>* 关联记录,
            bool 通知主人, bool 清空状态);

  void 置阵营(std::int32_t 成员ID, std::int32_t 阵营);
  void 删阵营(std::int32_t 成员ID);
  // The kind of the fighter of that id on either side, without copying it; 0 for none.
  std::int32_t 成员类别(std::int32_t 成员ID) const;
  阵容列表* 阵营列表(std::int32_t 阵营);

 private:
  struct 回合初始缓冲;
  // One member's upkeep at round start, on the side list's element itself.
  void 回合保养(阵容成员记录& 成员, std::int32_t 阵营, 回合初始缓冲& 缓冲);

  战斗记录 记录_;
  // Fighter id -> side 1 or 2; a round holds some twenty fighters.
  std::vector<std::pair<std::int32_t, std::int32_t>> 阵营表_;
};
