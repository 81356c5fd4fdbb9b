// The world monster registry for tests: lays a registry as a restarted server finds it
// (the text in the monster cache under "怪物", loaded by 创建) and puts the old one back.
#pragma once

#include <optional>
#include <string>

namespace test_support {

// Stores the text under "怪物" (nullopt removes the key) and has the registry load it, on
// the logic executor when it runs. The text may hold records the registry refuses.
void lay_monsters(const std::optional<std::string>& text);

// Keeps the cached registry text for the scope's end, where it is stored again and the
// registry loads it. The monster cache must be open.
class MonsterRegistryScope {
 public:
  MonsterRegistryScope();
  ~MonsterRegistryScope();
  MonsterRegistryScope(const MonsterRegistryScope&) = delete;
  MonsterRegistryScope& operator=(const MonsterRegistryScope&) = delete;

 private:
  std::optional<std::string> before_;
};

}  // namespace test_support
