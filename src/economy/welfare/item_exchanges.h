// The operator's exchange tables, reached from NPC dialog options "道具互换<n>", "道具合宠<n>"
// and "道具招募三国<n>" (n 1 to 10): a number of one item handed in for items
// ("/墨川配置/自定义道具兑换道具.json", rows "道具互换<n>": 需要道具, 兑换比例, 所得道具,
// 所得道具数量) or for a pet ("/墨川配置/自定义道具合成宠物.json" and "/墨川配置/道具招募三国.json",
// rows "道具合宠<n>": 需要道具, 需要数量, 所得宠物, 是否秒10, 所得宠物数量 for the shout of rows
// 5 and 10). Each exchange is announced to everyone on channel 7.
//
// The cost is taken, lowest bag slot first whatever the binding, only when the reward
// can be given: its template exists and it has room (the bag for items, a carrying place
// for a pet). A row without a cost item, a cost of 0 or less, or nothing to give does
// nothing.
//
// Logic executor only.
#pragma once

#include <cstdint>

#include "net/connection_id.h"

namespace economy {

void 道具互换(net::ConnectionId 连接, std::int32_t 行号);
void 道具合宠(net::ConnectionId 连接, std::int32_t 行号);
void 道具招募三国(net::ConnectionId 连接, std::int32_t 行号);

}  // namespace economy
