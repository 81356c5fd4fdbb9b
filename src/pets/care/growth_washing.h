// Growth washing: a pet's five base growths re-rolled in two steps. 超级归元露 on the pet
// (204E "refine" or "reset") rolls five pending values, 洗气血 … 洗法攻, each within ten
// below the gap between the growth and its maximum in "宠物配置"; accepting them (8004)
// adds them to the growths and removes them. "refresh", the innate-skill wash, always
// fails. The client tells which by A0 1F: 1 after "refine" and "refresh", 0 after
// "reset" and an accepted replacement.
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "pets/care/feeding_request.h"

namespace pets {

// "refine" or "reset" with 超级归元露 in the slot ("reset" also makes the pet of kind 2);
// any other item does nothing.
void 用归元露(喂养请求& 请求);
// "refresh": uses a 超级归元露 lying in the slot, and reports failure whatever lies there.
void 洗天生技能(喂养请求& 请求);

}  // namespace pets

// A01A: pet ID (int32), text8. "preview" is answered A0 1B with the ID and a zero byte;
// any other text gets nothing.
void 宠物_刷新洗练(net::ConnectionId 连接, 封包读取类& 读取);

// 8004: position (byte), decision (byte). Decision 1 adds the pending values of the pet
// there (0 for one missing) to its growths and removes them; any other leaves them.
void 宠物_替换成长(net::ConnectionId 连接, 封包读取类& 读取);
