// Spending attribute and 相性 points in the client's allocation panel: the totals the
// panel starts from (D0B4), a preview of a tentative allocation (3802, answered 3801) and
// the confirmation (203E). Previews and confirmations serve the character and the pets
// it carries (attributes only: pets have no 相性). Taking points away is a paid
// re-allocation from the character's 金元宝; the points come back to the free pool at the
// next computation, the ingots never. Logic executor only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "character/pet_store.h"
#include "core/json_table.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

// The attributes and the elements in the order they always travel on the wire.
inline constexpr std::array<std::string_view, 4> k属性键 = {"体质", "灵力", "力量", "敏捷"};
inline constexpr std::array<std::string_view, 5> k相性键 = {"金", "木", "水", "火", "土"};

// Points per attribute, in the order of k属性键.
using 属性点数 = std::array<std::int64_t, 4>;

// What the preview reports: each derived value after the change minus before it.
struct 加点差值 {
  std::int32_t 最大气血 = 0;
  std::int32_t 最大法力 = 0;
  std::int32_t 物伤 = 0;
  std::int32_t 法伤 = 0;
  std::int32_t 速度 = 0;
  std::int32_t 防御 = 0;
};

// D0B4: the four attribute totals (allocated + 附加) of a character in the game; any
// other id is answered with zeros.
void 颠倒(net::ConnectionId 连接, 封包读取类& 读取);
// 3802: what a tentative allocation would do to the derived values; stores nothing.
void 角色_加点模拟(net::ConnectionId 连接, 封包读取类& 读取);
// Sends 3801 with the differences; 目标 is 0 for the character or the pet's ID.
void 加点增益(net::ConnectionId 连接, const 加点差值& 差值, std::int32_t 目标);
// 203E: applies an allocation, charging for the points it takes away.
void 角色_加点确定(net::ConnectionId 连接, 封包读取类& 读取);

// Puts points into a pet's four attributes and recomputes the pet (refilled). The caller
// stores the record.
void 宠物加点(宠物记录& 宠物, const 属性点数& 点数);
