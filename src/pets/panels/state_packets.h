// The three small packets that tell the client about one pet, each appended framed to
// the caller's batch (numbers big-endian):
//   10 43  ID (int32), the state (int16): 0 none, 1 fighting (参战, or 鬼宠参战 for a ghost
//          pet), 2 assisting (掠阵), 3 ridden (乘骑);
//   20 E9  ID (int32): the ride toggle, sent right after 10 43 when a mount is mounted
//          (state 3) and when it is dismounted (state 0);
//   2F ED  ID (int32), 0 (int32): the pet leaves the carried list.
#pragma once

#include <cstdint>

#include "net/send_buffer.h"

namespace pets {

enum 宠物状态 : std::int32_t {
  k无状态 = 0,
  k参战状态 = 1,
  k掠阵状态 = 2,
  k乘骑状态 = 3,
};

}  // namespace pets

void 设置_宠物参战(发送缓冲& 缓冲, std::int32_t 宠物ID, std::int32_t 状态);
void 设置_宠物乘骑(发送缓冲& 缓冲, std::int32_t 宠物ID);
void 取删除宠物(发送缓冲& 缓冲, std::int32_t 宠物ID);
