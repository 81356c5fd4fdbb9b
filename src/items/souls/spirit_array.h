// The spirit array (附灵阵) of a character: a stage (阶数 1 to 5) and a level within it
// (附灵等级 1 to 10) that 铸灵石 feed, four true spirits (青龙, 白虎, 朱雀, 玄武) that
// 真灵精粹 raise, and attachments of one spirit to the character or to one of its pets.
// Everything lives in the character document: the object "附灵结构" (阶数, 附灵等级, the
// check code 灵阵等级, 激活, the four spirit levels, 附身: uid -> {类型, uid, 灵}) and the
// top-level keys 灵阵经验, 附灵 (the spirit attached to the character, 0 for none) and
// the array and spirit bonuses 附灵附加* and 真灵附加*, which the bonus panel, the chat
// card and the battle line-ups read.
//
// Every request of the array shares the one-second guard of 喊话过快 and answers its own
// connection only. Logic executor only.
#pragma once

#include <cstdint>

#include "character/document.h"
#include "net/connection_id.h"

class 封包读取类;

// The last stage of an array.
inline constexpr std::int32_t k灵阵顶阶 = 5;

// The check code of a level: the table of the 阶数 (0 to 5) at 附灵等级 (from 1; 阶数 0
// has one code for all); 0 outside the tables.
std::int32_t 校对附灵等级(std::int32_t 阶数, std::int32_t 附灵等级);
// The one-byte display code of an activation state: its own code for 1 to 5, the
// activation code for anything else.
std::int32_t 取附灵阶数(std::int32_t 激活);
// The experience that leaves level index n = (阶数 - 1) x 10 + 附灵等级: maxExp of the
// (n + 1)-th element of SpiritInfoCfg; 99999999 when absent or not positive.
std::int32_t 取灵阵满经验(std::int32_t 级);

// D3 6D to the connection: the experience (masked) and the first 铸灵石 stack as the
// cache holds them now, everything else from the structure given.
void 组附灵包(net::ConnectionId 连接, const 配置表& 结构);

// The character's array bonuses for 阶数 k (0 counts as 1) and 附灵等级 L: 物伤 11kL,
// 法伤 6kL, 速度 2kL, 防御 22kL. Changes only the document given.
void 写灵阵加成(角色文档& 文档, std::int32_t 阶数, std::int32_t 附灵等级);

// D3 74: activation. An array never activated (激活 0) or still waiting for its first
// panel action (激活 the activation code) starts again empty; then every value is brought
// to at least 1 and the panel sent, also for a full array.
void 附灵激活(net::ConnectionId 连接, 封包读取类& 读取);
// D3 6C, an action byte; only 0 is known: the panel. Right after an activation it also
// computes the array bonuses. A full array changes and sends nothing.
void 操作附灵(net::ConnectionId 连接, 封包读取类& 读取);
// D3 70: feeds one 铸灵石 for 200 experience; at the level's threshold the level rises
// (experience back to 0) and the bonuses follow.
void 附灵升级(net::ConnectionId 连接, 封包读取类& 读取);
