// The GM tools' change of a character document while the character is being loaded,
// against the test MariaDB and Memcached.
#include "console/character_changes.h"

#include "character/save_cycle.h"
#include "console/gm_fixture.h"

namespace {

using namespace gm_test;

class CharacterChanges : public GmCommands {};

// A change asked for while a load of the character's rows is under way waits for the load
// and lands in the copy it made; it is neither refused nor lost under the loaded copy.
TEST_F(CharacterChanges, AChangeDuringALoadReachesTheLoadedCopy) {
  character(1, "载" + tag_ + "乙");
  std::atomic<bool> loaded = false, done = false;
  console::改动结果 result = console::改动结果::失败;
  bool under_way = false;
  core::run_on_logic([&] {
    ID创建缓存(std::to_string(id(1)), [&](bool ok) {
      EXPECT_TRUE(ok);
      loaded = true;
    });
    under_way = 载入进行中(id(1));
    console::修改角色文档(
        0, id(1), [](角色文档& d) { d.set_int("金元宝", 4321); },
        [&](console::改动结果 r) {
          result = r;
          EXPECT_TRUE(loaded.load()) << "the change ran before the load ended";
          done = true;
        });
  });
  ASSERT_TRUE(under_way) << "the load did not wait for a worker";
  ASSERT_TRUE(test_support::eventually([&] { return done.load(); }));
  EXPECT_EQ(result, console::改动结果::成功);
  EXPECT_EQ(cached(1).integer("金元宝"), 4321);
}

}  // namespace
