#include "battle/portrait.h"

std::int32_t 取头像(std::int32_t 门派, std::int32_t 性别) {
  // The client keeps its portraits under these ids, by school.
  constexpr std::int32_t 性别1[] = {6001, 7002, 7003, 6004, 6005};
  constexpr std::int32_t 性别2[] = {7001, 6002, 6003, 7004, 7005};
  if (门派 < 1 || 门派 > 5) return 0;
  if (性别 == 1) return 性别1[门派 - 1];
  if (性别 == 2) return 性别2[门派 - 1];
  return 0;
}
