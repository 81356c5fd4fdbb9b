#include "character/document.h"

#include <string>

#include "core/db_pool.h"
#include "core/text_helpers.h"
#include "core/trace.h"

namespace {

constexpr std::string_view kDocumentSuffix = "角色";

}  // namespace

// Never destroyed: jobs still running while the process exits may use them.
core::CacheClient& 文档缓存() {
  static auto* cache = new core::CacheClient;
  return *cache;
}

core::CacheClient& 怪物缓存() {
  static auto* cache = new core::CacheClient;
  return *cache;
}

std::string 角色文档键(std::int32_t id) { return std::to_string(id) + std::string(kDocumentSuffix); }

角色文档 取角色(std::int32_t id) {
  TRACE_ROUTINE("取角色");
  角色文档 document;
  // A cached text that does not parse gives an empty document; the row is not consulted
  // then, because the cached entry is the newer one.
  if (std::optional<std::string> cached = 文档缓存().get(角色文档键(id))) {
    document.parse(*cached);
    return document;
  }
  core::DbResult row = 游戏库连接池().run(core::GameSql::select_character_document, {id});
  if (row.has_row()) document.parse(row.text(0, std::size_t{0}));
  return document;
}

void 置角色(const 角色文档& document) {
  TRACE_ROUTINE("置角色");
  std::string id_text = document.text("ID");
  std::string json = document.dump();
  // Replace stores only over an existing entry, in one step: a character whose entry the
  // save cycle has just removed is written to its row instead of getting a stray entry.
  if (文档缓存().replace(id_text + std::string(kDocumentSuffix), json)) return;
  if (!document.has("ID") || !document.has("名字")) return;
  游戏库连接池().run(core::GameSql::update_character_document, {json, id_text});
}

bool MySQL_取角色(std::int32_t id, 角色文档& document) {
  TRACE_ROUTINE("MySQL_取角色");
  core::DbResult row = 游戏库连接池().run(core::GameSql::select_character_row, {id});
  return document.parse(row.text(0, "角色"));
}

bool Mysql_置角色(const 角色文档& document) {
  TRACE_ROUTINE("Mysql_置角色");
  return 游戏库连接池()
      .run(core::GameSql::update_character_document, {document.dump(), document.text("ID")})
      .ok;
}

std::int32_t 名字取ID(std::string_view 名字) {
  TRACE_ROUTINE("名字取ID");
  if (名字.empty()) return 0;
  const core::DbResult 结果 = 游戏库连接池().run(core::GameSql::select_character_id_by_name, {名字});
  return 结果.has_row() ? core::text_to_int32(结果.text(0, 0)) : 0;
}
