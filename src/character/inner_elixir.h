// 内丹, the inner elixir: a track of layers of five stages each. A breakthrough spends
// 10,000 内丹精气 (gathered elsewhere) and moves one stage on, after stage 5 to stage 1 of
// the next layer; each one is worth 1 相性 point and 5 attribute points, which 计算角色
// counts from the layer and stage. The track has no top: the panel shows layer 5,
// stage 5 as complete, yet breakthroughs go on past it.
#pragma once

#include "character/document.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// Handler of B3D9 and B181 (the payload is not read): one breakthrough, behind the
// one-second guard. Too little 精气 gets "内丹精气不足，无法突破内丹" and nothing is stored.
void 内丹升级(net::ConnectionId 连接, 封包读取类& 读取);

// Writes the starting values of the 内丹 keys the document lacks ("现有内丹精气点" 0,
// "内丹属性点" 0, "内丹相性点" 0, "内丹介数" 2, "内丹层数" 1), stores the document (also
// when it lacked nothing) and appends the 内丹 panel B180: complete flag, the layer and
// stage of the next breakthrough (the current ones when complete) and its 5 attribute
// and 1 相性 points (0 and 0 when complete).
void 初始化内丹(角色文档& 文档, 发送缓冲& 缓冲);
