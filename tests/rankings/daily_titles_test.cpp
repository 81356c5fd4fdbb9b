// The award list of the daily ranking titles: which first places are mailed, with what,
// and in which order.
#include "rankings/daily_titles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/json_table.h"

namespace rankings {

// EXPECT_EQ on the vectors finds this through argument-dependent lookup, so it has to live in the
// namespace of the type.
bool operator==(const 排行奖励邮件& a, const 排行奖励邮件& b) {
  return a.角色ID == b.角色ID && a.内容 == b.内容 && a.附件 == b.附件;
}

// GoogleTest finds this by the same lookup and prints the id and both texts when a case fails, not
// raw bytes.
void PrintTo(const 排行奖励邮件& m, std::ostream* os) { *os << "{" << m.角色ID << "," << m.内容 << "," << m.附件 << "}"; }

}  // namespace rankings

namespace daily_titles_test {

using rankings::排行奖励邮件;

// There is deliberately no entry for 物伤 here: the case with the empty attachment depends on that
// gap.
const char* const k配置 = R"({"人物排行":{"速度第一":"#I称谓|震古烁今#r1#I","防御第一":"#I称谓|名扬四海#r1#I",
  "法伤第一":"#I称谓|威震天下#r1#I","道行第一":"#I称谓|登峰造极#r1#I"}})";

const std::string k速度 = "恭喜您占据#Y速度排行榜#R第一名";
const std::string k防御 = "恭喜您占据#Y防御排行榜#R第一名";
const std::string k法伤 = "恭喜您占据#Y法伤排行榜#R第一名";
const std::string k道行 = "恭喜您占据#Y道行排行榜#R第一名";
const std::string k物伤 = "恭喜您占据#Y物伤排行榜#R第一名";

struct Case {
  const char* name;
  const char* first_places;
  std::vector<排行奖励邮件> expected;
};

// The outer keys are board numbers and the inner keys are slots, each holding the leader's id. In
// the 103 and 104 case the file names 103 first, yet id 8 from 104 is mailed before id 9 from 103.
// One id leading two boards gets two mails, as id 7 does. A slot with 0 or with text is passed
// over.
TEST(DailyTitleAwards, EachFirstPlaceOfTheFiveBoardsIsMailedInBoardOrder) {
  const Case cases[] = {
      {"the file's member order does not decide the board order",
       R"({"106":{"1":7},"105":{"1":7}})",
       {{7, k速度, "#I称谓|震古烁今#r1#I"}, {7, k防御, "#I称谓|名扬四海#r1#I"}}},
      {"every 道行 band leader gets a mail, in the file's slot order",
       R"({"102":{"79":1,"89":2,"99":3,"109":4,"119":5,"129":6,"139":7}})",
       {{1, k道行, "#I称谓|登峰造极#r1#I"},
        {2, k道行, "#I称谓|登峰造极#r1#I"},
        {3, k道行, "#I称谓|登峰造极#r1#I"},
        {4, k道行, "#I称谓|登峰造极#r1#I"},
        {5, k道行, "#I称谓|登峰造极#r1#I"},
        {6, k道行, "#I称谓|登峰造极#r1#I"},
        {7, k道行, "#I称谓|登峰造极#r1#I"}}},
      {"the equipment boards are recorded but never mailed", R"({"201":{"79":3},"203":{"79":4}})", {}},
      {"a reward key the configuration lacks gives an empty attachment",
       R"({"103":{"1":9},"104":{"1":8}})",
       {{8, k法伤, "#I称谓|威震天下#r1#I"}, {9, k物伤, ""}}},
      {"an empty or unreadable file mails nothing", "", {}},
      {"a slot that holds no id is skipped", R"({"105":{"1":0,"2":"x"}})", {}},
  };
  const core::JsonTable config = core::JsonTable::from_text(k配置);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The vectors are compared element by element, so the order of the mails counts as much as
    // their content.
    EXPECT_EQ(rankings::排行奖励邮件列表(core::JsonTable::from_text(c.first_places), config), c.expected);
  }
}

}  // namespace daily_titles_test
