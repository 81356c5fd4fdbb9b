// 阵容成员记录: one fighter of a battle side (a player, its pet, a guardian, a dummy player
// or a monster), and the side list that holds at most ten of them. Every line-up builder
// fills these records, the battle manager keeps them in its battle records, and the round
// code changes them; so the record is a plain value: copying it copies everything it owns
// (texts, sub-records, the shout list and both tables), and a side list owns its copies.
//
// Builders keep one working record, rewrite it member by member and append it after each:
// what a builder does not rewrite carries over to the next member's copy.
#pragma once

#include <boost/json/array.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/json_table.h"
#include "net/connection_id.h"

// Member kinds (类别). Kinds 3 and above are acted for by the server.
inline constexpr std::int32_t k类别玩家 = 1;
inline constexpr std::int32_t k类别宠物 = 2;
inline constexpr std::int32_t k类别守护 = 3;  // a guardian or a dummy player of a team
inline constexpr std::int32_t k类别怪物 = 32768;

// Positions 1 to 5 are the front row, 6 to 10 the back row; p + 5 stands behind p.
inline constexpr std::array<std::int32_t, 5> 人物站位表{3, 2, 4, 1, 5};   // own-side people by joining order
inline constexpr std::array<std::int32_t, 5> 宠物站位表{8, 7, 9, 6, 10};  // each pet behind its owner
inline constexpr std::array<std::int32_t, 10> 敌方站位表{3, 2, 4, 1, 5, 8, 7, 9, 6, 10};

// A fighter's attribute set. A record holds its current set and a bonus set (buffs); an
// action adds the two unless it says otherwise. Words no rule reads are not kept.
struct 战斗属性记录 {
  std::int32_t 气血 = 0;
  std::int32_t 最大气血 = 0;
  std::int32_t 法力 = 0;  // spell costs are taken from it
  std::int32_t 最大法力 = 0;
  std::int32_t 速度 = 0;  // orders the actors of a round
  std::int32_t 防御 = 0;
  std::int32_t 物伤 = 0;
  std::int32_t 法伤 = 0;
  // What 游说之舌 took from the bonus set, so that it can be given back.
  std::int32_t 游说物伤 = 0;
  std::int32_t 游说法伤 = 0;
  std::int32_t 游说速度 = 0;
  std::int32_t 游说防御 = 0;
  std::int32_t 怒气 = 0;      // pets: grows at each round start while not 0, at most 100
  std::int32_t 破防加成 = 0;  // bonus set only: added to the armour-break chance
  std::int32_t 中毒量 = 0;    // current set: poison damage per round
  std::int32_t 回复量 = 0;    // current set: healing per round

  bool operator==(const 战斗属性记录&) const = default;
};

// The rounds the kill mark (杀戮) lasts when a fighter is marked.
inline constexpr std::int32_t k杀戮回合 = 5;

// Rounds left of each battle status (a status is on while its counter is above 0).
struct 战斗状态记录 {
  // The obstacles of schools 1 金 to 5 土: 遗忘 and 混乱 turn the holder's action into a
  // physical attack, 冰冻 and 昏睡 stop it from acting, 中毒 hurts at round start.
  std::int32_t 遗忘 = 0;
  std::int32_t 中毒 = 0;
  std::int32_t 冰冻 = 0;
  std::int32_t 昏睡 = 0;
  std::int32_t 混乱 = 0;
  // The supports of schools 1 to 5: bonus 物伤 and 法伤, regeneration, bonus 防御, bonus
  // 速度, and the 土 support.
  std::int32_t 金辅助 = 0;
  std::int32_t 木辅助 = 0;
  std::int32_t 水辅助 = 0;
  std::int32_t 火辅助 = 0;
  std::int32_t 土辅助 = 0;
  std::int32_t 防御中 = 0;  // the member defends this round (a flag)
  std::int32_t 神龙罩 = 0;
  std::int32_t 乾坤罩 = 0;
  std::int32_t 如意圈 = 0;
  std::int32_t 五色光环 = 0;
  std::int32_t 游说之舌 = 0;
  std::int32_t 状态16 = 0;  // shown by the status packet; no rule sets it yet
  std::int32_t 翻转乾坤 = 0;
  std::int32_t 颠倒乾坤 = 0;
  std::int32_t 法力护盾 = 0;
  std::int32_t 养精蓄锐 = 0;  // a pet's next spell is stronger
  std::int32_t 移花接木 = 0;
  std::int32_t 金刚圈 = 0;
  std::int32_t 锋芒 = 0;  // 魂器·锋芒
  std::int32_t 嘲讽 = 0;  // the enemies' spells take the holder as main target
  std::int32_t 魂灯 = 0;  // 魂器·魂灯 charge
  std::int32_t 鬼步 = 0;  // 魂器·鬼步
  std::int32_t 薄暮 = 0;  // 魂器·薄暮
  std::int32_t 伏虎 = 0;  // 魂器·伏虎
  std::int32_t 定海珠就绪 = 0;    // 定海珠 can take effect in the current round
  std::int32_t 定海珠回合 = 0;    // round in which 定海珠 was last made ready
  std::int32_t 火眼金睛 = 0;
  std::int32_t 杀戮 = 0;  // the kill mark: k杀戮回合 when set

