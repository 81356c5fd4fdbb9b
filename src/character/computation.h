// The character's derived values (combat values, free points, refill) and its title
// bonuses. Everything here works on the caller's copy of the document; only
// 角色称号属性计算 writes it back.
#pragma once

#include <string_view>

#include "character/document.h"
#include "core/json_table.h"
#include "net/send_buffer.h"


// Recomputes 剩余相性, 剩余属性, 最大气血, 最大法力, 物伤, 法伤, 速度 and 防御 from the level,
// the allocated points, 内丹, mount, titles, 元婴, rebirths and the two operator attack
// coefficients, and refills 气血 and 法力 (always with the flag; only when they are 0
// without it). Over-allocated points are handed back by zeroing them. Always true.
bool 计算角色(角色文档& 文档, bool 回满);

// Sums the bonuses of the owned titles (and the star-god trial's) into the title keys of
// the document, and nothing else: for a document out of the game.
void 计算称号加成(角色文档& 文档);

// Sums the bonuses of the owned titles (and the star-god trial's) into the title keys,
// writes the document back, runs 计算角色 and sends the owner the bonus and panel packets.
// Returns those two packets as sent.
发送缓冲 角色称号属性计算(角色文档& 文档);

// Takes one title away; empties 称谓 when it was the title worn. Does not save.
void 删除称谓(角色文档& 文档, std::string_view 称号);
