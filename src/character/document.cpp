#include "character/document.h"

#include "character/document_views.h"

#include <algorithm>
#include <optional>
#include <string>

#include "character/save_cycle.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"

namespace {

constexpr std::string_view kDocumentSuffix = "角色";

}  // namespace

// Never destroyed: jobs still running while the process exits may use them.
character::DocumentCache& 文档缓存() {
  static auto* cache = new character::DocumentCache;
  return *cache;
}

core::CacheClient& 怪物缓存() {
  static auto* cache = new core::CacheClient;
  return *cache;
}

std::string 角色文档键(std::int32_t id) { return std::to_string(id) + std::string(kDocumentSuffix); }

namespace {

const std::shared_ptr<const 角色文档>& 空文档() {
  static const auto* empty = new std::shared_ptr<const 角色文档>(std::make_shared<const 角色文档>());
  return *empty;
}

}  // namespace

std::shared_ptr<const 角色文档> 看角色(std::int32_t id) {
  TRACE_ROUTINE("取角色");
  // A cached text that does not parse gives an empty document; the row is not consulted
  // then, because the cached entry is the newer one.
  character::DocumentRead cached = 文档缓存().read_document(角色文档键(id));
  if (cached.found()) return cached.document ? std::move(cached.document) : 空文档();
  // A read that failed (logged by the cache client) is no absent key: the cache may hold
  // a newer document than the row. For a character in the game the request fails, with
  // the empty document on which every feature refuses, rather than carry the row's older
  // values back into the game and through 置角色.
  const bool in_game = 客户表().ID取客户(id) != 0;
  if (cached.failed() && in_game) return 空文档();
  auto document = std::make_shared<角色文档>();
  if (std::optional<std::string> kept = 待写文本(id, kDocumentSuffix)) {
    document->parse(*kept);
    return document;
  }
  std::optional<core::AllowSqlOnLogic> lost;
  if (in_game) lost.emplace(core::SqlOnLogic::lost_document_in_game);
  core::DbResult row = 游戏库连接池().run(core::GameSql::select_character_document, {id});
  if (row.has_row()) document->parse(row.text(0, std::size_t{0}));
  return document;
}

角色文档 取角色(std::int32_t id) { return *看角色(id); }

角色文档 工作线程取角色(std::int32_t id) {
  character::DocumentRead cached = 文档缓存().read_document(角色文档键(id));
  if (cached.found()) return cached.document ? *cached.document : 角色文档{};
  if (cached.failed()) return {};
  角色文档 document;
  if (std::optional<std::string> kept = 待写文本(id, kDocumentSuffix)) {
    document.parse(*kept);
    return document;
  }
  const core::DbResult row = 游戏库连接池().run(core::GameSql::select_character_document, {id});
  if (row.has_row()) document.parse(row.text(0, std::size_t{0}));
  return document;
}

bool 置角色(const 角色文档& document) {
  TRACE_ROUTINE("置角色");
  // A document without "ID" (what a failed read gives) belongs to no character: no key
  // and no row is named by it.
  if (!document.has("ID")) return false;
  const std::string id_text = document.text("ID");
  const std::int32_t id = document.integer("ID");
  const std::string key = id_text + std::string(kDocumentSuffix);
  // Replace stores only over an existing entry, in one step: a character whose entry the
  // save cycle has just removed is written to its row instead of getting a stray entry.
  // Only what is not held needs its text here; a held document is written behind.
  std::string json;
  core::CacheWrite cached;
  if (文档缓存().held(id)) {
    cached = 文档缓存().replace_document(key, document);
  } else {
    json = document.dump();
    cached = 文档缓存().replace(key, json);
  }
  if (cached.stored()) return true;
  // Only the cache's answer that the key is absent lets the row be written: after a
  // failed request the cache may still hold a newer document than this one.
  if (cached.failed() || !document.has("名字")) return false;
  if (json.empty()) json = document.dump();
  if (交给待写(id, kDocumentSuffix, json)) return true;
  std::optional<core::AllowSqlOnLogic> lost;
  if (core::on_logic_executor() && 客户表().ID取客户(id) != 0) lost.emplace(core::SqlOnLogic::lost_document_in_game);
  core::DbResult row = 游戏库连接池().run(core::GameSql::update_character_document, {json, id_text});
  if (!row.ok) 输出系统日志("角色写入失败:" + id_text + " " + row.error);
  return row.ok;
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

namespace {

// The several documents as the cache gives them: held ones as their snapshots, the
// others in one request as text.
std::vector<character::DocumentRead> 读多个角色(std::span<const std::int32_t> ids) {
  std::vector<std::string> keys;
  keys.reserve(ids.size());
  for (std::int32_t id : ids) keys.push_back(角色文档键(id));
  return 文档缓存().read_documents(keys);
}

}  // namespace

std::vector<角色文档> 取多个角色(std::span<const std::int32_t> ids) {
  TRACE_ROUTINE("取多个角色");
  std::vector<character::DocumentRead> reads = 读多个角色(ids);
  std::vector<角色文档> documents(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const character::DocumentRead& r = reads[i];
    // A cached text that does not parse stays an empty document, as 取角色 leaves it.
    if (!r.found()) {
      documents[i] = 取角色(ids[i]);
    } else if (r.document) {
      documents[i] = *r.document;
    } else if (r.text) {
      documents[i].parse(*r.text);
    }
  }
  return documents;
}

std::vector<std::shared_ptr<const 角色文档>> 看多个角色(std::span<const std::int32_t> ids) {
  TRACE_ROUTINE("看多个角色");
  std::vector<character::DocumentRead> reads = 读多个角色(ids);
  std::vector<std::shared_ptr<const 角色文档>> documents(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    character::DocumentRead& r = reads[i];
    if (!r.found()) {
      documents[i] = 看角色(ids[i]);
    } else if (r.document) {
      documents[i] = std::move(r.document);
    } else {
      auto parsed = std::make_shared<角色文档>();
      if (r.text) parsed->parse(*r.text);
      documents[i] = std::move(parsed);
    }
  }
  return documents;
}

bool 置角色整数(const 角色文档& 文档, std::span<const 整数成员> 值) {
  const auto 已是 = [&](const 整数成员& 项) {
    const boost::json::value* v = 文档.find(项.first);
    if (v == nullptr) return false;
    if (v->is_int64()) return v->get_int64() == 项.second;
    return v->is_uint64() && 项.second >= 0 && v->get_uint64() == static_cast<std::uint64_t>(项.second);
  };
  if (std::all_of(值.begin(), 值.end(), 已是)) return true;
  角色文档 改后 = 文档;
  for (const auto& [键, 数] : 值) 改后.set_int(键, 数);
  return 置角色(改后);
}
