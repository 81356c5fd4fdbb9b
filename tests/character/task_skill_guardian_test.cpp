// The task, skill and guardian stores: the NPC options of tasks, the empty task name,
// skill look-ups, and that none of them writes after an open that found no key.
#include <string>

#include "character/guardian_store.h"
#include "character/skill_store.h"
#include "character/task_store.h"
#include "store_fixture.h"

namespace {

// The tests share no state through this class: each body creates its own store objects, and the
// fixture clears the cache keys around it.
class TaskSkillGuardianTest : public StoreTest {};

// Sets the three fields in a fixed order, which the save test relies on: it compares the stored
// JSON as text, and that lists 名字, 对话 and 按钮 in this order.
任务记录 task(const std::string& name, int npc, const std::string& button) {
  任务记录 r;
  r.set_text("名字", name);
  r.set_int("对话", npc);
  r.set_text("按钮", button);
  return r;
}

TEST_F(TaskSkillGuardianTest, NpcTasksOfferTheirOptions) {
  任务类 tasks;
  tasks.置任务(task("寻宝", 1001, "A"));
  // It belongs to NPC 1001 too, but its empty 按钮 adds nothing, not even an empty pair of brackets.
  // The result is 你好[A][C], with the options in the order the tasks were added.
  tasks.置任务(task("送信", 1001, ""));
  tasks.置任务(task("除妖", 1002, "B"));
  tasks.置任务(task("问路", 1001, "C"));
  std::string text = "你好";
  tasks.检测NPC任务(1001, text);
  EXPECT_EQ(text, "你好[A][C]");
  std::string none;
  tasks.检测NPC任务(1003, none);
  EXPECT_EQ(none, "");
}

TEST_F(TaskSkillGuardianTest, TaskWithoutNameLivesUnderTheEmptyKey) {
  cache(id(0), "任务", R"({"寻宝":{"名字":"寻宝"}})");
  任务类 tasks;
  tasks.打开(id(0));
  任务记录 nameless;
  nameless.set_int("对话", 5);
  // The record has no 名字 at all, and is filed under "" instead of being refused or replacing 寻宝.
  tasks.置任务(nameless);
  EXPECT_TRUE(tasks.是否存在(""));
  EXPECT_TRUE(tasks.是否存在("寻宝"));
  EXPECT_EQ(tasks.取任务("").integer("对话"), 5);
  tasks.删任务("寻宝");
  tasks.保存();
  // With 寻宝 deleted, the nameless record is all that is left. It is saved as it was set, so no 名字
  // member is added to it.
  EXPECT_EQ(cached(id(0), "任务"), R"({"":{"对话":5}})");
}

TEST_F(TaskSkillGuardianTest, SkillLookUpTellsWhetherItExists) {
  技能类 skills;
  技能记录 r;
  r.set_int("ID", 301);
  r.set_int("等级", 4);
  skills.置技能(r);
  // Starts as the opposite of the expected answer, so the look-up has to write false itself. The
  // second look-up must then turn it back to true.
  bool exists = true;
  EXPECT_TRUE(skills.取技能(302, exists).empty());
  EXPECT_FALSE(exists);
  EXPECT_EQ(skills.取技能(301, exists).integer("等级"), 4);
  EXPECT_TRUE(exists);
}

TEST_F(TaskSkillGuardianTest, GuardiansLiveUnderTheirId) {
  守护类 guardians;
  守护记录 r;
  // The ID is given as text here, yet the look-up by the number 12 must find the record.
  r.set_text("ID", "12");
  r.set_int("等级", 3);
  guardians.置守护(r);
  EXPECT_EQ(guardians.取守护(12).integer("等级"), 3);
  EXPECT_TRUE(guardians.取守护(13).empty());
}

// Each store, opened without and then with its key, adds one record and saves.
TEST_F(TaskSkillGuardianTest, SaveWritesOnlyAfterAnOpenThatFoundTheKey) {
  struct Case {
    const char* suffix;
    void (*change_and_save)(int character);
    const char* saved;
  };
  const Case cases[] = {
      {"任务",
       [](int character) {
         任务类 s;
         s.打开(character);
         s.置任务(task("新", 1, ""));
         s.保存();
       },
       R"({"新":{"名字":"新","对话":1,"按钮":""}})"},
      {"技能",
       [](int character) {
         技能类 s;
         s.打开(character);
         技能记录 r;
         r.set_int("ID", 1);
         s.置技能(r);
         s.保存();
       },
       R"({"1":{"ID":1}})"},
      {"守护",
       [](int character) {
         守护类 s;
         s.打开(character);
         守护记录 r;
         r.set_int("ID", 1);
         s.置守护(r);
         s.保存();
       },
       R"({"1":{"ID":1}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    // The cache has no key for id(0), so the save must not create one. For id(1) an empty object
    // is enough to count as found.
    c.change_and_save(id(0));
    EXPECT_FALSE(cached(id(0), c.suffix));
    cache(id(1), c.suffix, "{}");
    c.change_and_save(id(1));
    EXPECT_EQ(cached(id(1), c.suffix), c.saved);
  }
  // Depends on the loop above: id(0) still has no 技能 key, while id(1) got one there.
  技能类 skills;
  EXPECT_FALSE(skills.打开(id(0)));
  EXPECT_TRUE(skills.打开(id(1)));
}

}  // namespace
