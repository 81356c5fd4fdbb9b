// The mystery eggs of the welfare panel: eight a day, egg k due after k × 300 seconds
// online on this connection; smashing one pays experience, 道行 or 潜能 and may let a
// 战神 loose. What each egg paid lives in the column 砸蛋 of table 角色 (read and written
// on the worker pool), the count of the day in the document's "砸蛋次数"; the daily
// reset clears both.
#pragma once

#include <cstdint>
#include <string>

#include "core/db_claim.h"
#include "core/json_table.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

namespace economy {

// A207 and F908 40011: the page (A208).
void 福利_打开神秘(net::ConnectionId 连接, 封包读取类& 读取);
// A209: one egg (1..8), or every egg that is due (0).
void 福利_神秘砸蛋(net::ConnectionId 连接, 封包读取类& 读取);

struct 砸蛋奖励 {
  std::string 种类;  // "经验", "道行" or "潜能"
  std::int32_t 数额 = 0;
  std::int32_t 倍数 = 0;
};
// The draw of one egg, in the order the game draws: kind, multiplier, base, extra.
砸蛋奖励 取随机奖励();
// The A20A effect of a smashed egg, as a finished packet.
字节集 取砸蛋特效(std::int32_t 蛋, const std::string& 种类, std::int32_t 倍数);

// On a worker: the column 砸蛋 as its text (文本) and parsed (empty or invalid: empty).
core::JsonTable ID取砸蛋(std::int32_t 角色ID, std::string* 文本 = nullptr);
// On a worker: writes the record while the column still holds 原文本 (a claim: an answer
// lost on the way is found from the column).
core::ClaimOutcome ID置砸蛋(std::int32_t 角色ID, const core::JsonTable& 记录, const std::string& 原文本);
// The day's record cleared, on the worker pool (the daily reset's; logic executor).
void ID刷新砸蛋(std::int32_t 角色ID);

}  // namespace economy
