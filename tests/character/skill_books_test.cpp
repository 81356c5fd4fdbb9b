// The "秒10" skill books over a character in the game: the gate of level 139 and skill
// 200, which book is taken, and the skill's 10 targets.
#include "character/skill_books.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "skill_fixture.h"

namespace {

using character_test::read_skill_list;
using character_test::SkillBlock;

// Returns the JSON of one bag slot, not of a whole bag: the callers wrap it under a slot number
// such as 41. The name is pasted in unescaped, so it must hold no quotes or backslashes; bound
// goes to member 270.
std::string book(const char* name, int bound) {
  return std::string(R"({"0":{"1":")") + name + R"(","31":1,"203":1,"207":500,"270":)" + std::to_string(bound) + "}}";
}

class SkillBooks : public character_test::SkillTest {};

// The first two cases each miss one condition of the gate by one: level 138 with the skill at 200,
// then level 150 with the skill at 199. A refusal keeps the book in the bag and the targets at 5.
// With two books, the unbound one in slot 42 is taken although the bound one sits in the earlier
// slot 41.
TEST_F(SkillBooks, GateBookAndTargets) {
  const std::string support = "辅助技能秒10技能书";
  const std::string gate = "1FE5 学习#R清心诀#n秒10，等级必须达到139级且技能等级提升至200级才可以使用技能书";
  const struct {
    const char* what;
    int level;
    int skill_level;
    std::string bag;
    std::vector<std::string> packets;
    std::vector<std::string> slots_left;
    int targets;
  } cases[] = {
      {"level 138", 138, 200, "{\"41\":" + book("辅助技能秒10技能书", 0) + "}", {gate}, {"41"}, 5},
      {"skill at 199", 150, 199, "{\"41\":" + book("辅助技能秒10技能书", 0) + "}", {gate}, {"41"}, 5},
      {"an unbound book goes before a bound one", 150, 200,
       "{\"41\":" + book("辅助技能秒10技能书", 1) + ",\"42\":" + book("辅助技能秒10技能书", 0) + "}",
       {"FFF5", "7FEB", "5001 恭喜道友#R清心诀#n技能目标数提升了为10个"}, {"41"}, 10},
      {"a bound book when no other", 150, 200, "{\"41\":" + book("辅助技能秒10技能书", 1) + "}",
       {"FFF5", "7FEB", "5001 恭喜道友#R清心诀#n技能目标数提升了为10个"}, {}, 10},
      {"another book does not count", 150, 200, "{\"41\":" + book("障碍技能秒10技能书", 0) + "}",
       {"1FE5 你没有技能书!"}, {"41"}, 5},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    // 所有技能 adds 5, which would lift a skill stored at 199 to 204; that this case is still refused
    // shows that the gate reads the stored level.
    character(id(0), R"("门派":1,"所有技能":5,"等级":)" + std::to_string(k.level));
    cache(id(0), "技能", R"({"35":{"ID":35,"类型":2,"等级":)" + std::to_string(k.skill_level) +
                            R"(,"耗蓝":3600,"目标":5,"材料":"pot"}})");
    cache(id(0), "背包", k.bag);
    const auto packets = packets_of(client, c, [&] { 辅助技能秒10(c); });
    EXPECT_EQ(described(packets), k.packets) << k.what;
    EXPECT_EQ(cached(id(0), "背包").member_names(), k.slots_left) << k.what;
    EXPECT_EQ(cached(id(0), "技能").integer("//35.目标"), k.targets) << k.what;
    const auto lists = only(packets, 0x7FEB);
    if (!lists.empty()) {
      // The stored level: the book's list does not show the bonus.
      EXPECT_EQ(read_skill_list(lists[0]).blocks,
                (std::vector<SkillBlock>{{35, 2, k.skill_level, 0, 3600, 6000, 0, 10, 10, 1, "pot",
                                          (k.skill_level + 1) * 3150, 0}}))
          << k.what;
      EXPECT_EQ(read_skill_list(lists[0]).owner, id(0)) << k.what;
    }
  }
}

// Level 150 and skills at 200 pass the gate in every case, so only the school and the kind decide.
// School 0, school 6 and kind 4 find no skill to lift: nothing is sent and the book stays.
TEST_F(SkillBooks, EachBookActsOnItsSchoolSkill) {
  const struct {
    const char* what;
    int school;
    // The entry points take different arguments; a function of the connection alone lets one loop
    // run them.
    std::function<void(net::ConnectionId)> use;
    const char* book;
    const char* lifted;  // the skill whose targets become 10; empty: none
  } cases[] = {
      {"support, school 1", 1, [](auto c) { 辅助技能秒10(c); }, "辅助技能秒10技能书", "35"},
      {"hindrance, school 1", 1, [](auto c) { 障碍技能秒10(c); }, "障碍技能秒10技能书", "25"},
      {"attack, the skill given", 1, [](auto c) { 人物技能秒10(c, 15, 1); }, "攻击技能秒10技能书", "15"},
      {"no school", 0, [](auto c) { 辅助技能秒10(c); }, "辅助技能秒10技能书", ""},
      {"school 6", 6, [](auto c) { 障碍技能秒10(c); }, "障碍技能秒10技能书", ""},
      {"a kind no book has", 1, [](auto c) { 人物技能秒10(c, 15, 4); }, "攻击技能秒10技能书", ""},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    character(id(0), R"("等级":150,"门派":)" + std::to_string(k.school));
    cache(id(0), "技能", R"({"15":{"ID":15,"等级":200,"目标":5},"25":{"ID":25,"等级":200,"目标":5},)"
                         R"("35":{"ID":35,"等级":200,"目标":5}})");
    cache(id(0), "背包", "{\"41\":" + book(k.book, 0) + "}");
    const auto packets = packets_of(client, c, [&] { k.use(c); });
    const 配置表 skills = cached(id(0), "技能");
    for (const char* skill : {"15", "25", "35"}) {
      // Only the named skill goes to 10, the others keep 5. The std::string on the left makes ==
      // compare contents instead of pointers.
      EXPECT_EQ(skills.integer("//" + std::string(skill) + ".目标"), std::string(skill) == k.lifted ? 10 : 5)
          << k.what << " " << skill;
    }
    // The book is used up exactly when a skill was lifted.
    EXPECT_EQ(cached(id(0), "背包").has("41"), std::string(k.lifted).empty()) << k.what;
    if (std::string(k.lifted).empty()) {
      EXPECT_TRUE(packets.empty()) << k.what;
    }
  }
}

}  // namespace
