// 技能类: the character's skills, cached under the character id + "技能" and keyed by
// skill ID.
#pragma once

#include <cstdint>

#include "character/store.h"

using 技能记录 = 配置表;
using 技能文档 = 配置表;

class 技能类 : public character::CachedStore {
 public:
  // Cache only; false when the key is absent (the store then saves nothing).
  bool 打开(std::int32_t 角色ID);
  bool 保存();
  技能文档 取所有() const;
  // Empty, with 存在 false, when the character lacks the skill.
  技能记录 取技能(std::int32_t 技能ID, bool& 存在) const;
  // Stores under the record's "ID", replacing.
  void 置技能(const 技能记录& 记录);
};
