// The small rules every strike shares, physical or spell: the strong-damage bonus, the
// decay of a combo's later hits, whether an obstacle lands (by 道行, else by the strong
// obstacle chances), which obstacle a fighter suffers, and the further target positions
// of 力魄.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "battle/lineups/member_record.h"

// Battle amounts computed in double count only above this.
inline constexpr double k战斗计算误差 = 0.0000001;

// The bonus a strike adds to its damage: the fighter's 强物理 percentage for a physical
// strike when it has one, else the strong damage of its own school (金 to 土); 0 without.
// The percentage / 100 is taken as a float, so 70 % of 1000 is 699.
std::int32_t 战斗强力伤害(const 阵容成员记录& 成员, std::int32_t 伤害, bool 物理);

// Hits 2 to 5 of a combo deal a half, a quarter, an eighth and a sixteenth; any other hit
// number deals the whole.
std::int32_t 连击伤害递减(std::int32_t 伤害, std::int32_t 连击);

// Whether an obstacle of the skill's school lands on the target. A caster above the
// target's 道行 lands it for 5 rounds, surely when more than 5 % above, else on an even
// chance; otherwise only the strong obstacle chance can land it, for 1 round.
bool 道行计算(const 阵容成员记录& 出手者, const 阵容成员记录& 目标, std::int32_t& 回合, std::int32_t 门派);
// The strong obstacle chance of the kind (school 1 to 5): 1 round when it fires.
bool 战斗强力异常(const 阵容成员记录& 出手者, std::int32_t 种类, std::int32_t& 回合);

// The school (1 to 5) of the last obstacle the fighter suffers; 0 for none.
std::int32_t 检测障碍状态(const 阵容成员记录& 成员);

// Where 力魄 looks for further targets around its main target at 站位, with 剩余 targets
// still to find (1 to 3): five positions, best first. Any other position or count leaves
// 站位表 as it was.
void 取力魄目标站位(std::int32_t 站位, std::int32_t 剩余, std::vector<std::int32_t>& 站位表);
