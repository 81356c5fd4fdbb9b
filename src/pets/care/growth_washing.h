// Growth washing: a pet's five base growths re-rolled in two steps. 超级归元露 on the pet
// (204E "refine" or "reset") rolls five pending values, 洗气血 … 洗法攻, each within ten
// below the gap between the growth and its maximum in "宠物配置"; accepting them (8004)
// adds them to the growths and removes them. "refresh", the innate-skill wash, always
// fails. The client tells which by A0 1F: 1 after "refine" and "refresh", 0 after
// "reset" and an accepted replacement.
#pragma once

#include <string>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"
#include "pets/care/feeding_request.h"
#include "pets/record.h"

namespace pets {

// The pending values of a wash, written into the record: each growth's gap to its
// maximum in "宠物配置" (the row of the pet's 原名), less up to ten; a growth at its
// maximum gets 0, one above it a value that lowers it. The ghost pets' refinement rolls
// the same way.
void 洗炼(宠物记录& 宠物);
// "你的#Y<原名>#n经过洗炼，基础成长已重新生成。"
std::string 洗炼提示(const 宠物记录& 宠物);
// A0 1F with its byte, framed as the client expects it.
void 取洗炼结果(发送缓冲& 缓冲, bool 一);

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
