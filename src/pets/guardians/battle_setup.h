// A character's guardians at enter game, and the three requests that prepare them for
// battle: the attack or support mode (F908 8), fighting or withdrawing one (10FB) and
// exchanging two (F908 30010). The battle's line-up takes the guardians whose 参战 is
// exactly 1, in document order, with their 攻辅; the places (站位) are the client's
// order of the fighting guardians.
#pragma once

#include <cstdint>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// Every guardian with its skills, in one batch; nothing without guardians.
void 初始化守护(net::ConnectionId 连接, std::int32_t 角色ID);

// F908 8: the guardian's ID, then the mode, each as decimal text (text8). The mode is
// stored as sent and the guardian shown again.
void 守护_攻击辅助(net::ConnectionId 连接, 封包读取类& 读取);

// 10FB: the guardian's ID (int32), then 1 to set it fighting at place 5 or 0 to withdraw
// it; the other fighting guardians are numbered 1, 2, 3 … in document order. Answers an
// update per guardian changed, then the fighting list.
void 守护_守护参战(net::ConnectionId 连接, 封包读取类& 读取);

// F908 30010: guardian IDs A and B as decimal text (text8 each). A takes B's place in
// the fight, or the two swap places; B given as 0 sets A fighting as 10FB does.
void 守护_替换参战(net::ConnectionId 连接, 封包读取类& 读取);

// One guardian's fighting state as a partial list entry (2E F0): 参战, and the place,
// shown as 0 for a guardian that does not fight.
void 守护设置(std::int32_t 守护ID, std::int32_t 参战, std::int32_t 站位, 发送缓冲& 缓冲);
