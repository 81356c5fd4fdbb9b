#include "support/client_table_reset.h"

#include "net/allowance.h"
#include "server/hooks.h"
#include "server/startup.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "social/teams/pending_requests.h"
#include "social/teams/team_table.h"

namespace test_support {

void fresh_client_table(std::int32_t capacity) {
  最大玩家数 = capacity;
  索引表() = 索引类{};
  客户表() = 客户类{};
  客户表().创建();
  server::挂接钩子();
  队伍表() = 队伍类{};
  队伍表().创建();
  组队申请表() = 组队申请表类{};
  // Connection ids come back in the next test's sessions: with the allowances they had.
  net::清空配额();
}

}  // namespace test_support
