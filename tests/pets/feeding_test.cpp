// Items used on pets (204E) over a real session: what each item does to the pet, what
// the client is told, and what stays in the bag when the request is refused.
#include "pets/care/feeding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/time_helpers.h"
#include "pet_fixture.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;

using pets_test::bag_item;
using pets_test::bag_with;

// Fixture for one character with one client. A test puts the pet and the bag in the cache, sends a
// request through fed(), then compares the replies and reads the cached documents back.
class PetFeeding : public pets_test::PetTest {
 protected:
  // A skip or a fatal failure in the base SetUp returns here rather than ending the test, so it is
  // checked before a client is brought online. In that case client_ stays null.
  void SetUp() override {
    PetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    client_ = &online(id(0));
  }
  // Beyond what the base clears, this drops three more cached documents of the character and the
  // 数据 rows of the test's id range, so a row inserted by one test can't meet the next one.
  void clear() override {
    PetTest::clear();
    for (const char* suffix : {"守护", "技能", "hy"}) 文档缓存().remove(key(id(0), suffix));
    sql_->exec("DELETE FROM `数据` WHERE " + id_range_sql());
  }

  // Builds the request as hex text: the 20 4E code, one byte each for position and slot, then the
  // operation as text8. Position 1 and slot 41 give "20 4E 01 29 ", twelve characters and the
  // terminator, which fit in head. Both numbers have to stay within 0 to 255 to remain one byte.
  static std::string feed(int position, int slot, const std::string& operation = "") {
    char head[16];
    std::snprintf(head, sizeof head, "20 4E %02X %02X ", position, slot);
    return head + text8(operation);
  }
  std::vector<std::string> fed(int position, int slot, const std::string& operation = "") {
    return pet_packets(replies(*client_, feed(position, slot, operation)));
  }
  // The pet 7 at position 1, with the members given.
  void pet(const std::string& members) {
    // Replaces the whole pet document, so nothing from an earlier case survives. The members are
    // JSON without a leading comma, which is added here; an empty string adds none.
    cache(id(0), "宠物", R"({"7":{"ID":7,"原名":"青蛙","名字":"小蛙","位置":1,"类型":2)" +
                             (members.empty() ? "" : "," + members) + "}}");
  }
  // Reads the cache anew at each call, so a result kept from before a request doesn't show what
  // the request changed.
  配置表 pet_now() { return cached(id(0), "宠物").object("7"); }
  // Units of the first item in slot 41, kept under its key 203. A stack that is used up is checked
  // with slot_empty() instead, since the slot's key itself goes.
  int slot_units() { return cached(id(0), "背包").integer("//41.0.203"); }
  bool slot_empty() { return !cached(id(0), "背包").has("41"); }

  // Borrowed from online(), not owned here.
  test_support::ProtocolClient* client_ = nullptr;
};

TEST_F(PetFeeding, RequestsThatEndSilently) {
  const struct {
    const char* what;
    int position, slot;
    const char* pets;
    // The text sent after position and slot; what it selects depends on the item. A null pets
    // member above means the default pet.
    const char* operation;
  } cases[] = {
      {"position 0", 0, 41, nullptr, ""},
      {"position 9", 9, 41, nullptr, ""},
      {"slot 40", 1, 40, nullptr, ""},
      {"slot 166", 1, 166, nullptr, ""},
      {"no pet at the position", 2, 41, nullptr, ""},
      {"a pet without 原名", 1, 41, R"({"7":{"ID":7,"原名":"","位置":1}})", ""},
      {"an item no path takes", 1, 41, nullptr, "wash"},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.pets) {
      cache(id(0), "宠物", c.pets);
    } else {
      pet("");
    }
    const std::string pets_before = cached(id(0), "宠物").dump();
    // Apart from the last case the bag holds 风灵丸, which an empty operation does use on a valid
    // pet, so the silence comes from the position, the slot or the pet and not from the item.
    const std::string bag = bag_with(bag_item(std::string(c.what) == "an item no path takes" ? "回春散" : "风灵丸", 3));
    cache(id(0), "背包", bag);
    EXPECT_TRUE(fed(c.position, c.slot, c.operation).empty());
    // The expected text is parsed and dumped as well, so both sides have the same formatting.
    EXPECT_EQ(cached(id(0), "背包").dump(), 配置表::from_text(bag).dump());
    EXPECT_EQ(cached(id(0), "宠物").dump(), pets_before);
  }
}

