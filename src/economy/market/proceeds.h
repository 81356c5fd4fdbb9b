// Proceeds a collection took off its rows but could not fit under a cap at the settle: they
// wait in a key of the 角色 document and go back into table 集市 as one sold row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "net/connection_id.h"

namespace economy {

// Puts 数额 of what the 角色 key 待收 holds back as one sold row of 类型 (the stall's or
// the treasure house's), taken out of that key by a trade: the row and the take land
// together or not at all. A key the take leaves at 0 is removed; 然后 (the page of the
// market) runs last, whatever the outcome. Logic executor.
void 放回已售(net::ConnectionId 连接, std::int32_t gid, const std::string& 待收, std::int32_t 类型, std::int64_t 数额,
              std::function<void(net::ConnectionId)> 然后);

}  // namespace economy
