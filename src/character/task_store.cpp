/*
 * Tasks are edited only in the inherited document_, one record per task name. Opening loads it
 * under the suffix "任务", putting and deleting change that copy, and 保存 hands it to the cache.
 * Changes not followed by 保存 go away with the object.
 */
#include "character/task_store.h"

#include "core/trace.h"

void 任务类::打开(std::int32_t 角色ID) {
  TRACE_ROUTINE("任务类.打开");
  open_cached(角色ID, "任务");
}

void 任务类::打开已读(std::int32_t 角色ID, const std::optional<std::string>& 文本) { open_read(角色ID, "任务", 文本); }

void 任务类::打开已读(std::int32_t 角色ID, const character::DocumentRead& 读) { open_read(角色ID, "任务", 读); }

bool 任务类::保存() {
  TRACE_ROUTINE("任务类.保存");
  return save_cached();
}

任务文档 任务类::取所有任务() const { return document_; }

void 任务类::置任务(const 任务记录& 记录) { character::put_member(document_, 记录.text("名字"), 记录); }

任务记录 任务类::取任务(std::string_view 名字) const { return character::member_of(document_, 名字); }

void 任务类::删任务(std::string_view 名字) { character::remove_member(document_, 名字); }

void 任务类::检测NPC任务(std::int32_t NPC, std::string& 文本) const {
  TRACE_ROUTINE("任务类.检测NPC任务");
  for (const auto& 成员 : document_.root().get_object()) {
    if (!成员.value().is_object()) continue;
    配置表 任务(成员.value());
    if (任务.integer("对话") != NPC) continue;
    std::string 按钮 = 任务.text("按钮");
    // Options follow the document's member order: buttons "甲" and "乙" extend the text by "[甲][乙]".
    if (!按钮.empty()) 文本 += "[" + 按钮 + "]";
  }
}

bool 任务类::是否存在(std::string_view 名字) const { return character::has_member(document_, 名字); }