TEST_F(PetFeeding, ExperienceAndMartialBooks) {
  const struct {
    const char* what;
    const char* book;
    int units;
    const char* counter;
    const char* gain_key;
    // -1 marks a gain without a fixed amount: the test then asks just for more than zero, and
    // first_tip stops before the number.
    int gain;
    const char* first_tip;
  } cases[] = {
      // The pet takes 80 % of the book's experience.
      {"experience, a stack of 5", "经验心得", 5, "经验心经用量", "经验", 800, "5001 你的#Y青蛙#n获得了#R800点#n经验"},
      {"experience, the last book", "经验心得", 1, "经验心经用量", "经验", 800, "5001 你的#Y青蛙#n获得了#R800点#n经验"},
      {"martial, the last book", "道武心得", 1, "道武心经用量", "武学", -1, "5001 你的#R小蛙#n获得了#R"},
  };
  character(id(0), R"("等级":60)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The experience counter starts at 2 and must reach 3. The martial counter is absent, so its
    // first book must make it 1.
    pet(R"("等级":30,"经验心经用量":2)");
    // The item carries both values, 25 and 62, so the same bag serves either kind of book. With
    // 1000 in them, the experience book yields 800.
    cache(id(0), "背包", bag_with(bag_item(c.book, c.units, 1, 0, R"("25":1000,"62":1000)")));
    const auto got = fed(1, 41, "inset");
    // A fatal check, because front() and back() below are undefined on an empty vector.
    ASSERT_GE(got.size(), 3u);
    // The slot first, then the grant with its tip; the book counts last.
    EXPECT_EQ(got.front(), "FFF5");
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [&](const std::string& p) { return p.starts_with(c.first_tip); }), 1);
    EXPECT_EQ(got.back(), "5005");
    if (c.units > 1) {
      EXPECT_EQ(slot_units(), c.units - 1);
    } else {
      EXPECT_TRUE(slot_empty());
    }
    const 配置表 after = pet_now();
    EXPECT_EQ(after.integer(c.counter), std::string(c.counter) == "经验心经用量" ? 3 : 1);
    if (c.gain >= 0) {
      EXPECT_EQ(after.integer(c.gain_key), c.gain);
    } else {
      EXPECT_GT(after.integer(c.gain_key), 0);
    }
  }
}

// Stones on the table of the test's own: 风寂云清 of level 8 gives 150.
constexpr const char* kStoneTable = R"({"风寂云清":{"1":12,"8":150},"凝香幻彩":{"1":90},"雷极弧光":{"1":9}})";

// The table is written to the run directory first, so the expected 150 doesn't depend on other
// data. Slots fill from 12 upwards: with 12 and 13 taken, the stone lands in 14. Its value is
// added to the defence the pet already has, 10 + 150 = 160, and one of the two units goes.
TEST_F(PetFeeding, ADemonStoneGoesIntoTheFirstFreeSlot) {
  run_dir_.write("data/道具/妖石属性.json", kStoneTable);
  const std::string stones_12_13 =
      R"("妖石":{"12":{"名字":"凝香幻彩","等级":1,"灵气":6000,"属性值":90,"属性ID":7},)"
      R"("13":{"名字":"雷极弧光","等级":1,"灵气":6000,"属性值":9,"属性ID":10}})";
  const struct {
    const char* what;
    std::string members;
    const char* slot;
  } cases[] = {
      {"an empty pet, at exactly ten times the level", R"("等级":80,"妖石防御":10)", "12"},
      {"the third slot", R"("等级":80,"妖石防御":10,)" + stones_12_13, "14"},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pet(c.members);
    cache(id(0), "背包", bag_with(bag_item("风寂云清", 2, 8)));
    EXPECT_EQ(fed(1, 41, "inset"), (std::vector<std::string>{"FFE3 7 mount", "FFE3 7 panel", "FFE7 7", "FFF5"}));
    const 配置表 after = pet_now();
    const 配置表 stone = after.object("妖石").object(c.slot);
    EXPECT_EQ(stone.text("名字"), "风寂云清");
    EXPECT_EQ(stone.integer("等级"), 8);
    EXPECT_EQ(stone.integer("灵气"), 6000);
    EXPECT_EQ(stone.integer("属性值"), 150);
    EXPECT_EQ(stone.integer("属性ID"), 8);
    EXPECT_EQ(after.integer("妖石防御"), 160);
    EXPECT_EQ(slot_units(), 1);
    settle();
  }
}

