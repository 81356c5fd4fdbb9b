// The packets with which a client enters a battle screen, in the order every battle start
// appends them: 快速_进入战斗, 快速_组合阵容 of side 1 (own side, flag 0) and of side 2
// (flag 1), 快速_回合标志 (1) and 快速_战斗控制 (1). A new round appends the round marker
// and the control packet with its number; a spectator gets the entry packet in its
// spectator form and the line-ups in their live-only form. Each builder appends finished
// packets to the caller's batch and sends nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"
#include "core/json_table.h"
#include "net/send_buffer.h"

// The entry packet: the fighter's form, or the spectator's with 观战.
void 快速_进入战斗(发送缓冲& 缓冲, bool 观战 = false);

// One side's line-up (FD FB for the own side, 阵营标志 0, with each fighter's 气血, 法力
// and rage; FD F9 for the other side, 1, without), then the heavenly-book and 元婴 marks
// over its fighters, then the spirit panels of its pets. With 仅存活 the fighters that
// have fallen or left are not shown (the pets' panels still are). The look of a player or
// fake player in 元婴 form comes from its character document; no other fighter's
// document is read.
void 快速_组合阵容(发送缓冲& 缓冲, const 阵容列表& 阵容, std::int32_t 阵营标志, bool 仅存活 = false);

// The mark of one heavenly book drawn evenly from the fighter's books that are not
// switched off ("不启用" 1); nothing when none is left.
void 快速_显示天书(发送缓冲& 缓冲, std::int32_t 成员ID, const 配置表& 天书);
// The client's display id of a heavenly book; 0 for any other name.
std::int32_t 取天书显示ID(std::string_view 天书名);
// A mark (2E F9) with the effect id over a fighter: the 元婴 marks.
void aabbcc(发送缓冲& 缓冲, std::int32_t 成员ID, std::int32_t 特效ID);

// A fighter's panel of bonuses (FD DF): 物伤, 法伤, 防御 and 速度 of the record.
void 附加战斗面板(发送缓冲& 缓冲, std::int32_t 成员ID, const 战斗属性记录& 属性);

// The round marker (B0 55) and the battle control (1D EB) of a round.
void 快速_回合标志(发送缓冲& 缓冲, std::int32_t 回合);
void 快速_战斗控制(发送缓冲& 缓冲, std::int32_t 回合);

// What a fighter's client gets as its battle opens: the entry packet, its own side (FD FB)
// and the other side (FD F9), every member listed, then round 1's marker and control.
void 快速_开战(发送缓冲& 缓冲, const 阵容列表& 己方, const 阵容列表& 敌方);
