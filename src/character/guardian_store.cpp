/*
 * Works on a document held in memory: 打开 loads it, 置守护 changes only that copy, and nothing reaches
 * the cache before 保存.
 */
#include "character/guardian_store.h"

#include <string>

#include "core/trace.h"

void 守护类::打开(std::int32_t 角色ID) {
  TRACE_ROUTINE("守护类.打开");
  open_cached(角色ID, "守护");
}

bool 守护类::保存() {
  TRACE_ROUTINE("守护类.保存");
  return save_cached();
}

守护文档 守护类::取所有守护() const { return document_; }

守护记录 守护类::取守护(std::int32_t 守护ID) const { return character::member_of(document_, std::to_string(守护ID)); }

void 守护类::置守护(const 守护记录& 记录) { character::put_member(document_, 记录.text("ID"), 记录); }
