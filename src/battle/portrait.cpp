#include "battle/portrait.h"

std::int32_t 取头像(std::int32_t 门派, std::int32_t 性别) {
  // The client keeps its portraits under these ids, by school; the first is the base.
  constexpr std::int32_t 性别1[] = {6001, 7002, 7003, 6004, 6005};
  constexpr std::int32_t 性别2[] = {7001, 6002, 6003, 7004, 7005};
  if (性别 != 1 && 性别 != 2) return 0;
  const std::int32_t* 表 = 性别 == 1 ? 性别1 : 性别2;
  return 门派 >= 1 && 门派 <= 5 ? 表[门派 - 1] : 表[0];
}
