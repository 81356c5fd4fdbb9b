// Pet IDs: nine digits from the time, always above the last one handed out (kept in the
// database, so a restart goes on above it), never one the document already holds.
#include "pets/pet_ids.h"

#include <gtest/gtest.h>

#include <string>

#include "core/time_helpers.h"
#include "pet_fixture.h"

namespace {

using pets_test::PetTest;

class PetIds : public PetTest {
 protected:
  std::int32_t stored_last() {
    auto rows = sql_->query("SELECT `最后ID` FROM `宠物编号` WHERE `id` = 1");
    return rows.empty() ? 0 : std::stoi(rows[0][0]);
  }
  std::int32_t next_id() {
    std::int32_t out = 0;
    logic([&] {
      宠物仓库类 store;
      store.打开宠物(id(0));
      out = 新宠物ID(store);
    });
    return out;
  }
};

TEST_F(PetIds, AboveTheLastAndTheTimeAndFreeInTheDocument) {
  // What an earlier run left in the database, above the time and above what this
  // process has handed out so far.
  const std::int32_t last = 取时间戳ID() + 100'000;
  ASSERT_TRUE(sql_->exec("INSERT INTO `宠物编号` (`id`, `最后ID`) VALUES (1, " + std::to_string(last) +
                         ") ON DUPLICATE KEY UPDATE `最后ID` = " + std::to_string(last)));
  logic([] { 载入宠物ID(); });
  // The document already holds the next one.
  cache(id(0), "宠物", R"({")" + std::to_string(last + 1) + R"(":{"ID":)" + std::to_string(last + 1) + "}}");
  EXPECT_EQ(next_id(), last + 2);
  EXPECT_EQ(next_id(), last + 3) << "one second or the next, never the same ID";
  EXPECT_EQ(stored_last(), last + 3) << "kept for the next start";
  sql_->exec("DELETE FROM `宠物编号`");
}

}  // namespace
