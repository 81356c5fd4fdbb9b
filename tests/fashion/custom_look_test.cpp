// The custom look composer, the name lists of 8226 and the piece catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fashion/custom_look.h"
#include "fashion/fashion_purchase.h"

namespace fashion_test {
namespace {

// Pins how piece names become a look code, how a text with bars becomes a list of names, and what
// the piece catalogue sells. The composer takes a piece, one dot and a colour; a name of another
// form changes nothing. A piece may fill several two-digit places: 相思丝·黑 sets 04 twice before the
// colon and 06 twice after it, while untouched places stay 00.
TEST(CustomLook, ComposesPieceAndColourPerSlot) {
  const struct {
    const char* what;
    std::vector<std::string> names;
    const char* code;
  } cases[] = {
      {"a whole set", {"云容丝·红", "云容衣·白", "云容裳·黄", "赤风剑·深蓝", "莹雪翅·粉"},
       "03010101010101010101:0000050301020101030501"},
      {"nothing", {}, "03000000000000000000:0000000000000000000000"},
      {"one head", {"相思丝·黑"}, "03000400000000040000:0000000600000000060000"},
      {"a male bottom", {"飞星袴·黑"}, "03000000060000000000:0000000000060000000000"},
      {"an unknown colour keeps the slot's colour", {"云容丝·红", "相思丝·金"},
       "03000400000000040000:0000000300000000030000"},
      {"a later element of the slot wins", {"相思丝·黑", "云容丝·红"}, "03000100000000010000:0000000300000000030000"},
      {"no dot, two dots, empty, unknown piece", {"云容丝", "云容丝·红·白", "", "了无尘", "无名·红"},
       "03000000000000000000:0000000000000000000000"},
      {"the catalogue's bottom and top colours", {"倾舞裳·粉", "凌云衫·灰"}, "03000002060202000000:0000000001050101000000"},
      {"the composer's own bottom", {"倾城裳·白"}, "03000000060000000000:0000000000010000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(fashion::自定义时装_组合外观(c.names), c.code) << c.what;
  EXPECT_EQ(fashion::取自定义基础外观(1), 61001);
  EXPECT_EQ(fashion::取自定义基础外观(2), 60001);
  // 0 is neither of the two sexes and gets the look of 2.
  EXPECT_EQ(fashion::取自定义基础外观(0), 60001);
}

// A bar ends a name, so a trailing bar adds no empty name, while a leading or doubled one does.
TEST(CustomLook, NameListsSplitAtBars) {
  const struct {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a|", {"a"}},
      {"a||b", {"a", "", "b"}},
      {"|a", {"", "a"}},
      {"a|b|c|d", {"a", "b", "c", "d"}},
  };
  for (const auto& c : cases) EXPECT_EQ(fashion::拆分名字(c.text), c.names) << c.text;
}

TEST(CustomLook, PieceCatalogueSellsWhatTheComposerKnows) {
  const std::vector<std::string>& names = fashion::部件目录();
  // Asserted rather than expected, because back() on an empty vector is undefined.
  ASSERT_EQ(names.size(), 313u);
  EXPECT_EQ(names.back(), "了无尘");
  auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
  EXPECT_TRUE(has("倾舞裳·白"));
  // The composer accepts this bottom, as its last case shows, but the catalogue does not list it.
  EXPECT_FALSE(has("倾城裳·白"));
  EXPECT_TRUE(has("凌云衫·灰"));
  EXPECT_FALSE(has("凌云衫·黄"));
  // Every coloured name composes into a look of its own slot and colour.
  for (const std::string& name : names) {
    // Without a dot this name composes to the blank look, which the check below refuses.
    if (name == "了无尘") continue;
    // Composed one at a time, since in a set a known piece would hide an unknown one.
    EXPECT_NE(fashion::自定义时装_组合外观(std::vector<std::string>{name}), "03000000000000000000:0000000000000000000000")
        << name;
  }
}

}  // namespace
}  // namespace fashion_test
