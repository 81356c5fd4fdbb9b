#include "social/teams/name_lookup.h"

#include "character/document.h"
#include "core/db_pool.h"
#include "core/trace.h"
#include "session/client_table.h"

bool MySQL名字取ID(std::string_view 名字, std::int32_t& 角色ID) {
  TRACE_ROUTINE("MySQL名字取ID");
  角色ID = 名字取ID(名字);
  return 角色ID != 0;
}

std::string ID取名字(std::int32_t 角色ID) {
  TRACE_ROUTINE("ID取名字");
  // A character in the game answers from its document, which a rename changes first.
  if (客户表().ID取客户(角色ID) != 0) return 取角色(角色ID).text("名字");
  if (const std::optional<std::string> 缓存 = 文档缓存().get(角色文档键(角色ID))) {
    return 角色文档::from_text(*缓存).text("名字");
  }
  const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_character_name, {角色ID});
  return 行.text(0, "name");
}