// A stone of level 8 needs a pet of level 80, so 79 is refused without a reply. The same stone in
// slot 13 blocks a second one although slot 12 is free, and a fourth, different stone gets the
// same message as a duplicate. In each case both units and the pet stay as they were.
TEST_F(PetFeeding, AStoneThatFindsNoPlaceIsNotUsed) {
  run_dir_.write("data/道具/妖石属性.json", kStoneTable);
  const std::string three =
      R"("妖石":{"12":{"名字":"凝香幻彩","等级":1},"13":{"名字":"雷极弧光","等级":1},"14":{"名字":"炫影霜星","等级":1}})";
  const struct {
    const char* what;
    std::string members;
    std::string stone;
    std::vector<std::string> replies;
  } cases[] = {
      {"a pet of level 79", R"("等级":79)", bag_item("风寂云清", 2, 8), {}},
      {"the same stone again", R"("等级":80,"妖石":{"13":{"名字":"风寂云清","等级":1}})",
       bag_item("风寂云清", 2), {"1FE5 不能打入相同妖石!"}},
      {"a fourth stone", R"("等级":80,)" + three, bag_item("风寂云清", 2), {"1FE5 不能打入相同妖石!"}},
      {"an item that is no stone of the table", R"("等级":80)", bag_item("回春散", 2), {}},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pet(c.members);
    const std::string pets_before = cached(id(0), "宠物").dump();
    cache(id(0), "背包", bag_with(c.stone));
    EXPECT_EQ(fed(1, 41, "inset"), c.replies);
    EXPECT_EQ(slot_units(), 2);
    EXPECT_EQ(cached(id(0), "宠物").dump(), pets_before);
  }
}

// The placement reaches the 数据 row through the character's save, not at the next period.
TEST_F(PetFeeding, APlacedStoneReachesTheDatabase) {
  run_dir_.write("data/道具/妖石属性.json", kStoneTable);
  stored_row(id(0));
  // The row is inserted with nothing but its id, so a stone found in 宠物json at the end must have
  // come from the save.
  ASSERT_TRUE(sql_->exec("INSERT INTO `数据` (id) VALUES (" + std::to_string(id(0)) + ")")) << sql_->error();
  character(id(0));
  for (const char* suffix : {"任务", "技能", "邮件", "守护", "hy"}) cache(id(0), suffix, "{}");
  pet(R"("等级":10)");
  cache(id(0), "背包", bag_with(bag_item("风寂云清", 1)));
  // Four replies are those of a placed stone; without this check a refused stone would show up
  // later as a missing save.
  ASSERT_EQ(fed(1, 41, "inset").size(), 4u);
  // The save is waited for before the query, which could otherwise read the row before it is
  // written.
  ASSERT_TRUE(等待存档完成(test_support::kWaitLimit));
  const auto rows = sql_->query("SELECT `宠物json` FROM `数据` WHERE id = " + std::to_string(id(0)));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(配置表::from_text(rows[0][0]).text("//7.妖石.12.名字"), "风寂云清");
}