  bool operator==(const 战斗状态记录&) const = default;
};

// Chances are percentages.
struct 战斗几率记录 {
  std::int32_t 物理必杀率 = 0;
  std::int32_t 物理连击率 = 0;
  std::int32_t 物理连击次 = 0;  // hits of a physical combo
  float 出法宝 = 0;             // the magic weapon takes effect; 70.0 is 70 percent
  std::int32_t 复活几率 = 0;    // revive at full 气血 and 法力 when falling
  std::int32_t 复活次数 = 0;    // revivals left
  std::int32_t 出魂器 = 0;
  std::int32_t 反震率 = 0;
  std::int32_t 反震度 = 0;
  std::int32_t 躲避率 = 0;
  std::int32_t 闪避率 = 0;
  std::int32_t 法术必杀率 = 0;
  std::int32_t 破防率 = 0;
  std::int32_t 破防度 = 0;  // a broken defence counts as defence × 破防度 / 200

  bool operator==(const 战斗几率记录&) const = default;
};

struct 忽视记录 {
  std::int32_t 忽视金 = 0;
  std::int32_t 忽视木 = 0;
  std::int32_t 忽视水 = 0;
  std::int32_t 忽视火 = 0;
  std::int32_t 忽视土 = 0;
  std::int32_t 忽视遗忘 = 0;
  std::int32_t 忽视中毒 = 0;
  std::int32_t 忽视冰冻 = 0;
  std::int32_t 忽视昏睡 = 0;
  std::int32_t 忽视混乱 = 0;

  bool operator==(const 忽视记录&) const = default;
};

struct 抗性记录 {
  std::int32_t 抗金 = 0;
  std::int32_t 抗木 = 0;
  std::int32_t 抗水 = 0;
  std::int32_t 抗火 = 0;
  std::int32_t 抗土 = 0;
  std::int32_t 抗遗忘 = 0;
  std::int32_t 抗中毒 = 0;
  std::int32_t 抗冰冻 = 0;
  std::int32_t 抗昏睡 = 0;
  std::int32_t 抗混乱 = 0;

  bool operator==(const 抗性记录&) const = default;
};

struct 强力记录 {
  // The chances of a forced obstacle; which word serves which school is the actions' rule.
  std::array<std::int32_t, 5> 强制障碍{};
  std::int32_t 强金法伤 = 0;
  std::int32_t 强木法伤 = 0;
  std::int32_t 强水法伤 = 0;
  std::int32_t 强火法伤 = 0;
  std::int32_t 强土法伤 = 0;
  std::int32_t 强物理 = 0;

  bool operator==(const 强力记录&) const = default;
};

