// Experience and level-up. Every fight, quest, mail, item, lottery and event that pays
// experience calls 获得经验; the insight book fed to a pet calls 获得心得经验. Levels rise
// against the fixed table 取满经验 (character/growth.h):
//   - a character rises to 115 until it has ascended ("人物飞升"), to 139 after; at 115
//     without ascension it takes nothing more and is handed the ascension task once
//     ("飞升任务"); at 139 it fills one level's worth of experience and holds it;
//   - while it stands in its 元婴 form ("元婴状态") the experience goes to the 元婴
//     (元婴升级), which stops at 139;
//   - 80 % of a grant goes to one pet ("共通" chooses it), which needs half a level's
//     table value before its own ascension ("飞升") and the whole after, stops at 115 /
//     154 and never runs more than 15 levels ahead of its master;
//   - on map 38004 (the tournament ground) a grant collects without levelling.
// Experience never passes 2,000,000,000, the pet's included; sums never wrap.
//
// A grant reads the character document once, writes it back once, and then runs the
// automatic allocation (character/auto_allocation.h) for the levels it counted. Tips go
// out at once; the level notice, effects and panels leave in one batch at the end.
// Logic executor only.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/send_buffer.h"

// How a caller wants a grant told. Name the field you set:
//   获得经验(连接, 经验, "任务奖励", {.显示提示 = true});
struct 经验选项 {
  // The tips that report the amount gained (the character's and the pet's). Refusals
  // and level-up tips are sent regardless.
  bool 显示提示 = false;
  // Ends the grant right after the document is stored: tips still go out, but no panel,
  // level notice or effect, no pet share, no automatic allocation, no team refresh. For
  // callers that send their own panels (the 元婴 form switch, an experience item).
  bool 静默 = false;
};

// Grants experience to the connection's character. 来源 names the paying feature
// ("掉落", "任务奖励", "邮件", "心得", ...) and has no effect. An amount below 1, or a
// connection without a character, does nothing at all. Also advances the "经验心得"
// bonus task, which pays one bound "经验心得" item when its target is reached, and the
// daily statistic "统计经验".
void 获得经验(net::ConnectionId 连接, std::int32_t 数额, std::string_view 来源, 经验选项 选项 = {});

// Experience for the 元婴 of the connection's character; at 139 nothing happens at all.
// Levels from 121 on add one point per level to each of its three point pools; pools
// that then sum above 48 are set back to 16 each. Sends its own panels.
void 元婴升级(net::ConnectionId 连接, std::int32_t 数额);

// Appends the level notice (10 E3: id, level) and, except for the 元婴 form, the screen
// effects (A0 05) that the level shows: 15, 20, 40, 60 and 70 have their own, level 1
// shows all of them, other levels none.
void 取升级特效(发送缓冲& 缓冲, std::int32_t 角色ID, std::int32_t 等级, bool 元婴形态 = false);

// The experience an insight book holds, fed to a pet (目标 "宠物", with its ID) or, for
// "角色", to the character. The pet takes 80 % by the pet-share rules with the tips
// always on and a cap of 135 after its ascension; the character's document is not
// stored on that path. Amounts below -1, unknown targets and a connection without a
// character do nothing. The automatic attribute allocation runs after either target.
void 获得心得经验(net::ConnectionId 连接, std::int32_t 数额, std::string_view 目标, std::int32_t 宠物ID = 0);
