// 任务类: the character's current tasks, cached under the character id + "任务" and keyed
// by task name. A task bound to an NPC ("对话") may add an option ("按钮") to that NPC's
// dialog.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "character/document_cache.h"
#include "character/store.h"

using 任务记录 = 配置表;
using 任务文档 = 配置表;

class 任务类 : public character::CachedStore {
 public:
  // Cache only. An absent key gives an empty, unopened store; the caller is not told.
  void 打开(std::int32_t 角色ID);
  // The same on the text of the key as the caller read it (nullopt: the key is absent).
  void 打开已读(std::int32_t 角色ID, const std::optional<std::string>& 文本);
  // The same on a read of the key (a held list is copied, not parsed).
  void 打开已读(std::int32_t 角色ID, const character::DocumentRead& 读);
  bool 保存();
  任务文档 取所有任务() const;
  // Stores under the record's "名字" as it stands, even when that is empty.
  void 置任务(const 任务记录& 记录);
  任务记录 取任务(std::string_view 名字) const;
  void 删任务(std::string_view 名字);
  // Appends "[按钮]" to 文本 for every task bound to the NPC that offers an option.
  void 检测NPC任务(std::int32_t NPC, std::string& 文本) const;
  bool 是否存在(std::string_view 名字) const;
};
