// The anniversary prize pool "/墨川配置/奖池.json": its settings (chances, prices, item
// lists, the five custom pets' names) are read from the copy loaded with the game-data
// tables ("奖池"); its quotas ("奖池奖励": eight treasures, "宠物组奖励": the five pets'
// "…剩余") are live state that the draws spend.
//
// The quotas live on the logic executor: read from the file when it first serves, read
// again before a request whenever the file changed under us (an operator's edit counts
// at once), and tested, lowered and granted within one logic task, so two requests never
// spend one unit. Each change is written back whole by one writer on the worker pool, the
// newest text last; while a write of ours is on its way the file is not read again.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/json_table.h"
#include "net/connection_id.h"

namespace economy {

struct 奖池快照 {
  bool 已读 = false;       // the file was read and parsed
  core::JsonTable 文档;    // the whole file as it stands with our changes
  // A quota of "奖池奖励" or "宠物组奖励"; absent reads 0.
  std::int32_t 剩余(std::string_view 组, std::string_view 键) const;
};

// The pool as the draws see it now (logic executor only; valid until the next call).
const 奖池快照& 奖池_读取();
// Lowers one quota by one and queues the write of the whole file.
void 奖池_扣减(std::string_view 组, std::string_view 键);
// How many writes have been queued since the process started (tests).
std::uint64_t 奖池写入序号();

// The option "查询献花份额": every quota in a notice box (B0B8, key "周年献花", 60 s), the
// pets' names from the loaded copy. A missing or broken file shows zeros.
void 周年献花轮播(net::ConnectionId 连接);

}  // namespace economy
