// The steward, a virtual NPC (888888) that stands on no map: its pages are service menus
// sent under its id, so every option picked on them comes back through the option
// dispatch to 理财VIP管家. It sells 阴德 income plans and large sums of coins for 金元宝,
// pays the daily finance and VIP claims, and switches stall grinding. Logic executor.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/json_table.h"
#include "net/connection_id.h"

// The steward's id. Dialogs sent under it, its own pages and the gold-coin page of
// 活动大使, bring their options back to 理财VIP管家; the star trial's stories are its too.
inline constexpr std::int32_t k管家NPC = 888888;

// The VIP level the cumulative recharge "累计" reaches on the pages' fixed thresholds;
// below the first one the stored level stands.
std::int32_t 管家VIP等级(std::int32_t 累计, std::int32_t 存储等级);

// The level the daily VIP claim pays for, from the thresholds of "VIP系统": 0 when the
// recharge reaches none.
std::int32_t VIP领取等级(const core::JsonTable& VIP系统, std::int32_t 累计);

// Asks whether to clear the whole bag; the answer (5100) is routed by the pending record
// stored first, and the bag is cleared there.
void 问清理背包(net::ConnectionId 连接);

void 理财VIP管家(net::ConnectionId 连接, std::string_view 文本);
// The gold-coin page ("金币系统"), whose buttons buy coins here.
void 金币系统页(net::ConnectionId 连接);
bool 理财系统开通(net::ConnectionId 连接, std::int32_t 档次);
bool 理财系统领取(net::ConnectionId 连接, std::int32_t& 数额);
bool VIP系统领取(net::ConnectionId 连接, std::int32_t& 数额);
void 查询积分值(net::ConnectionId 连接);
