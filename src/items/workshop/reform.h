// Reform (operation 3) raises a piece's reform level (208) from 0 to 12, one level per
// success, for the workshop fee and reform stones or ingots; failures build up progress
// (198) that makes a success certain at 100 percent. The level drives the reform group
// "10" and the resonance value (group "27"). 80 06 previews the next level (or the
// evolution whites) as 80 07.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "character/bag_store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

class 封包读取类;

// "count_bind" pays count 超级灵石 (weapons) or 超级晶石 (the rest), bound ones only
// with the bind choice on; "1" or "0" pays the ingot price (10000 for weapons, else
// 5000) in 银元宝 then 金元宝 ("1") or in 金元宝 ("0"), counting as six stones. Works on
// bag and worn pieces of level 60 or more below reform level 12. A second attempt within
// a second gets A0 E7 (0) alone. Refusals ("金币不足", "元宝不足", silence) change
// nothing.
void 装备改造(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);

// The progress that many stones add at that reform level (100,000,000 is certain).
std::int32_t 取改造进度(std::int32_t 改造等级, std::int32_t 数量);

// Rewrites group "10" for the piece's reform level and re-reads a single resonance
// attribute's value at index reform level - 3 (the list's last when shorter; an index
// below 1 keeps the value).
void 取改造属性(物品文档& 物品);
// The same for reform level + 1, on a copy the preview shows.
void 取改造属性预览(物品文档& 物品);

// 23 A9 with the code and "<slot>_0".
void 取自动改造(发送缓冲& 批, std::int32_t 代码, std::int32_t 格);
// 80 07 around an item entry.
void 组合改造预览包(发送缓冲& 批, std::span<const std::uint8_t> 条目);

// 80 06: slot (u16), kind (3 reform, 15 evolution), a text; answers 80 07, changes nothing.
void 装备改造预览(net::ConnectionId 连接, 封包读取类& 读取);
