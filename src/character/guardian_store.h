// 守护类: the character's guardians, cached under the character id + "守护" and keyed by
// guardian ID.
#pragma once

#include <cstdint>

#include "character/store.h"

using 守护记录 = 配置表;
using 守护文档 = 配置表;

class 守护类 : public character::CachedStore {
 public:
  // Cache only. An absent key gives an empty, unopened store; the caller is not told.
  void 打开(std::int32_t 角色ID);
  bool 保存();
  守护文档 取所有守护() const;
  守护记录 取守护(std::int32_t 守护ID) const;
  // Stores under the record's "ID", replacing.
  void 置守护(const 守护记录& 记录);
};
