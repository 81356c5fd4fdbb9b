#include "battle/auto_battle.h"

#include "character/document.h"
#include "core/json_table.h"
#include "core/trace.h"

std::string 自动方法键(std::int32_t id) { return std::to_string(id) + "自动"; }

void ID置自动方法(std::int32_t id, std::int32_t 方式, std::int32_t 技能, std::int32_t) {
  TRACE_ROUTINE("ID置自动方法");
  if (方式 == 0) {
    方式 = 2;
    技能 = 2;
  }
  配置表 方法;
  方法.set_int("方式", 方式);
  方法.set_int("技能", 技能);
  文档缓存().set(自动方法键(id), 方法.dump(), k自动方法有效秒);
}
