#include <string>

#include "character/document.h"
#include "character/identity.h"
#include "character/save_cycle.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/trace.h"
#include "fashion/store_memory.h"
#include "session/client_table.h"
#include "quests/confirm_box.h"

namespace {

constexpr std::string_view k删除键 = "删除角色";

void 抹去角色(std::int32_t 角色ID) {
  // The account entered the character again before its save ended: that session goes
  // the same way first, so no session plays on keys that are about to vanish.
  if (const net::ConnectionId 又上线 = 客户表().ID取客户(角色ID); 又上线 != 0) {
    客户表().踢出(又上线, [角色ID] { 存档结束后(角色ID, [角色ID] { 抹去角色(角色ID); }); });
    return;
  }
  丢弃角色存档(角色ID);
  // The appearance rows go in the same statement: no write of them may land after it.
  fashion::丢弃外观(角色ID, [角色ID] {
    core::post_worker_then_logic(
        [角色ID] {
          const core::DbResult 结果 = 游戏库连接池().run(core::GameSql::delete_character_rows, {角色ID});
          if (!结果.ok) 输出系统日志("删除角色失败:" + std::to_string(角色ID) + " " + 结果.error);
        },
        [角色ID] { 丢弃角色存档(角色ID); });
  });
}

}  // namespace

void 角色_删除角色(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("角色_删除角色");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  确定提问(连接, "删除角色后无法恢复!是否确定删除?", "", 30,
           确定记录{.参数1 = 角色ID, .参数2 = 0, .参数3 = static_cast<std::int32_t>(连接), .类型 = std::string(k删除键)});
}

void 删除角色(net::ConnectionId 连接, std::int32_t 角色ID) {
  TRACE_ROUTINE("删除角色");
  // The record names the character the session played when it asked.
  if (角色ID == 0 || 客户表().取ID(连接) != 角色ID) return;
  客户表().踢出(连接, [角色ID] { 存档结束后(角色ID, [角色ID] { 抹去角色(角色ID); }); });
}
