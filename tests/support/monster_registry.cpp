#include "support/monster_registry.h"

#include "battle/monsters/registry.h"
#include "character/document.h"
#include "core/executor.h"

namespace test_support {

void lay_monsters(const std::optional<std::string>& text) {
  const auto load = [&text] {
    // A write of the table before may still be on its way from the worker pool; landing
    // after the key is laid, it would bring the old world back. The registry's own write
    // goes first and no older one lands after it.
    怪物注册表().最后保存();
    if (text) {
      怪物缓存().set("怪物", *text);
    } else {
      怪物缓存().remove("怪物");
    }
    怪物注册表().创建(0);
  };
  if (!core::executor_running() || !core::run_on_logic(load)) load();
}

MonsterRegistryScope::MonsterRegistryScope() : before_(怪物缓存().get("怪物")) {}

MonsterRegistryScope::~MonsterRegistryScope() { lay_monsters(before_); }

}  // namespace test_support
