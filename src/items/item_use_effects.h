// What using some items does beyond the bag slot: the daily limit of the two bonus books,
// the 道武 book's grant,
// the death exemption, the operator's custom boost items and the school's attack skill
// book. The use-item request (items/item_use.h) calls these; each runs on the logic
// executor, reads the character's documents, changes its copies and writes them back.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/document.h"
#include "net/connection_id.h"

// One more use today of a bonus book: kind "经验" counts 经验心经用量, "道行" 道武心经用量.
// At most 4 uses of each a day; the fifth is refused with the book's tip ("你今日使用#R经验心经#n
// 已上限，无法再次使用") and answers false. An allowed use writes the raised counter and
// answers true. Any other kind answers false and sends nothing.
bool 使用心得(net::ConnectionId 连接, std::string_view 种类);

// A 道武心得 book's value: target "角色" adds 道行 scaled by the character's level and 道行
// (道行削减) to 道行 (at most 2,000,000,000) and to the day's and month's statistics, with
// the panel field 001403 and the tip "你获得了#R<gain>#n天道行"; target "宠物" adds 武学 the
// same way, scaled by that pet's level and 武学, to the pet of that id, with the tip "你的#R
// <name>#n获得了#R<gain>点武学". A pet id that names no pet, or any other target, grants and
// sends nothing.
void 获得道武心得(net::ConnectionId 连接, std::int32_t 数值, std::string_view 目标, std::int32_t 宠物ID = 0);

// One more death exemption for the connection's character: the task "天神庇佑" in its task
// store, created with 免死次数 1 or raised by one, its window text showing the count. The
// battle settlement spends the count. Nothing happens when the task store is not cached.
void 天神庇佑(net::ConnectionId 连接);

// Uses one custom boost item of the kind ("经验", "道行", "阴德", "转生", "积分"): one unit of
// the name configured in "自定义增益道具" leaves the bag (unbound first, from any slot) and
// the configured amount is granted. "道具不足" when the bag holds none; any other kind does
// nothing and takes nothing.
void 自定义增益道具(net::ConnectionId 连接, std::string_view 种类);

// The checks that come before a pet is given, so that nothing is spent on a pet that
// cannot come: the name is a key of "宠物配置" (never the empty name), and the connection's
// character has a free carrying place ("#n宠物携带上限" when not; silent when its pet store
// is not cached).
bool 有宠物配置(std::string_view 名字);
bool 有宠物空位(net::ConnectionId 连接);

// Uses one custom pet pack (number 1 to 7 of "自定义宠物礼包"): only when its configured pet
// is in the pet configuration and a carrying place is free ("#n宠物携带上限" otherwise, and
// the pack stays). Until the pets can be granted the pack is never taken.
void 自定义宠物礼包(net::ConnectionId 连接, std::int32_t 编号);

// The attack skill book: the school's attack skill (15, 65, 114, 165, 214 for schools 1 to
// 5) through 人物技能秒10 with book kind 1, which checks the level and takes the book. A
// school outside 1 to 5 does nothing.
void 门派攻击技能_授予(net::ConnectionId 连接);

// A copy of the document of the connection's character (empty when none is bound).
角色文档 客户取角色2(net::ConnectionId 连接);
