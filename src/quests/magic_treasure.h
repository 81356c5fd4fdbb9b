// The magic-treasure task "【法宝任务】": a daily chain of eight steps a player walks
// alone. 龙王 gives it; 多宝道人 takes two pieces of jewellery of level 70 or more; 小花仙
// tells of the infusion; the four guardians 玄武, 白虎, 青龙 and 朱雀 are fought in turn;
// back at 龙王 a three-second infusion ends in the fight against 仙魄, whose settlement
// (结算法宝任务) removes the task, marks the day done ("法宝任务活跃度" 1) and pays.
//
// Each step is one record, written whole over the one before: its 对话 and 按钮 put the
// next option on the next NPC's dialog. The chain moves one step at a time: a step is
// written only over the step before it (step 1 only when no record is held), so no
// option, story or fight can skip ahead to the paid last fight.
#pragma once

#include <cstdint>

#include "net/connection_id.h"

class 封包读取类;

inline constexpr std::int32_t k法宝末步 = 8;

// Writes step 1 to 8 of the chain for the connection's character and shows it. A chain
// done today gets the tip "您本日的法宝任务已经完成，等待明天更新任务再来吧"; a step that
// does not follow the one held, or a number outside 1 to 8, changes nothing.
void 法宝_更新领取任务(net::ConnectionId 连接, std::int32_t 步);

// The step of the record held: 1 to 8, 0 when none is held.
std::int32_t 法宝任务步(net::ConnectionId 连接);

// A0 25: the jewellery (kinds 4, 5 and 6) of bag slots 41 to 165 by unique id, in the bag
// document's order, for the player to choose one to hand in. "道友没有装备可以提交了!" for
// an empty bag, "道友没有首饰可以提交了!" when none of its items is jewellery there.
void 提交首饰封包(net::ConnectionId 连接);

// F908 20024, the hand-in: a text of the chosen piece's unique id. At step 2 a piece of
// jewellery of level 70 or more from slots 41 to 165 loses one unit and the count of
// "提交" goes on; the second piece gives step 3 in the same request. Below level 70, or
// an id of no item: "#Y提交的等级不是我需要的". Any other request changes nothing.
void 读删首饰(net::ConnectionId 连接, 封包读取类& 读取);

// "【法宝任务】-助人灵气" at step 8 while the day's chain is open: the infusion bar (A0 15,
// three seconds) and a one-shot timer ({法宝注灵, character id}) that starts the last
// fight. Pressed again while the timer is armed, or at any other step, it does nothing.
void 法宝注灵封包(net::ConnectionId 连接);

// The timer's end: the timer goes, and the fight "【法宝任务】-仙魄" starts when the
// connection still plays the character it was armed for and that one stands at step 8.
void 注灵完成战斗(net::ConnectionId 连接, std::int32_t 角色ID);
