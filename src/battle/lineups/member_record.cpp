/*
 * Appends to and searches one side's short member list.
 */
#include "battle/lineups/member_record.h"

#include "core/log.h"

bool 阵容列表::加入(const 阵容成员记录& 成员) {
  if (成员_.size() >= k上限) {
    记录日志("阵容已满,未加入成员:" + std::to_string(成员.成员ID) + " " + 成员.名字);
    return false;
  }
  成员_.push_back(成员);
  return true;
}

// The pointer leads into the vector: a later 加入 or 清空 can leave it dangling.
阵容成员记录* 阵容列表::查找(std::int32_t 成员ID) {
  for (阵容成员记录& 成员 : 成员_) {
    if (成员.成员ID == 成员ID) return &成员;
  }
  return nullptr;
}

const 阵容成员记录* 阵容列表::查找(std::int32_t 成员ID) const {
  for (const 阵容成员记录& 成员 : 成员_) {
    if (成员.成员ID == 成员ID) return &成员;
  }
  return nullptr;
}
