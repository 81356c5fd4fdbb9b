#include "social/teams/name_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "character/grant_fixture.h"

namespace {

class NameLookup : public character_test::GrantTest {
 protected:
  void row(int character_id, const std::string& quoted_name) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid) VALUES (" + std::to_string(character_id) + ", " +
                           quoted_name + ", 's')"))
        << sql_->error();
  }
};

TEST_F(NameLookup, NamesToIdsAreBoundNotJoinedIntoTheStatement) {
  const std::string quoted = "o'b" + std::to_string(id(1));
  row(id(0), "'名" + std::to_string(id(0)) + "'");
  row(id(1), "'o''b" + std::to_string(id(1)) + "'");
  struct Case {
    std::string name;
    bool found;
    std::int32_t id;
  };
  const Case cases[] = {
      {"名" + std::to_string(id(0)), true, id(0)},
      {quoted, true, id(1)},
      {"x' OR '1'='1", false, 0},  // would match every row if it were part of the SQL text
      {"无此人" + std::to_string(id(2)), false, 0},
      {"", false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::int32_t got = -1;
    EXPECT_EQ(MySQL名字取ID(k.name, got), k.found);
    EXPECT_EQ(got, k.id);
  }
}

TEST_F(NameLookup, IdsToNamesPreferTheLiveDocument) {
  // Online, with a document renamed since the row was written.
  row(id(0), "'旧" + std::to_string(id(0)) + "'");
  character(id(0));
  online(id(0));
  // Offline, with only the row.
  row(id(1), "'行" + std::to_string(id(1)) + "'");
  // Offline but still cached (its save has not removed it yet).
  row(id(2), "'旧" + std::to_string(id(2)) + "'");
  character(id(2));
  struct Case {
    std::int32_t id;
    std::string name;
  };
  const Case cases[] = {
      {id(0), "检" + std::to_string(id(0))},
      {id(1), "行" + std::to_string(id(1))},
      {id(2), "检" + std::to_string(id(2))},
      {id(3), ""},
  };
  for (const Case& k : cases) {
    std::string got;
    logic([&] { got = ID取名字(k.id); });
    EXPECT_EQ(got, k.name) << k.id;
  }
}

}  // namespace
