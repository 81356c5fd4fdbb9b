// Strengthening a pet's physical ("phy") or magic ("mag") attack: up to twelve times, and
// no more than the pet's number in "强化配置". Each attempt adds progress by the count
// reached (取强化百分比, in hundredths of a percent); at 10,000, or by a 1 % chance, it
// succeeds: the count rises, the attack's 强化 bonus grows by (growth + 10) × 0.08 and the
// progress starts again. An attempt costs one 宠物强化丹 (204E) or 216 元宝 (A01E).
#pragma once

#include <cstdint>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "pets/care/feeding_request.h"

// The progress one attempt adds at that count; 0 for a count outside 0 to 11.
std::int32_t 取强化百分比(std::int32_t 次数);

namespace pets {

// 204E "mag" or "phy" with 宠物强化丹 in the slot, on a pet of kind 2 below its limits;
// anything else uses nothing.
void 用强化丹(喂养请求& 请求);

}  // namespace pets

// A01E: pet ID (int32), an unused int16, the kind ("mag" or "phy", text8) and the payment
// (text8: empty pays 银元宝 when there are 216 of them, else 金元宝; any text pays 金元宝
// only). Only a pet of the character, of kind 2, below its limits, is charged for;
// "元宝不足" when the balance falls short.
void 宠物_自动强化(net::ConnectionId 连接, 封包读取类& 读取);
