#include "core/json_table.h"

#include <gtest/gtest.h>

#include "core/text.h"

namespace {

const char* kDoc = R"({"gs":{"port":8101,"缓存端口":"11311","ratio":2.75,"neg":-3.9},
  "线路":{"一线":1,"二线":2,"三线":3},
  "list":[{"a":"x"},{"a":"y","n":[10,20]}],
  "//odd":{"v":7},
  "top":"plain",
  "big":9999999999,
  "digits":"  42abc"})";

struct ReadCase {
  const char* key;
  const char* text;
  int integer;
};

class JsonTableReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(JsonTableReadTest, ReadsByPath) {
  core::JsonTable t;
  ASSERT_TRUE(t.parse(kDoc));
  const ReadCase& c = GetParam();
  EXPECT_EQ(t.text(c.key), c.text) << c.key;
  EXPECT_EQ(t.integer(c.key), c.integer) << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, JsonTableReadTest,
    testing::Values(ReadCase{"//gs.port", "8101", 8101},           // number read as text: its digits
                    ReadCase{"//gs.缓存端口", "11311", 11311},      // text read as number: its digits
                    ReadCase{"//gs.ratio", "2.75", 2},              // truncated toward zero
                    ReadCase{"//gs.neg", "-3.9", -3},
                    ReadCase{"//线路.二线", "2", 2},
                    ReadCase{"//list[1].a", "x", 0},                // 1-based list elements
                    ReadCase{"//list[2].n[2]", "20", 20},
                    ReadCase{"//list[3].a", "", 0},                 // past the end: not set
                    ReadCase{"//list[0].a", "", 0},
                    ReadCase{"//gs.absent", "", 0},
                    ReadCase{"//absent.deeper.still", "", 0},
                    ReadCase{"//gs.port.below", "", 0},              // through a number
                    ReadCase{"top", "plain", 0},                     // no "//": a top-level member
                    ReadCase{"////odd.v", "7", 7},                   // a member named "//odd"
                    ReadCase{"//big", "9999999999", 2147483647},    // saturated to int32
                    ReadCase{"//digits", "  42abc", 42}));

TEST(JsonTable, AbsentObjectIsEmptyAndMemberOrderIsFileOrder) {
  core::JsonTable t;
  ASSERT_TRUE(t.parse(kDoc));
  EXPECT_TRUE(t.object("//nothing").empty());
  EXPECT_TRUE(t.object("//gs.port").empty());
  EXPECT_EQ(t.object("//gs").integer("port"), 8101);
  EXPECT_EQ(t.member_names("//线路"), (std::vector<std::string>{"一线", "二线", "三线"}));
  EXPECT_TRUE(t.member_names("//absent").empty());
}

TEST(JsonTable, WritesKeepOrderAndRemoveKeepsTheRest) {
  core::JsonTable t;
  ASSERT_TRUE(t.parse(R"({"b":1,"a":2,"c":3})"));
  t.set_int("//z.y", 5);            // creates the missing object
  t.set_text("a", "二");           // replaces in place
  EXPECT_TRUE(t.remove("b"));
  EXPECT_FALSE(t.remove("//no.such"));
  EXPECT_EQ(t.dump(), R"({"a":"二","c":3,"z":{"y":5}})");
  EXPECT_TRUE(t.set_int("//l[1]", 1));   // appends one past the end
  EXPECT_FALSE(t.set_int("//l[3]", 3));  // refuses a gap
  EXPECT_EQ(t.text("//l[1]"), "1");
}

TEST(JsonTable, FailedParseLeavesAnEmptyTable) {
  core::JsonTable t;
  ASSERT_TRUE(t.parse(R"({"a":1})"));
  EXPECT_FALSE(t.parse("{broken"));
  EXPECT_TRUE(t.empty());
  EXPECT_FALSE(t.parse("[1,2]"));               // an object was wanted
  EXPECT_TRUE(t.parse("[1,2]", /*want_list=*/true));
  EXPECT_FALSE(t.parse(R"({"a":1})", true));    // a list was wanted
}

TEST(JsonTable, GbkDocumentWithChineseKeysRoundTripsToTheSameBytes) {
  std::string gbk = core::utf8_to_gbk(R"({"名字":"张三","帮派名称":"天下第一","等级":12,"物品":{"1":{"名称":"乾坤袋"}}})");
  core::JsonTable t;
  ASSERT_TRUE(t.parse(core::gbk_to_utf8(gbk)));
  EXPECT_EQ(t.text("//物品.1.名称"), "乾坤袋");
  EXPECT_EQ(core::utf8_to_gbk(t.dump()), gbk);
}

}  // namespace

