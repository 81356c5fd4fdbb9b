// The configuration editor's JSON document: what the operator's text becomes, the
// texts it is printed as, and reads and changes by path. A text that is no JSON and no
// object literal is refused with the editor's message, and never evaluated.
#include "console/json_script.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "console/windows.h"

namespace {

using console::Effect;
using console::JSON脚本类;

// Catches the messages a document raises, each stored as title and text joined by a colon, so a
// test can compare the whole list, including an empty one.
class JsonScript : public testing::Test {
 protected:
  void SetUp() override {
    // The sink holds this fixture's address, so TearDown puts an empty sink in its place before
    // the fixture is destroyed.
    console::set_effect_sink([this](std::vector<Effect> effects) {
      std::lock_guard lock(mutex);
      for (Effect& e : effects) messages.push_back(e.title + ":" + e.text);
    });
    ASSERT_TRUE(doc.创建());
  }
  void TearDown() override { console::set_effect_sink({}); }

  // Hands over the messages gathered so far and leaves the list empty, so each call answers only
  // what arrived since the last one.
  std::vector<std::string> taken() {
    std::lock_guard lock(mutex);
    return std::exchange(messages, {});
  }
  // A fresh document holding the text.
  JSON脚本类 loaded(const std::string& text) {
    JSON脚本类 d;
    d.创建();
    // A failure here is only recorded and the document still returned: the ASSERT macros cannot be
    // used in a function that returns a value.
    EXPECT_TRUE(d.赋值(text)) << text;
    return d;
  }