// With an empty operation the book is learnt; otherwise the operation names the book of the pet to
// charge. Learning adds 50000 to 亲密 (1000 becomes 51000) and sets 灵气 to the item's 300, so 魔引 goes
// from 5 to 300, not 305. Charging adds instead, 7 + 300 = 307, and leaves 亲密 alone. A fourth
// book, or charging one the pet lacks, uses nothing and gets no reply.
TEST_F(PetFeeding, HeavenlyBooksLearntAndCharged) {
  // 魔引 starts switched off and unbound, so learning it again has to change both members.
  const std::string two_books = R"("亲密":1000,"天书":{"魔引":{"灵气":5,"限制":0,"不启用":1},"狂暴":{"灵气":7}})";
  const std::string three_books =
      R"("亲密":1000,"天书":{"魔引":{"灵气":5},"狂暴":{"灵气":7},"怒击":{"灵气":9}})";
  const struct {
    const char* what;
    std::string members;
    const char* book;
    const char* operation;
    bool used;
    const char* charged;  // the book whose 灵气 is checked
    int energy;
    int intimacy;
    std::size_t books;
  } cases[] = {
      {"a first book", R"("亲密":1000)", "破天", "", true, "破天", 300, 51000, 1},
      {"a book learnt again", two_books, "魔引", "", true, "魔引", 300, 51000, 2},
      {"a fourth book", three_books, "破天", "", false, "魔引", 5, 1000, 3},
      {"charging a book of the pet with another book", two_books, "破天", "狂暴", true, "狂暴", 307, 1000, 2},
      {"charging a book the pet lacks", two_books, "破天", "怒击", false, "狂暴", 7, 1000, 2},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pet(c.members);
    cache(id(0), "背包", bag_with(bag_item(c.book, 2, 1, 2, R"("118":300)")));
    const auto got = fed(1, 41, c.operation);
    const 配置表 after = pet_now();
    EXPECT_EQ(slot_units(), c.used ? 1 : 2);
    EXPECT_EQ(after.object("天书").object(c.charged).integer("灵气"), c.energy);
    EXPECT_EQ(after.integer("亲密"), c.intimacy);
    EXPECT_EQ(after.size("天书"), c.books);
    if (!c.used) {
      EXPECT_TRUE(got.empty());
    } else if (*c.operation == '\0') {
      EXPECT_EQ(got, (std::vector<std::string>{"FFF5", "2EF7 7", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7",
                                               std::string("1FE5 恭喜，你的宠物#Y青蛙#n领悟了新的天书技能#R") +
                                                   c.book + "#n！"}));
      // A learnt book is switched on and keeps the item's binding.
      EXPECT_EQ(after.object("天书").object(c.book).integer("不启用"), 0);
      EXPECT_EQ(after.object("天书").object(c.book).integer("限制"), 2);
    } else {
      EXPECT_EQ(got, (std::vector<std::string>{"FFF5", "2EF7 7"}));
    }
  }
}

