// The answers to confirm boxes. A feature that asks a yes/no question leaves a pending
// 确定记录 in the player's slot; the answer (5100, one text8 holding a decimal number,
// 1 for yes) takes that record out, whatever its key, and the record's key alone picks
// the action. The label the box showed plays no part: a client cannot answer a question
// it was not asked. An answer with nothing pending, or with a key no route knows, does
// nothing and gets no reply.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "session/client_slot.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

// One key's action: the answering connection, the answer's number and the record that
// was pending (its numbers are the asking feature's). The action checks the answer.
using 确定动作 = void (*)(net::ConnectionId 连接, std::int32_t 答案, const 确定记录& 确定);

struct 确定路由 {
  std::string_view 键;
  确定动作 动作;
};

// The routes in the order they are tried; the first equal key decides. Tests swap an
// action for a recording one where the real one still waits on another subsystem.
std::array<确定路由, 10>& 确定路由表();

// Handler of 5100.
void 简单_客户确定(net::ConnectionId 连接, 封包读取类& 读取);

// Empties bag slots 41-165 of the connection's character (the empty slots and the tip
// "背包已清理!" go to the player) and saves the bag. The flag changes nothing.
void 清理背包(net::ConnectionId 连接, std::int32_t 标志);
