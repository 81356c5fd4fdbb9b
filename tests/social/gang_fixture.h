// Characters in the game beside table 帮派: the request fixture with the gang table emptied
// (its ids start again at 1, so the first gang's wire id is 01312D01), gang rows and stored
// characters written straight into MariaDB, and the clock fixed.
#pragma once

#include <string>

#include "character/request_fixture.h"

namespace social_test {

class GangTest : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(sql_->exec("TRUNCATE TABLE `帮派`")) << sql_->error();
    at(2024, 5, 1, 12, 0, 0);
  }
  void clear() override {
    RequestTest::clear();
    sql_->exec("TRUNCATE TABLE `帮派`");
  }

  // A gang row with the columns given besides its name ("`帮主` = '丙丁', …"); its id.
  int gang(const std::string& name, const std::string& columns = "") {
    EXPECT_TRUE(sql_->exec("INSERT INTO `帮派` SET `name` = '" + name + "'" + (columns.empty() ? "" : ", " + columns)))
        << sql_->error();
    const auto rows = sql_->query("SELECT id FROM `帮派` WHERE `name` = '" + name + "'");
    return rows.empty() ? 0 : std::stoi(rows[0][0]);
  }
  // One column of a gang as the database holds it.
  std::string gang_column(int gang_id, const std::string& column) {
    const auto rows = sql_->query("SELECT `" + column + "` FROM `帮派` WHERE id = " + std::to_string(gang_id));
    return rows.empty() ? "<no row>" : rows[0][0];
  }
  int gang_count() { return std::stoi(sql_->query("SELECT COUNT(*) FROM `帮派`")[0][0]); }

  // The character's row, its stored document holding the members given besides ID and 名字.
  void stored(int character_id, const std::string& members) {
    const std::string i = std::to_string(character_id);
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid, `角色`) VALUES (" + i + ", '检" + i +
                           "', 's', '{\"ID\":" + i + ",\"名字\":\"检" + i + "\"" +
                           (members.empty() ? "" : "," + members) + "}')"))
        << sql_->error();
  }

  // The wire id of gang row n as packets carry it, and its text8 field.
  static std::string wire_id(int gang_id) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", 20000000 + gang_id);
    return digits;
  }
};

}  // namespace social_test
