// The newbie pack page of the welfare panel: twelve packs, one for each level from 10 to
// 120 ("/data/福利/新手礼包.json", pack n under the key n × 10), each claimed once per
// character. The claims live in the column 新手 of table 角色, beside the school and sex
// that role creation wrote there; the column is read and written on the worker pool.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/db_claim.h"
#include "core/json_table.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace economy {

// F908 40014: the page (C013).
void 福利_新手礼包(net::ConnectionId 连接, 封包读取类& 读取);
// F908 40013: claims one pack (its index 0..11 as text), then sends the page again.
void 福利_领取新手(net::ConnectionId 连接, 封包读取类& 读取);

// The starting equipment's name for a level, a sex (hats, clothes), a school (weapons)
// and a kind ("武器", "帽子", "衣服", "鞋子"); empty outside the lists.
std::string 取指定备名(std::int32_t 等级, std::int32_t 性别, std::int32_t 门派, std::string_view 种类);

// On a worker: the column 新手 of the character, as its text (文本) and parsed (an empty
// or invalid text gives the empty object).
core::JsonTable ID取新手礼包(std::int32_t 角色ID, std::string* 文本 = nullptr);
// On a worker: writes the object while the column still holds 原文本 (a claim: an answer
// lost on the way is found from the column).
core::ClaimOutcome ID置新手礼包(std::int32_t 角色ID, const core::JsonTable& 礼包, const std::string& 原文本);

}  // namespace economy
