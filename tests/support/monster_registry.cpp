#include "support/monster_registry.h"

#include "battle/monsters/registry.h"
#include "character/document.h"
#include "core/executor.h"

namespace test_support {

void lay_monsters(const std::optional<std::string>& text) {
  if (text) {
    怪物缓存().set("怪物", *text);
  } else {
    怪物缓存().remove("怪物");
  }
  const auto load = [] { 怪物注册表().创建(0); };
  if (!core::executor_running() || !core::run_on_logic(load)) load();
}

MonsterRegistryScope::MonsterRegistryScope() : before_(怪物缓存().get("怪物")) {}

MonsterRegistryScope::~MonsterRegistryScope() { lay_monsters(before_); }

}  // namespace test_support
