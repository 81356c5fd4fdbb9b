#include "social/gangs/gang_members.h"

#include <unordered_map>

#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"

namespace {

// The gang of a character in the game, as its session's document holds it. An entry
// counts only for the connection it was taken on: a character that logs in again is
// read anew.
struct 在线项 {
  net::ConnectionId 连接 = 0;
  std::int32_t 帮派ID = 0;
};
std::unordered_map<std::int32_t, 在线项>& 在线帮派() {
  static auto* 表 = new std::unordered_map<std::int32_t, 在线项>;
  return *表;
}

// Brings the table in step with the sessions: characters not known on their connection are
// read in one request to the cache, and characters gone from the game are dropped.
void 刷新在线帮派() {
  auto& 表 = 在线帮派();
  const 客户类::ID表类& 在线 = 客户表().ID表();
  std::vector<std::int32_t> 未知;
  std::vector<net::ConnectionId> 未知连接;
  for (const auto& [角色ID, 连接] : 在线) {
    if (连接 == 0) continue;
    const auto 项 = 表.find(角色ID);
    if (项 != 表.end() && 项->second.连接 == 连接) continue;
    未知.push_back(角色ID);
    未知连接.push_back(连接);
  }
  if (!未知.empty()) {
    const std::vector<角色文档> 文档 = 取多个角色(未知);
    for (std::size_t i = 0; i < 未知.size(); ++i) {
      // A document that could not be read is asked for again next time.
      if (文档[i].integer("ID") != 未知[i]) {
        表.erase(未知[i]);
        continue;
      }
      表[未知[i]] = 在线项{未知连接[i], 文档[i].integer("帮派ID")};
    }
  }
  if (表.size() > 在线.size()) {
    std::erase_if(表, [&](const auto& 项) {
      const auto 会话 = 在线.find(项.first);
      return 会话 == 在线.end() || 会话->second != 项.second.连接;
    });
  }
}

}  // namespace

std::vector<存档帮派成员> 读存档帮派成员(bool* 成功) {
  TRACE_ROUTINE("读存档帮派成员");
  const core::DbResult 结果 = 游戏库连接池().run(core::GameSql::select_stored_gang_members);
  if (成功 != nullptr) *成功 = 结果.ok;
  std::vector<存档帮派成员> 成员;
  if (!结果.ok) return 成员;
  成员.reserve(结果.rows.size());
  for (std::size_t 行 = 0; 行 < 结果.rows.size(); ++行) {
    const std::int32_t 帮派ID = core::text_to_int32(结果.text(行, 1));
    if (帮派ID == 0) continue;
    成员.push_back({core::text_to_int32(结果.text(行, 0)), 帮派ID});
  }
  return 成员;
}

bool 帮派_置角色(const 角色文档& 文档) {
  const bool 写入 = 置角色(文档);
  const std::int32_t 角色ID = 文档.integer("ID");
  if (const net::ConnectionId 连接 = 客户表().ID取客户(角色ID); 连接 != 0) {
    在线帮派()[角色ID] = 在线项{连接, 文档.integer("帮派ID")};
  }
  return 写入;
}

void 帮派_进入游戏(net::ConnectionId 连接, const 角色文档& 文档) {
  在线帮派()[文档.integer("ID")] = 在线项{连接, 文档.integer("帮派ID")};
}

std::vector<在线帮派成员> 取在线帮派成员(std::int32_t SQLID) {
  std::vector<在线帮派成员> 成员;
  if (SQLID == 0) return 成员;
  刷新在线帮派();
  const auto& 表 = 在线帮派();
  for (const auto& [角色ID, 连接] : 客户表().ID表()) {
    const auto 项 = 表.find(角色ID);
    if (项 != 表.end() && 项->second.连接 == 连接 && 项->second.帮派ID == SQLID) 成员.push_back({角色ID, 连接});
  }
  return 成员;
}

std::vector<std::int32_t> 取帮派成员(std::int32_t SQLID, std::span<const 存档帮派成员> 存档) {
  std::vector<std::int32_t> 成员;
  if (SQLID == 0) return 成员;
  for (const 在线帮派成员& 员 : 取在线帮派成员(SQLID)) 成员.push_back(员.角色ID);
  for (const 存档帮派成员& 员 : 存档) {
    // A character in the game answers for itself above, whatever its row says.
    if (员.帮派ID == SQLID && 客户表().ID取客户(员.角色ID) == 0) 成员.push_back(员.角色ID);
  }
  return 成员;
}

std::int32_t 取帮派人数(std::int32_t SQLID, std::span<const 存档帮派成员> 存档) {
  TRACE_ROUTINE("取帮派人数");
  return static_cast<std::int32_t>(取帮派成员(SQLID, 存档).size());
}

void 群发_帮派(const 发送缓冲& 缓冲, std::int32_t SQLID) {
  TRACE_ROUTINE("群发_帮派");
  std::vector<net::ConnectionId> 连接;
  for (const 在线帮派成员& 员 : 取在线帮派成员(SQLID)) 连接.push_back(员.连接);
  if (!连接.empty()) 服务_Send_多(连接, 缓冲);
}
