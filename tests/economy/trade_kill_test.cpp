// A trade through a real server process that kills itself (kill -9) right after one
// write of the trade step: a listing (a fee and a unit of a stack) and a treasure-house
// purchase of a pet (积分 for the pet). A server started again settles the trade at the
// character's entry, and a second login right behind that entry waits for the settle.
// Whatever write the crash followed, the trade ends made or unmade, once: the price paid
// and the goods moved exactly when the offer says so, and the trade's record gone after
// the next save.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "net/packet_fields.h"
#include "trade_process.h"

namespace {

using namespace std::chrono_literals;
using net_test::be16;
using net_test::be32;

constexpr std::int32_t kKillPrice = 20000;  // a listing's fee is 2000
constexpr int kPetId = 7007;

enum class Goods { listing, pet };

struct KillCase {
  Goods goods;
  const char* after;  // the write the process dies after
  bool made;          // how the trade ends
};

class TradeKill : public economy_test::TradeProcess, public testing::WithParamInterface<KillCase> {
 protected:
  static constexpr int kSeller = 1;

  std::string request() const {
    if (GetParam().goods == Goods::listing) return "40 C6 " + be32(41) + be32(kKillPrice) + be32(1) + be16(1);
    return "81 0A " + text8("P1") + text8("珍宝_宠物") + text8("1") + be32(kKillPrice);
  }
  int count(const std::string& sql) { return static_cast<int>(sql_->query(sql).size()); }
};

INSTANTIATE_TEST_SUITE_P(Trade, TradeKill,
                         testing::Values(KillCase{Goods::listing, "note", false}, KillCase{Goods::listing, "other", false},
                                         KillCase{Goods::listing, "commit", true},
                                         KillCase{Goods::listing, "settle", true}, KillCase{Goods::pet, "note", false},
                                         KillCase{Goods::pet, "commit", true}, KillCase{Goods::pet, "settle", true}),
                         [](const testing::TestParamInfo<KillCase>& info) {
                           return std::string(info.param.goods == Goods::listing ? "Listing_" : "Pet_") +
                                  info.param.after;
                         });

TEST_P(TradeKill, TheTradeEndsMadeOrUnmadeOnceAfterTheRestart) {
  const KillCase& c = GetParam();
  stored_character(0);
  const std::string pet = R"({"ID":)" + std::to_string(kPetId) +
                          R"(,"原名":"玄武","名字":"小黑","头像":1201,"亲密":500,"限制":0,"位置":0,"等级":10})";
  ASSERT_TRUE(sql_->exec("INSERT INTO `集市` (`唯一`, `索引`, `gid`, `类型`, `价格`, `获利`, `属性`) VALUES ('P1', "
                         "'珍宝_宠物', " + std::to_string(id(kSeller)) + ", 3, " + std::to_string(kKillPrice) + ", 0, '" +
                         pet + "')"))
      << sql_->error();
  {
    auto server = start_server({std::string("GAME_TRADE_KILL_AFTER=") + c.after});
    auto client = enter(0);
    ASSERT_TRUE(client) << server->output();
    ASSERT_TRUE(client->send_packet_hex(request()));
    ASSERT_EQ(server->wait(30s), 128 + SIGKILL) << "the process did not die after " << c.after << "\n"
                                                 << server->output();
  }

  auto server = start_server();
  auto first = enter(0);
  ASSERT_TRUE(first) << server->output();
  // The entry settles the trade; the account logs in again at once, and that session
  // enters only once the first one has let go after the settle.
  auto again = enter(0);
  ASSERT_TRUE(again) << server->output();
  EXPECT_TRUE(first->closed_within());
  // The record goes once a save holds the settle, then the note.
  EXPECT_TRUE(test_support::eventually([&] { return settled(0); }))
      << records(0) << " records\n" << server->output();
  again.reset();
  ASSERT_EQ(server->stop(SIGTERM), 0) << server->output();

  const core::JsonTable role = stored(0, "角色");
  const core::JsonTable bag = stored(0, "背包json");
  expect_whole(0, role, bag);
  EXPECT_FALSE(role.has("交易")) << role.dump();
  EXPECT_EQ(records(0), 0);
  const std::string own = "SELECT 1 FROM `集市` WHERE gid = " + std::to_string(id(0));
  if (c.goods == Goods::listing) {
    EXPECT_EQ(role.integer64("游戏币"), c.made ? kMoney - kKillPrice / 10 : kMoney);
    EXPECT_EQ(units(bag, "喇叭"), c.made ? kHorns - 1 : kHorns);
    EXPECT_EQ(count(own), c.made ? 1 : 0);
    return;
  }
  const core::JsonTable pets = stored(0, "宠物json");
  int held = 0;
  for (const std::string& member : pets.member_names()) held += pets.text("//" + member + ".原名") == "玄武";
  EXPECT_EQ(held, c.made ? 1 : 0) << pets.dump();
  EXPECT_EQ(role.integer64("积分"), c.made ? kMoney - kKillPrice : kMoney) << role.dump();
  EXPECT_EQ(count("SELECT 1 FROM `集市` WHERE `唯一` = 'P1' AND `类型` = " + std::string(c.made ? "-3" : "3")), 1);
}

}  // namespace
