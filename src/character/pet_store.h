// 宠物仓库类: the character's pets, cached under the character id + "宠物". Records are
// keyed by pet ID; "位置" is the carrying position (1 to 8) of a pet that is carried.
#pragma once

#include <cstdint>
#include <vector>

#include "character/store.h"

using 宠物记录 = 配置表;
using 宠物文档 = 配置表;

class 宠物仓库类 : public character::CachedStore {
 public:
  // Cache only: a character that is offline, or in the gap of the save cycle, gives an
  // unopened store whose getters are empty and whose save writes nothing.
  bool 打开宠物(std::int32_t 角色ID);
  bool 保存();
  // Writes the opened document to the character's 数据 row; the cache key is left as it
  // is and the statement's result is not looked at.
  void 保存数据库(std::int32_t 角色ID);

  宠物记录 取宠物(std::int32_t 宠物ID) const;
  // Whether the store holds a pet record (an object) under that id.
  bool 有宠物(std::int32_t 宠物ID) const;
  // Stores under the record's own "ID"; a record without one is ignored.
  void 置宠物(const 宠物记录& 记录);
  void 删宠物(std::int32_t 宠物ID);
  // The first free carrying position 1 to 8, 0 when all are taken.
  std::int32_t 取空位() const;
  void 取所有ID(std::vector<std::int32_t>& 输出) const;
  // The first pet, in document order, at that carrying position; empty when none.
  宠物记录 位置取宠物(std::int32_t 位置) const;
};

// The pet that shares the character's experience and 道行 grants: "共通" 1 the one in
// "掠阵", 2 the mount ("乘骑"), else the one fighting ("参战"). 0 when there is none.
std::int32_t 分成宠物(const 配置表& 角色);
