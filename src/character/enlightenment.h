// 悟道, enlightenment: ten layers of ten stages. A breakthrough spends 悟道灵气 (the
// balance 获得阴德 pays in; the tips call it 悟道之魂) at the price of the stage the
// character stands on (取悟道消耗, character/growth.h) and adds a lasting bonus to one
// combat value: the new stage's entry of "/data/悟道.json" names the value and its
// bonus per layer, multiplied by the layer. A fresh character stands on layer 0 (counted
// as 1), stage 0; stage 10 of a layer below 10 leads to stage 1 of the next; layer 10,
// stage 10 is the end.
#pragma once

#include <cstdint>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// Handler of 5300: the 悟道 track, the attribute panel (53 01), then the 内丹 panel (which
// also gives a character its starting 内丹 keys).
void 角色_初始悟道(net::ConnectionId 连接);

// Handler of 5302 (the payload is not read): one breakthrough, behind the one-second
// guard; the track, the attribute panel and the bonus panel follow. The end of the track
// gets "你的悟道属性已达到巅峰!无法再次突破", too little 灵气 "悟道之魂不足以突破!";
// neither stores anything.
void 角色_增加悟道(net::ConnectionId 连接, 封包读取类& 读取);

// Adds the bonus of the stage to the document: "//<stage>.name" of the stage table
// ("phy_power", "mag_power", "max_life", "def" or "speed") picks the key, layer ×
// "//<stage>.int" is added, truncated toward zero. Any other name adds nothing.
void 计算悟道属性(std::int32_t 层数, std::int32_t 阶段, 角色文档& 文档);

// Appends the panel update FF F7 with four fields: the layer (0 sent as 1), the stage,
// the 灵气 and the price of the next breakthrough from there.
void 快速_悟道层数(发送缓冲& 缓冲, std::int32_t 角色ID, std::int32_t 层数, std::int32_t 阶段,
                std::int32_t 灵气);
