// The heavenly skills (天技) that the spell action plays by name on one target: the
// obstructions on an enemy and the supports on a fighter of one's own side. Also the
// rounds a support lasts and the values of the four school supports. Each appends what
// the players see to the round's common buffer and changes the records it is given; the
// spell action writes them back.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"
#include "net/send_buffer.h"

// 游说之舌, 神圣之光, 舍命一击, 翻转乾坤 and 漫天血舞 by 出手者 on 目标. When the target
// was a fighting pet that fell and left the field, 倒地 is set to 1 (the spell action then
// brings in its reserve); whenever 漫天血舞 fells the target, 倒地目标 receives a copy of
// it. Every name, unknown ones too, ends with the target's status packet.
void 出手障碍天技(发送缓冲& 双方, std::string_view 技能名, 阵容成员记录& 出手者, 阵容成员记录& 目标, std::int32_t 回合,
              std::int32_t& 倒地, 阵容成员记录& 倒地目标);

// 如意圈, 嘲讽, 神龙罩, 金刚圈, 乾坤罩, 五色光环, 法力护盾, 移花接木, 养精蓄锐 and 颠倒乾坤 on
// 目标 for five rounds, unless the status already holds 持续 rounds or more. 颠倒乾坤
// exchanges the two attributes the actor's cast named; the flag is not used. Every name
// ends with the target's status packet.
void 出手辅助天技(发送缓冲& 双方, std::string_view 技能名, std::int32_t 持续, 阵容成员记录& 目标,
              const 阵容成员记录& 出手者, bool 标志);

// The rounds a support skill of that level lasts: 3 below 80, 4 to 100, 5 to 150, then 6.
std::int32_t 取辅助持续回合数(std::int32_t 等级);

// What a school support of that skill level gives the target: metal bonus 物伤 and 法伤,
// wood an immediate heal and the heal of the following rounds, water bonus 防御, fire
// bonus 速度; earth and any other school nothing.
void 计算战斗辅助属性(阵容成员记录& 目标, std::int32_t 等级, std::int32_t 门派);