  JSON脚本类 doc;
  std::mutex mutex;
  std::vector<std::string> messages;
};

TEST_F(JsonScript, ReadsJsonAndObjectLiteralsAndRefusesEverythingElse) {
  struct Case {
    const char* text;
    const char* compact;  // nullptr: refused
  };
  // Numbers come back in their shortest form, with an exponent for 1e21 and 1e-7 but not for
  // 0.000001. For the repeated name b the last value, 4, wins in the first one's place, and the
  // name "1" is not moved to the front as a JavaScript object would do.
  const Case cases[] = {
      {"", "{}"},
      {"{a:1,'b':'x'}", R"({"a":1,"b":"x"})"},
      {"{\n  // 名字\n  名字: /* 旧 */ '云\\'中\\u5BA2',\n  $k_2: [true, null, -3]\n}", R"({"名字":"云'中客","$k_2":[true,null,-3]})"},
      {R"({"b":1,"a":2,"1":3,"b":4})", R"({"b":4,"a":2,"1":3})"},  // order of the text; a name twice keeps its place
      {"[1.50, -0, 2.0, 1e21, 0.000001, 1e-7, 12345678901]", "[1.5,0,2,1e+21,0.000001,1e-7,12345678901]"},
      {"\"全文\"", R"("全文")"},
      {"{", nullptr},
      {"1+1", nullptr},
      {"eval('1')", nullptr},
      {"{a:1,}", nullptr},
      {"{a:01}", nullptr},
      {"{a:0x10}", nullptr},
      {"{a:'x\ny'}", nullptr},
      {"{a:1} /* unterminated", nullptr},
      {"{a:1}{b:2}", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Every case starts from the same known document, so a refused text can be seen to have left
    // it alone and no case depends on the one before.
    ASSERT_TRUE(doc.赋值("[\"before\"]"));
    // Drops anything the seeding raised, so the checks below count this case's messages only.
    taken();
    EXPECT_EQ(doc.赋值(c.text), c.compact != nullptr);
    if (c.compact != nullptr) {
      EXPECT_EQ(doc.到文本("", ""), c.compact);
      EXPECT_TRUE(taken().empty());
    } else {
      EXPECT_EQ(taken(), std::vector<std::string>{"墨川1.0:代码出错啦"});
      EXPECT_EQ(doc.到文本("", ""), R"(["before"])") << "a refused text keeps the document";
    }
  }
}

// The second argument is either a number of spaces or a quoted text used as one indent step, here
// a tab; empty means compact. Empty lists and objects stay on one line, and a path that finds
// nothing prints as empty text.
TEST_F(JsonScript, IndentsByTheGivenSpacesWithLineFeeds) {
  JSON脚本类 d = loaded("{a:1,b:[1,{}],c:{d:'x'},e:[]}");
  EXPECT_EQ(d.到文本("", "4"),
            "{\n    \"a\": 1,\n    \"b\": [\n        1,\n        {}\n    ],\n    \"c\": {\n        \"d\": \"x\"\n    },\n"
            "    \"e\": []\n}");
  EXPECT_EQ(d.到文本("c", "2"), "{\n  \"d\": \"x\"\n}");
  EXPECT_EQ(d.到文本("c", "'\t'"), "{\n\t\"d\": \"x\"\n}");
  EXPECT_EQ(d.到文本("b", ""), "[1,{}]");
  EXPECT_EQ(d.到文本("nothing", ""), "");
}

TEST_F(JsonScript, ReadsByPath) {
  JSON脚本类 d = loaded(R"({"t":"云中客","n":1.5,"b":true,"z":null,"list":[5,6,{"x":"深"}],"a.b":7,"o":{"k":[1]}})");
  struct Case {
    const char* path;
    const char* text;
    const char* type;
    int members;
  };
  // The type tells apart what the empty text cannot. A missing member or an index past the end is
  // "Null", just like a stored null, while a step below nothing or a malformed path such as
  // list..x has an empty type.
  const Case cases[] = {
      {"t", "云中客", "String", 0},
      {"n", "1.5", "Number", 0},
      {"b", "true", "Boolean", 0},
      {"z", "", "Null", 0},
      {"missing", "", "Null", 0},
      {"missing.deeper", "", "", 0},  // a name under nothing
      {"z.deeper", "", "", 0},
      {"list", "[5,6,{\"x\":\"深\"}]", "Array", 3},
      {"list[2].x", "深", "String", 0},
      {"list[3]", "", "Null", 0},
      {"['a.b']", "7", "Number", 0},
      {"[\"t\"]", "云中客", "String", 0},
      {"o", "{\"k\":[1]}", "Object", 1},
      {"o.k[0]", "1", "Number", 0},
      {"list..x", "", "", 0},
      {"list[x]", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(d.取文本(c.path), c.text);
    EXPECT_EQ(d.取类型(c.path), c.type);
    // The names are optional; without them the call only counts. A text has no members here,
    // although 取数组成员数 below answers its length.
    EXPECT_EQ(d.取成员名(c.path), c.members);
  }
  EXPECT_EQ(d.取文本(""), d.到文本("", "")) << "the whole document as compact text";
  EXPECT_EQ(d.取类型(""), "Object");

  std::vector<std::string> names;
  // A list's members are named by their indexes, counted from 0.
  EXPECT_EQ(d.取成员名("list", &names), 3);
  EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(d.取成员名("", &names), 7);
  EXPECT_EQ(names, (std::vector<std::string>{"t", "n", "b", "z", "list", "a.b", "o"}));
  // The vector still holds the seven names of the call before; it must come back empty, so names
  // are replaced and not appended.
  EXPECT_EQ(d.取成员名("n", &names), 0);
  EXPECT_TRUE(names.empty());

  EXPECT_EQ(d.取数值("n"), 1.5);
  EXPECT_EQ(d.取数值("t"), 0);
  EXPECT_TRUE(d.取逻辑值("b"));
  EXPECT_FALSE(d.取逻辑值("z"));
  EXPECT_EQ(d.取成员数("list"), 3);
  EXPECT_EQ(d.取数组成员数("t"), 3) << "a text's length in characters";

  JSON脚本类 list = loaded("[5,6,7]");
  EXPECT_EQ(list.取成员名("", &names), 3);
  EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(list.取文本("[1]"), "6");
}

TEST_F(JsonScript, ChangesByPath) {
  struct Case {
    const char* path;
    const char* value;
    bool want;
    const char* after;
  };
  // Written just as the compact print gives it, so the same text serves as the expected result of
  // each refused change.
  const char* start = R"({"a":1,"list":[1,2],"z":null})";
  // A list grows only at its end: with two elements, index 2 appends and index 5 is refused
  // because it would leave a gap. Parents are not created on the way, so z.b and missing.b fail.
  const Case cases[] = {
      {"", "5", false, start},  // the whole document takes only an object or a list
      {"", "[9]", true, "[9]"},
      {"a", "null", true, R"({"a":null,"list":[1,2],"z":null})"},
      {"a", "{b:'x'}", true, R"({"a":{"b":"x"},"list":[1,2],"z":null})"},
      {"new", "2", true, R"({"a":1,"list":[1,2],"z":null,"new":2})"},
      {"list[2]", "3", true, R"({"a":1,"list":[1,2,3],"z":null})"},
      {"list[0]", "0", true, R"({"a":1,"list":[0,2],"z":null})"},
      {"list[5]", "3", false, start},
      {"z.b", "1", false, start},
      {"missing.b", "1", false, start},
      {"a", "1+1", false, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " = " + c.value);
    JSON脚本类 d = loaded(start);
    EXPECT_EQ(d.置值(c.path, c.value), c.want);
    EXPECT_EQ(d.到文本("", ""), c.after);
  }
  EXPECT_TRUE(taken().empty()) << "only 赋值 shows a message";
}

TEST_F(JsonScript, ListOperationsAnswerTheNewLengthOrTheTakenElement) {
  JSON脚本类 d = loaded("{list:[1,2,3],o:{}}");
  EXPECT_EQ(d.加入尾成员("list", "{x:1}"), 4);
  EXPECT_EQ(d.插入首成员("list", "'首'"), 5);
  // From index 1, two elements go and one comes in: 5 - 2 + 1 = 4. The list [0] is put in as a
  // single element, not spread out.
  EXPECT_EQ(d.替换成员("list", 1, 2, "[0]"), 4);
  EXPECT_EQ(d.到文本("list", ""), R"(["首",[0],3,{"x":1}])");
  // Start -1 is the last of four elements; five are asked for but only one is left, so the length
  // is 4 - 1 + 1 = 4.
  EXPECT_EQ(d.替换成员("list", -1, 5, "9"), 4);  // from the end, as many as there are
  EXPECT_EQ(d.到文本("list", ""), R"(["首",[0],3,9])");
  // A taken element is answered as JSON text, so a string keeps its quotes, unlike with 取文本.
  EXPECT_EQ(d.取出首成员("list"), "\"首\"");
  EXPECT_EQ(d.取出尾成员("list"), "9");
  EXPECT_EQ(d.到文本("list", ""), "[[0],3]");
  EXPECT_EQ(d.加入尾成员("o", "1"), 0) << "not a list";
  EXPECT_EQ(d.加入尾成员("list", "1+1"), 0) << "not a value";
  JSON脚本类 empty = loaded("[]");
  EXPECT_EQ(empty.取出尾成员(""), "");
}

// 解析 is narrower than JSON itself: an apostrophe inside a string or a line feed between tokens is
// enough for a refusal. Unlike 赋值 it refuses without a message.
TEST_F(JsonScript, StrictParseRefusesQuotesLineBreaksAndLiterals) {
  struct Case {
    const char* text;
    bool want;
  };
  const Case cases[] = {
      {R"({"a":1})", true},
      {"", true},
      {R"({"a":"it's"})", false},
      {"{\"a\":\n1}", false},
      {"{a:1}", false},
      {R"({"a":1} // note)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(doc.解析(c.text), c.want);
  }
  EXPECT_TRUE(taken().empty());
}

TEST_F(JsonScript, NothingAnswersBeforeCreateOrAfterClear) {
  JSON脚本类 d;
  EXPECT_FALSE(d.赋值("{a:1}"));
  ASSERT_TRUE(d.创建());
  EXPECT_EQ(d.取类型(""), "") << "no document yet";
  ASSERT_TRUE(d.赋值("{a:1}"));
  // 重置 drops the content but the object stays usable, so 赋值 works again without 创建. After 清除 even
  // valid JSON is refused.
  d.重置();
  EXPECT_EQ(d.取文本("a"), "");
  ASSERT_TRUE(d.赋值("{a:1}"));
  d.清除();
  EXPECT_EQ(d.取文本("a"), "");
  EXPECT_FALSE(d.解析(R"({"a":1})"));
}

}  // namespace
