// Feeding a carried pet intimacy and experience pills, and releasing a pet. Intimacy
// comes from 超级神兽丹, 2,000 a pill, bought for 108 元宝 each (D2DE) or taken from the
// bag (D1CA); experience from 宠物经验丹, 100,000 a pill (A09D). Both stop at
// 2,000,000,000.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// D2DE: position (byte), count (int32), currency (byte: 0 金元宝, any other 银元宝). A count
// below 1, a position without a named pet, or a balance below the price answers nothing.
void 宠物_一键亲密(net::ConnectionId 连接, 封包读取类& 读取);

// D1CA: position (byte), count (int16), mode (byte: 1 also extends the pet's 限制 by ten
// days a pill, at most to 60 days ahead). Bound pills count; too few answer nothing.
void 宠物_喂养亲密(net::ConnectionId 连接, 封包读取类& 读取);

// A09D: position (byte), count (int16), an unused int16. The pet levels while its
// experience passes half the table value of its level, up to 115 (135 once ascended)
// and never past its owner's level + 15 ("宠物等级与角色等级相差过大"); the rest stays as
// experience. "取出宠物信息失败!!" for a position without a readable pet, which uses no
// pill.
void 宠物_喂养经验(net::ConnectionId 连接, 封包读取类& 读取);

// 1086: pet ID (int32). The pet leaves the character for good, unless it fights or is
// ridden.
void 宠物_丢弃宠物(net::ConnectionId 连接, 封包读取类& 读取);