namespace {

// Each text is read both ways; the members picked from the text must read exactly as
// the parsed table reads them, and the text must fail exactly when parse fails.
TEST(JsonTable, ScalarMembersReadAsTheParsedTableReadsThem) {
  const std::string deep = R"({"a":)" + std::string(40, '[') + std::string(40, ']') + "}";
  const std::string shallow = R"({"a":1,"b":)" + std::string(20, '[') + std::string(20, ']') + "}";
  const std::string texts[] = {
      R"({"a":1,"b":"20240305","c":2.5})",
      R"({"刷新时间":20240305,"禁言":1,"禁言时间":"5"})",
      R"({"a":1,"a":2,"b":"x","b":7})",                  // the last of duplicates
      R"({"x":{"a":5,"b":6},"a":[1],"b":{"c":3},"c":4})",  // nested names are not top-level
      R"({"\u0061":7,"b":"1\u0032","\u5237\u65b0\u65f6\u95f4":3})",
      R"({"a":99999999999,"b":18446744073709551615,"c":-1e300})",
      R"({"a":true,"b":null,"c":false})",
      R"({"a":"  42abc","b":"-7","c":""})",
      "{\"a\":1}  \n",
      "{}",
      shallow,
      deep,  // deeper than parse allows
      "",
      "[1]",
      "5",
      R"("a")",
      R"({"a":1} x)",
      R"({"a":1)",
      R"({"a":1,})",
      R"({"a":1}{"b":2})",
  };
  const std::string_view names[] = {"a", "b", "c", "刷新时间"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    core::JsonTable parsed;
    const bool ok = parsed.parse(text);
    boost::json::value values[4];
    ASSERT_EQ(core::JsonTable::scalar_members(text, names, values), ok);
    if (!ok) continue;
    for (std::size_t i = 0; i < std::size(names); ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(core::JsonTable::value_integer(values[i]), parsed.integer(names[i]));
      EXPECT_EQ(core::JsonTable::value_integer64(values[i]), parsed.integer64(names[i]));
      EXPECT_EQ(core::JsonTable::value_text(values[i]), parsed.text(names[i]));
    }
  }
}

// The size of a document's text, told without writing it, is the length of what dump
// writes: escapes, control bytes, numbers of every kind, nesting and the empty cases.
TEST(JsonTable, CompactSizeIsTheLengthOfTheDump) {
  const std::string texts[] = {
      "{}",
      R"({"a":[]})",
      R"({"名字":"小龙","等级":-12,"大":18446744073709551615,"小":-9223372036854775808})",
      R"({"q":"it's \"q\" \\ /","c":"\u0001\u001f\b\f\n\r\t","d":"\u007f"})",
      R"({"x":1.5,"y":-1e300,"z":0.1,"t":true,"f":false,"n":null})",
      R"({"o":{"p":{"q":[1,[2,[3,{}]],"四"]}},"e":""})",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const core::JsonTable table = core::JsonTable::from_text(text);
    ASSERT_FALSE(table.empty() && text != "{}");
    EXPECT_EQ(core::JsonTable::compact_size(table.root()), table.dump().size());
  }
}

// The quick estimate is exact without escapes and floating-point numbers, and never
// below a sixth of the real length (what the item-limit check relies on).
TEST(JsonTable, SizeEstimateIsExactForPlainTextsAndNeverFarBelow) {
  const struct {
    const char* text;
    bool exact;
  } cases[] = {
      {"{}", true},
      {R"({"名字":"小龙","等级":-12,"大":18446744073709551615,"小":-9223372036854775808,"t":true,"n":null})", true},
      {R"({"o":{"p":{"q":[1,[2,[3,{}]],"四"]}},"e":""})", true},
      {R"({"c":"\u0001\u0001\u0001\u0001\u0001\u0001\u0001\u0001","q":"\"\"\"\""})", false},
      {R"({"x":1.5,"y":-1e300})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const core::JsonTable table = core::JsonTable::from_text(c.text);
    const std::size_t real = table.dump().size();
    const std::size_t estimate = core::JsonTable::size_estimate(table.root());
    if (c.exact) {
      EXPECT_EQ(estimate, real);
    }
    EXPECT_GE(estimate * 6, real);
  }
}

// A frozen table reads as the table it was made from; a copy taken from it is a table of
// its own that outlives it and changes without touching it; a text that is no JSON object
// freezes to nothing.
TEST(JsonTable, FrozenTablesReadAsTheOriginalAndCopiesOutliveThem) {
  const std::string text = R"({"ID":7,"名字":"小龙","所有称谓":{"帮派":"帮众"},"列":[1,"二",{"三":3}]})";
  core::JsonTable original = core::JsonTable::from_text(text);
  for (std::shared_ptr<const core::JsonTable> frozen :
       {core::JsonTable::frozen_parse(text), core::JsonTable::frozen(original)}) {
    ASSERT_TRUE(frozen);
    EXPECT_EQ(frozen->dump(), text);
    EXPECT_GT(frozen->frozen_bytes(), 0u);
    core::JsonTable copy = *frozen;
    core::JsonTable assigned;
    assigned = *frozen;
    frozen.reset();
    copy.set_int("ID", 8);
    copy.set_text("//所有称谓.帮派", "长老");
    assigned.remove("列");
    EXPECT_EQ(copy.dump(), R"({"ID":8,"名字":"小龙","所有称谓":{"帮派":"长老"},"列":[1,"二",{"三":3}]})");
    EXPECT_EQ(assigned.dump(), R"({"ID":7,"名字":"小龙","所有称谓":{"帮派":"帮众"}})");
    EXPECT_EQ(copy.frozen_bytes(), 0u);
  }
  EXPECT_EQ(original.dump(), text);
  for (const char* bad : {"", "[1,2]", "{\"a\":", "7"}) EXPECT_FALSE(core::JsonTable::frozen_parse(bad)) << bad;
}

TEST(JsonTable, FormattedTextKeepsOrderAndParsesBackToTheSameTable) {
  core::JsonTable t;
  ASSERT_TRUE(t.parse(R"({"z":{"名":"值\"引号","n":-3,"x":2.5},"a":[1,{"b":true},[]],"e":{},"nil":null})"));
  const std::string formatted = t.dump_formatted();
  EXPECT_EQ(formatted,
            "{\n"
            "  \"z\": {\n"
            "    \"名\": \"值\\\"引号\",\n"
            "    \"n\": -3,\n"
            "    \"x\": 2.5E0\n"
            "  },\n"
            "  \"a\": [\n"
            "    1,\n"
            "    {\n"
            "      \"b\": true\n"
            "    },\n"
            "    []\n"
            "  ],\n"
            "  \"e\": {},\n"
            "  \"nil\": null\n"
            "}\n");
  EXPECT_EQ(core::JsonTable::from_text(formatted).dump(), t.dump());
}

}  // namespace
