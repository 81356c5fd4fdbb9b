// The one monster the battle benchmarks put on the enemy side.
#pragma once

#include "battle/lineups/member_record.h"

namespace bench_support {

inline 阵容成员记录 enemy_monster() {
  阵容成员记录 m;
  m.成员ID = 10001;
  m.名字 = "山魈";
  m.类别 = k类别怪物;
  m.存活 = 1;
  m.属性.速度 = 50;
  return m;
}

}  // namespace bench_support