TEST_F(PetFeeding, TheWindPillAndItsBinding) {
  // The time is set before now is read, because the expected ends are compared to the exact
  // second.
  at(2026, 3, 1, 12, 0, 0);
  const std::int32_t now = 取时间戳();
  constexpr std::int32_t day = 86400;
  // A pill adds five days to the stored end, even one long past: 30 days ago becomes 25 days ago,
  // and just a stored 0 counts from now. A bound pill also moves 限制, a negated end time, by ten
  // days from now or from its present end, but to no more than 60 days ahead: 55 + 10 would be 65
  // and gives 60. An unbound pill leaves it at 0.
  const struct {
    const char* what;
    std::int32_t pill_before;
    int bound;
    std::int32_t limit_before;
    std::int32_t pill_after;
    std::int32_t limit_after;
  } cases[] = {
      {"no pill yet", 0, 0, 0, now + 5 * day, 0},
      {"a pill running", now + 2 * day, 0, 0, now + 7 * day, 0},
      {"a pill run out long ago", now - 30 * day, 0, 0, now - 25 * day, 0},
      {"bound, no limit yet", 0, 2, 0, now + 5 * day, -(now + 10 * day)},
      {"bound, 55 days of limit left", 0, 2, -(now + 55 * day), now + 5 * day, -(now + 60 * day)},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pet(R"("风灵丸":)" + std::to_string(c.pill_before) + R"(,"限制":)" + std::to_string(c.limit_before));
    cache(id(0), "背包", bag_with(bag_item("风灵丸", 3, 1, c.bound)));
    EXPECT_EQ(fed(1, 41), (std::vector<std::string>{"FFF5", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7"}));
    EXPECT_EQ(pet_now().integer("风灵丸"), c.pill_after);
    EXPECT_EQ(pet_now().integer("限制"), c.limit_after);
    EXPECT_EQ(slot_units(), 2);
  }
}

TEST_F(PetFeeding, SkillManuals) {
  const struct {
    const char* what;
    const char* members;
    const char* manual;
    int units;
    const char* skill;
    int type;
  } cases[] = {
      {"a new skill, the last manual", "", "如意圈秘笈", 1, "254", 522},
      {"a learnt skill goes back to level 1, one unit of two",
       R"("天技技能":{"260":{"ID":260,"类型":522,"等级":6,"耗蓝":40,"目标":1,"介数":1}})", "神龙罩秘笈", 2, "260", 522},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pet(c.members);
    cache(id(0), "背包", bag_with(bag_item(c.manual, c.units)));
    EXPECT_EQ(fed(1, 41), (std::vector<std::string>{"FFF5", "FFE3 7 mount", "FFE3 7 panel", "7FEB 7 1"}));
    const 配置表 skill = pet_now().object("天技技能").object(c.skill);
    // Comparing the whole dump also catches leftover members and a changed order. The relearnt
    // skill must drop from level 6 to 1 and its 耗蓝 from 40 to 10.
    EXPECT_EQ(skill.dump(), R"({"ID":)" + std::string(c.skill) + R"(,"类型":)" + std::to_string(c.type) +
                                R"(,"等级":1,"耗蓝":10,"目标":1,"介数":1})");
    if (c.units > 1) {
      EXPECT_EQ(slot_units(), c.units - 1);
    } else {
      EXPECT_TRUE(slot_empty());
    }
  }
  // A manual that teaches nothing stays.
  pet("");
  cache(id(0), "背包", bag_with(bag_item("无名秘笈", 1)));
  EXPECT_TRUE(fed(1, 41).empty());
  EXPECT_EQ(slot_units(), 1);
}

// The pet gains 双飞 whether ridden or not. When 乘骑 is its ID, 7, the character gains it too and
// F0DD follows the usual replies. A pet that already has it is refused before anything changes:
// the character stays at 0 although it rides that pet, and both units remain.
TEST_F(PetFeeding, TheDoubleFlightSoul) {
  const struct {
    const char* what;
    const char* pet_members;
    int riding;
    std::vector<std::string> replies;
    int pet_double, character_double, units;
  } cases[] = {
      {"the ridden mount", R"("是否坐骑":1)", 7, {"FFF5", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7", "F0DD"}, 1, 1, 1},
      {"a pet not ridden", "", 0, {"FFF5", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7"}, 1, 0, 1},
      {"a pet that has it", R"("双飞":1)", 7, {}, 1, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The character is made anew for each case, so 双飞 set by the ridden mount doesn't carry over
    // into the next one.
    character(id(0), R"("乘骑":)" + std::to_string(c.riding));
    pet(c.pet_members);
    cache(id(0), "背包", bag_with(bag_item("彩凤之魂", 2)));
    EXPECT_EQ(fed(1, 41), c.replies);
    EXPECT_EQ(pet_now().integer("双飞"), c.pet_double);
    EXPECT_EQ(cached(id(0), "角色").integer("双飞"), c.character_double);
    EXPECT_EQ(slot_units(), c.units);
  }
}

}  // namespace