struct 阵容成员记录 {
  net::ConnectionId 连接ID = 0;  // a player's connection; 0 for every other member
  // A player's character id, a pet's or guardian's "ID"; a monster's is set by its
  // builder, as a rule 10000 + i for the i-th member of the enemy side.
  std::int32_t 成员ID = 0;
  std::int32_t 武器外观 = 0;
  std::int32_t 站位 = 0;  // 1 to 10
  std::string 名字;
  std::int32_t 头像 = 0;
  std::int32_t 时装 = 0;
  std::int32_t 套装 = 0;
  std::int32_t 底座 = 0;
  std::int32_t 门派 = 0;  // 1 金, 2 木, 3 水, 4 火, 5 土; some monsters draw 0
  std::int32_t 等级 = 0;
  std::int32_t 道行 = 0;  // in days; a pet carries its 武学 here
  // The document's "战斗喊话" entries as they stand: "para" a skill id, "msg" the text
  // shouted when that skill starts.
  boost::json::array 喊话表;
  std::int32_t 会员 = 0;
  std::int32_t 类别 = 0;
  std::int32_t 怪物阶数 = 0;  // 2 for a second-tier monster, shown with the look class of kind 3
  // The action given for the current round.
  std::int32_t 动作类型 = 0;
  std::int32_t 动作参数 = 0;  // skill id, bag position or argument
  std::int32_t 目标ID = 0;
  std::int32_t 待出手 = 0;  // 1 once an action is given, cleared when the turn is taken
  // The two document keys this round's 颠倒乾坤 cast exchanges on its target, as the
  // caster's client named them; empty for any other action.
  std::string 颠倒属性名A;
  std::string 颠倒属性名B;
  std::int32_t 攻辅 = 0;    // 1 for a guardian that casts its school's support on its side
  std::int32_t 存活 = 0;    // a member left at 0 counts as fallen from the first round
  std::int32_t 离场 = 0;    // fled, recalled, or vanished after falling
  std::int32_t 倒地消失 = 0;  // vanishes as it falls (pets, most monsters)
  战斗属性记录 属性;
  战斗属性记录 附加属性;  // all zero when built
  战斗状态记录 状态;
  std::int32_t 关联ID = 0;  // a player's fighting pet; a pet's or guardian's owner
  配置表 天书;    // a pet's heavenly books, in the pet document's order
  配置表 备用表;  // copied with the record; nothing fills it
  std::string 法宝;
  战斗几率记录 几率;
  std::string 魂器;
  std::int32_t 魂器等级 = 0;
  std::int32_t 附灵 = 0;    // 1 青龙, 2 白虎, 3 朱雀, 4 玄武; 0 none
  std::int32_t 附灵值 = 0;  // value of the active spirit attachment (a pet carries its owner's)
  std::string zdy时装;
  // Below 1 a spell hits the number of targets its skill data names; from 1 on the
  // number follows from the skill level.
  std::int32_t 所有技能 = 0;
  忽视记录 忽视;
  抗性记录 抗性;
  强力记录 强力;
  std::int32_t 忠诚 = 0;
  // A pet's copies of its owner's 真灵 bonuses.
  std::int32_t 真灵附加速度 = 0;
  std::int32_t 真灵附加物伤 = 0;
  std::int32_t 真灵附加法伤 = 0;
  std::int32_t 真灵附加防御 = 0;
  std::int32_t 是否假人 = 0;  // a dummy player of a team: the engine acts for it as a dummy
};

// One side of a battle: at most ten records, in the order they were appended (the
// battle-start packets list them so). Copying a side copies every record.
class 阵容列表 {
 public:
  static constexpr std::size_t k上限 = 10;

  // Appends a copy of the member. A full side refuses it with a log line: the eleventh
  // member of a builder is a fault of that builder, and no battle may show it.
  bool 加入(const 阵容成员记录& 成员);
  void 清空() { 成员_.clear(); }

  std::size_t size() const { return 成员_.size(); }
  bool empty() const { return 成员_.empty(); }
  阵容成员记录& operator[](std::size_t i) { return 成员_[i]; }
  const 阵容成员记录& operator[](std::size_t i) const { return 成员_[i]; }
  // The first member of that id, in list order; nullptr when none has it.
  阵容成员记录* 查找(std::int32_t 成员ID);
  const 阵容成员记录* 查找(std::int32_t 成员ID) const;
  auto begin() { return 成员_.begin(); }
  auto end() { return 成员_.end(); }
  auto begin() const { return 成员_.begin(); }
  auto end() const { return 成员_.end(); }

 private:
  std::vector<阵容成员记录> 成员_;
};
