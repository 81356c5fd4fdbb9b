#include "character/store.h"

#include "character/document.h"
#include "core/log.h"

namespace character {

配置表 member_of(const 配置表& document, std::string_view id) {
  const auto& members = document.root().get_object();
  auto it = members.find(id);
  if (it == members.end() || !it->value().is_object()) return 配置表();
  return 配置表(it->value());
}

bool has_member(const 配置表& document, std::string_view id) {
  return document.root().get_object().contains(id);
}

void put_member(配置表& document, std::string_view id, const 配置表& record) {
  document.root().get_object()[id] = record.root();
}

void remove_member(配置表& document, std::string_view id) {
  auto& members = document.root().get_object();
  auto it = members.find(id);
  if (it != members.end()) members.stable_erase(it);
}

void CachedStore::set_key(std::int32_t character_id, std::string_view suffix) {
  key_ = std::to_string(character_id);
  key_ += suffix;
}

bool CachedStore::open_cached(std::int32_t character_id, std::string_view suffix) {
  set_key(character_id, suffix);
  opened_ = document_.parse(文档缓存().get_text(key_));
  return opened_;
}

bool CachedStore::save_cached() const {
  if (!opened_) return false;
  const std::string text = document_.dump();
  if (文档缓存().set(key_, text)) return true;
  输出系统日志("缓存写入失败:" + key_ + " " + std::to_string(text.size()) + "字节");
  return false;
}

}  // namespace character
