/*
 * Gives skill records by ID from the character's cached document. Callers open the store first;
 * 置技能 changes only document_, so 保存 must follow it.
 */
#include "character/skill_store.h"

#include <string>

#include "core/trace.h"

bool 技能类::打开(std::int32_t 角色ID) {
  TRACE_ROUTINE("技能类.打开");
  return open_cached(角色ID, "技能");
}

bool 技能类::保存() {
  TRACE_ROUTINE("技能类.保存");
  return save_cached();
}

技能文档 技能类::取所有() const { return document_; }

技能记录 技能类::取技能(std::int32_t 技能ID, bool& 存在) const {
  std::string 键 = std::to_string(技能ID);
  存在 = character::has_member(document_, 键);
  return character::member_of(document_, 键);
}

void 技能类::置技能(const 技能记录& 记录) { character::put_member(document_, 记录.text("ID"), 记录); }
