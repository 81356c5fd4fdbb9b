// What using some items does beyond the bag slot: the daily limit of the two bonus books,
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

// One more death exemption for the connection's character: the task "天神庇佑" in its task
// store, created with 免死次数 1 or raised by one, its window text showing the count. The
// battle settlement spends the count. Nothing happens when the task store is not cached.
void 天神庇佑(net::ConnectionId 连接);

// Uses one custom boost item of the kind ("经验", "道行", "阴德", "转生", "积分"): one unit of
// the name configured in "自定义增益道具" leaves the bag (unbound first, from any slot) and
// the configured amount is granted. "道具不足" when the bag holds none; any other kind, or
// a kind whose grant the server does not have yet, does nothing and takes nothing.
void 自定义增益道具(net::ConnectionId 连接, std::string_view 种类);

// The attack skill book: the school's attack skill (15, 65, 114, 165, 214 for schools 1 to
// 5) through 人物技能秒10 with book kind 1, which checks the level and takes the book. A
// school outside 1 to 5 does nothing.
void 门派攻击技能_授予(net::ConnectionId 连接);

// A copy of the document of the connection's character (empty when none is bound).
角色文档 客户取角色2(net::ConnectionId 连接);
