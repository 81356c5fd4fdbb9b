// The fighter record and its side list: copies own everything they hold, so a builder's
// working record, the members of a side and the battle's copy of a side never share a
// text, a sub-record, a shout or a heavenly book.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <functional>
#include <string>

#include "battle/lineups/member_record.h"
#include "support/system_log.h"

namespace {

// A pet as a builder fills it: texts, every sub-record, shouts and books.
阵容成员记录 filled_pet() {
  阵容成员记录 m;
  m.成员ID = 5001;
  m.名字 = "雪狐";
  m.类别 = k类别宠物;
  m.存活 = 1;
  m.属性.气血 = 900;
  m.属性.怒气 = 20;
  m.状态.冰冻 = 2;
  m.几率.出法宝 = 70.0f;
  m.忽视.忽视火 = 12;
  m.抗性.抗混乱 = 30;
  m.强力.强木法伤 = 8;
  m.喊话表 = boost::json::parse(R"([{"para":501,"msg":"看招","次数":2}])").as_array();
  m.天书.set_int("//修罗术.灵气", 10);
  m.天书.set_int("//云体.不启用", 1);
  m.备用表.set_text("标记", "甲");
  m.法宝 = "定海珠";
  m.魂器 = "魂器·锋芒";
  m.zdy时装 = "蓝衣";
  return m;
}

struct Change {
  const char* what;
  std::function<void(阵容成员记录&)> change;
  std::function<std::string(const 阵容成员记录&)> read;
};

// Each change changes any record, a fresh one included.
const Change kChanges[] = {
    {"name", [](阵容成员记录& m) { m.名字 += "改"; }, [](const 阵容成员记录& m) { return m.名字; }},
    {"status word", [](阵容成员记录& m) { m.状态.冰冻 += 1; },
     [](const 阵容成员记录& m) { return std::to_string(m.状态.冰冻); }},
    {"current set", [](阵容成员记录& m) { m.属性.气血 -= 300; },
     [](const 阵容成员记录& m) { return std::to_string(m.属性.气血); }},
    {"rate float", [](阵容成员记录& m) { m.几率.出法宝 += 0.5f; },
     [](const 阵容成员记录& m) { return std::to_string(m.几率.出法宝); }},
    {"book key", [](阵容成员记录& m) { m.天书.set_int("//修罗术.灵气", m.天书.integer("//修罗术.灵气") + 1); },
     [](const 阵容成员记录& m) { return m.天书.dump(); }},
    {"book added", [](阵容成员记录& m) { m.天书.set_int("//惊雷.灵气", 1); },
     [](const 阵容成员记录& m) { return m.天书.dump(); }},
    {"shout entry",
     [](阵容成员记录& m) {
       if (m.喊话表.empty()) m.喊话表.emplace_back(boost::json::object{});
       m.喊话表[0].as_object()["msg"] = "接招";
     },
     [](const 阵容成员记录& m) { return boost::json::serialize(m.喊话表); }},
    {"spare table", [](阵容成员记录& m) { m.备用表.set_text("标记", m.备用表.text("标记") + "乙"); },
     [](const 阵容成员记录& m) { return m.备用表.dump(); }},
    {"strengthen set", [](阵容成员记录& m) { m.强力.强木法伤 += 1; },
     [](const 阵容成员记录& m) { return std::to_string(m.强力.强木法伤); }},
};

TEST(FighterRecord, ChangingACopyLeavesTheOriginal) {
  for (const 阵容成员记录& original : {filled_pet(), 阵容成员记录{}}) {
    for (const Change& c : kChanges) {
      阵容成员记录 copy = original;
      const std::string before = c.read(original);
      c.change(copy);
      EXPECT_NE(c.read(copy), before) << c.what;
      EXPECT_EQ(c.read(original), before) << c.what;
    }
  }
}

TEST(FighterRecord, BooksKeepTheirOrderThroughCopies) {
  阵容成员记录 m = filled_pet();
  m.天书.set_int("//惊雷.灵气", 3);
  阵容列表 side;
  ASSERT_TRUE(side.加入(m));
  const 阵容列表 battle = side;
  EXPECT_EQ(battle[0].天书.member_names(), (std::vector<std::string>{"修罗术", "云体", "惊雷"}));
}

// A builder rewrites only the name for its second member: both members carry the same
// values, each in copies of its own.
TEST(FighterRecord, WorkingRecordAppendedTwiceGivesTwoOwners) {
  阵容成员记录 working = filled_pet();
  阵容列表 side;
  working.名字 = "甲";
  ASSERT_TRUE(side.加入(working));
  working.名字 = "乙";
  ASSERT_TRUE(side.加入(working));
  ASSERT_EQ(side.size(), 2u);
  EXPECT_EQ(side[0].名字, "甲");
  EXPECT_EQ(side[1].名字, "乙");
  EXPECT_EQ(side[1].天书.dump(), side[0].天书.dump());
  EXPECT_EQ(side[1].喊话表, side[0].喊话表);
  EXPECT_EQ(side[1].状态, side[0].状态);
  EXPECT_EQ(side[1].几率, side[0].几率);

  for (const Change& c : kChanges) {
    if (std::string(c.what) == "name") continue;
    const std::string before = c.read(side[0]);
    c.change(side[1]);
    EXPECT_EQ(c.read(side[0]), before) << c.what;
    EXPECT_EQ(c.read(working), before) << c.what;
  }

  // The battle's copy of a side is its own as well.
  阵容列表 battle = side;
  battle[0].名字 = "丙";
  battle[0].天书.set_int("//修罗术.灵气", 0);
  EXPECT_EQ(side[0].名字, "甲");
  EXPECT_EQ(side[0].天书.integer("//修罗术.灵气"), 10);
}

TEST(FighterRecord, EleventhMemberIsRefused) {
  阵容列表 side;
  阵容成员记录 m;
  for (int i = 1; i <= 10; ++i) {
    m.成员ID = 10000 + i;
    ASSERT_TRUE(side.加入(m)) << i;
  }
  const std::size_t logged = test_support::system_log_count("阵容已满");
  m.成员ID = 10011;
  m.名字 = "多余";
  EXPECT_FALSE(side.加入(m));
  ASSERT_EQ(side.size(), 10u);
  EXPECT_EQ(side[9].成员ID, 10010);
  EXPECT_EQ(test_support::system_log_count("阵容已满"), logged + 1);
  EXPECT_EQ(test_support::system_log_count("10011 多余"), 1u);

  side.清空();
  EXPECT_TRUE(side.empty());
  EXPECT_TRUE(side.加入(m));
}

}  // namespace
