// 元婴, the nascent soul: a second body with a level of its own that a character of level
// 115 or more coagulates at the NPC. Its experience comes through 获得经验 while the
// character stands in its 元婴 form. Its kind ("元婴类型") is 0 without one, 1 or 2 as
// chosen at coagulation, 3 (仙, from 1) or 4 (魔, from 2) after the conversion at 元婴
// level 120, and switches 3 <-> 4 for 3 "天星石". "元婴状态" is 0 for the true body, 1
// for the form of kinds 1 and 3, 2 for that of kinds 2 and 4. From 元婴 level 120 the
// 元婴's 48 仙魔 points split between "元婴仙点" and "元婴魔点", the rest standing in
// "元婴仙魔点".
//
// The NPC's choices open client dialogs through a confirm box and leave a pending
// confirmation {0, 0, connection, key}; the answer (5100) comes back through the confirm
// router, which calls 凝结元婴 with the dialog's number.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// The NPC options: "选择元婴" (level 115: the coagulation dialog, key "选择元婴"),
// "遁入仙魔" (true body, a 元婴 of level 120: the conversion dialog, key "遁入仙魔"), and
// the 地劫 fights ("挑战地劫…" and "开启地劫"). Any other option does nothing.
void 元婴选择包(net::ConnectionId 连接, std::string_view 选项, std::int32_t NPC);

// The answer to one of the two dialogs: 转换 false for "选择元婴" (1 or 2, the kind),
// true for "遁入仙魔" (1 converts kinds 1 and 2; 3 or 4 switches kinds 3 and 4). Answer 0
// cancels; an answer the dialog does not offer for the character's kind does nothing
// either. A coagulation when a 元婴 exists costs 2 "超级女娲石" and 1 "法文手轮", the
// switch 3 "天星石", unbound units first; without them the tip says so and nothing is
// taken. A success ends with the looks and panel, A08E and 521 experience.
void 凝结元婴(net::ConnectionId 连接, std::int32_t 答案, bool 转换);

// Handler of 5051: int32 non-zero for the 元婴 form, 0 for the true body. Always answers
// "切换成功"; a character without a 元婴 stays in its true body.
void 元婴切换(net::ConnectionId 连接, 封包读取类& 读取);

// Handler of D14A: int16 仙 change, int16 魔 change (signed). At 元婴 level 120 or more a
// result within 0..48 each and in sum is stored; any other resets all three pools to
// 元婴 level − 119.
void 仙魔点(net::ConnectionId 连接, 封包读取类& 读取);
