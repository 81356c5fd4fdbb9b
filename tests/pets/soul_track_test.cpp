// The soul-leading track over a real session on map 60003: the board, the marker and the
// moves laid in the cached character document, the die and the events' draws scripted.
// Each request is followed by the marker B1 02, so a reply list is complete and an empty
// one means nothing was sent.
#include "pets/ghosts/soul_track.h"

#include <cstdio>
#include <string>
#include <vector>

#include "battle/team_settlements.h"
#include "core/config.h"
#include "core/random.h"
#include "support/sample_data.h"

namespace {

using battle_test::gbk_text;
using battle_test::kTown;
using battle_test::kUnderworld;
using battle_test::Packets;
using battle_test::tip;

const std::string kSucc = "04 73 75 63 63";  // "succ"

std::string gain(const std::string& item, int count) {
  char tail[8];
  std::snprintf(tail, sizeof tail, " %02X 02", count);
  return "82 83 " + gbk_text(item) + tail;
}

class SoulTrack : public battle_test::TeamSettlements {
 protected:
  void SetUp() override {
    TeamSettlements::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The result codes an operator sets, as the sample run directory holds them.
    old_config_ = core::主配置();
    const 配置表 sample = 配置表::from_text(test_support::sample_file("配置.json"));
    codes_ = sample.object("引魂");
    ASSERT_EQ(codes_.text("成功码").size(), 16u);
    core::JsonTable config = *old_config_;
    config.set_object("引魂", codes_);
    core::replace_main_config(config);
    client_ = team(1, kUnderworld, {R"("等级":30)"})[0];
  }
  void TearDown() override {
    if (old_config_) core::replace_main_config(*old_config_);
    TeamSettlements::TearDown();
  }

  // The day's track: the board's squares, the marker and the moves left.
  void lay(const std::string& board, int position, int moves, const std::string& more = "") {
    character(id(0), R"("等级":30,"今日引魂":)" + board + R"(,"引魂位置":)" + std::to_string(position) +
                         R"(,"引魂蟠次数":)" + std::to_string(moves) + more);
  }
  // What the client got for the request, up to the marker's reply.
  Packets send(const std::string& hex) {
    EXPECT_TRUE(client_->send_packet_hex(hex));
    EXPECT_TRUE(client_->send_packet_hex("B1 02"));
    Packets seen;
    while (auto p = client_->read_packet()) {
      for (const std::string& payload : battle_test::payloads(*p)) {
        if (payload == "B1 03 00 00 00 00") return seen;
        seen.push_back(payload);
      }
    }
    ADD_FAILURE() << "the marker reply never came after " << hex;
    return seen;
  }
  // A throw of the die d, then the square resolved with the draws that follow.
  Packets land(int die, std::vector<std::int32_t> draws = {}) {
    core::random::script({die});
    send("82 66");
    core::random::script(std::move(draws));
    return send("82 6A");
  }
  配置表 track() const { return cached(id(0), "角色"); }
  std::int32_t opened_game() {
    std::int32_t game = 0;
    logic([&] { game = 客户表().取引魂事件ID(connection(0)); });
    return game;
  }
  std::string result(const std::string& code) { return "82 6E " + gbk_text(code); }
  // The packets of the kinds the track sends, in order: 82 xx, tips, and the bag's slots.
  static Packets track_packets(const Packets& seen) {
    Packets out;
    for (const std::string& p : seen) {
      if (p.starts_with("82") || p.starts_with("1F E5")) out.push_back(p.starts_with("82 65") ? "82 65" : p);
    }
    return out;
  }

  core::TableSnapshot old_config_;
  配置表 codes_;
  test_support::ProtocolClient* client_ = nullptr;
};

// A throw on map 60003 moves the marker by the die, at most to 80, for one move; the
// reply shows the moves left. Without moves or off the map nothing moves and nothing is
// sent.
TEST_F(SoulTrack, TheDieMovesTheMarkerForOneMove) {
  const struct {
    const char* what;
    int position, moves, die;
    std::int32_t map;
    Packets replies;
    int new_position, new_moves;
  } cases[] = {
      {"from 10", 10, 5, 3, kUnderworld, {"82 67 01 03 04 00 00"}, 13, 4},
      {"from 77 the die 6 stops at 80", 77, 5, 6, kUnderworld, {"82 67 01 06 04 00 00"}, 80, 4},
      {"the last move", 10, 1, 2, kUnderworld, {"82 67 01 02 00 00 00"}, 12, 0},
      {"no move left", 10, 0, 2, kUnderworld, {}, 10, 0},
      {"a count below 0", 10, -1, 2, kUnderworld, {}, 10, -1},
      {"off the map", 10, 5, 2, kTown, {}, 10, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    move(0, c.map);
    lay("{}", c.position, c.moves);
    core::random::script({c.die});
    EXPECT_EQ(send("82 66"), c.replies);
    core::random::reset();
    EXPECT_EQ(track().integer("引魂位置"), c.new_position);
    EXPECT_EQ(track().integer("引魂蟠次数"), c.new_moves);
  }
}

// The square the throw landed on, by its event: the replies in their order and what the
// track keeps. Square = marker + 1; the throw has taken one of the five moves.
TEST_F(SoulTrack, TheSquareOfAThrowIsResolved) {
  const struct {
    const char* what;
    std::string board;
    int position, die;
    Packets replies;
    int new_position, new_moves, lap;
  } cases[] = {
      {"80 ends the lap", "{}", 77, 6, {"82 67 03 00 04 00 00"}, 0, 4, 1},
      {"79 ends the lap without moving", "{}", 75, 4, {"82 67 03 00 04 00 00"}, 0, 4, 1},
      {"no event", R"({"13":4})", 10, 1, {}, 11, 4, 0},
      {"kind 4", R"({"13":4})", 10, 2, {"82 6B 0D 04 01"}, 12, 4, 0},
      {"kind 7 adds a move", R"({"13":7})", 10, 2, {"82 6B 0D 07 01"}, 12, 5, 0},
      {"kind 8 takes one", R"({"13":8})", 10, 2, {"82 6B 0D 08 01"}, 12, 3, 0},
      {"kind 14 back to the start", R"({"20":14})", 14, 5, {"82 67 03 00 04 00 00", "82 6B 14 0E 01"}, 0, 4, 0},
      {"kind 15 on square 10", R"({"10":15})", 6, 3, {"82 67 02 00 04 06 00", "82 6B 0A 0F 01"}, 6, 4, 0},
      {"kind 15 on square 3 stops at 0", R"({"3":15})", 0, 2, {"82 67 02 00 04 00 00", "82 6B 03 0F 01"}, 0, 4, 0},
      {"kind 12 opens game 11", R"({"12":12})", 8, 3, {"82 6B 0C 0C 01", "82 6F 01 0B " + kSucc}, 11, 4, 0},
      {"kind 9 opens game 9", R"({"12":9})", 8, 3, {"82 6B 0C 09 01", "82 6F 01 09 " + kSucc}, 11, 4, 0},
      {"a kind outside 1 to 16", R"({"12":17})", 8, 3, {}, 11, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lay(c.board, c.position, 5);
    EXPECT_EQ(land(c.die), c.replies);
    EXPECT_EQ(track().integer("引魂位置"), c.new_position);
    EXPECT_EQ(track().integer("引魂蟠次数"), c.new_moves);
    EXPECT_EQ(track().integer("引魂跃度"), c.lap);
    EXPECT_EQ(track().object("今日引魂").dump(), 配置表::from_text(c.board).dump());
  }
  EXPECT_EQ(opened_game(), 9);
}

// A square is resolved once per throw: asking again, or asking without a throw, changes
// nothing and answers nothing, so a move or a gain cannot be repeated.
TEST_F(SoulTrack, ASquareIsResolvedOncePerThrow) {
  lay(R"({"13":7})", 10, 5);
  land(2);
  EXPECT_EQ(send("82 6A"), Packets{});
  EXPECT_EQ(track().integer("引魂蟠次数"), 5);

  lay(R"({"13":1})", 12, 5);
  core::random::script({2000, 150});
  EXPECT_EQ(send("82 6A"), Packets{});
  core::random::reset();
  EXPECT_EQ(track().integer("鬼气"), 0);
}

// Kinds 1 to 3 pay 鬼气, 道行 or the ghost-pet items by their draws, before the square's
// 82 6B; an item is announced with 82 83 after the bag took it.
TEST_F(SoulTrack, TheGainsOfKindsOneToThree) {
  const struct {
    const char* what;
    int kind;
    std::vector<std::int32_t> draws;  // the chances, the amount, the grant's item number
    int energy;
    const char* item;
    int count;
  } cases[] = {
      {"kind 1: 鬼气", 1, {2000, 150}, 160, nullptr, 0},
      {"kind 2: 灵海残卷", 2, {2000, 4, 1}, 10, "灵海残卷", 4},
      {"kind 2: 鬼气", 2, {2001, 300}, 310, nullptr, 0},
      {"kind 3: 凝神草", 3, {2000, 2, 1}, 10, "凝神草", 2},
      {"kind 3: 灵海残卷", 3, {2001, 3000, 5, 1}, 10, "灵海残卷", 5},
      {"kind 3: 鬼气", 3, {2001, 3001, 400}, 410, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lay(R"({"13":)" + std::to_string(c.kind) + "}", 10, 5, R"(,"鬼气":10)");
    cache(id(0), "背包", "{}");
    const Packets seen = land(2, c.draws);
    char square[16];
    std::snprintf(square, sizeof square, "82 6B 0D %02X 01", c.kind);
    const Packets expected = c.item ? Packets{gain(c.item, c.count), square}
                                    : Packets{tip("你获得#R" + std::to_string(c.energy - 10) + "#n点鬼气"), square};
    const Packets shown = track_packets(seen);
    // The grant's own tip comes before 82 83; only the track's packets are compared.
    Packets own;
    for (const std::string& p : shown) {
      if (!p.starts_with("1F E5") || !c.item) own.push_back(p);
    }
    EXPECT_EQ(own, expected);
    EXPECT_EQ(track().integer("鬼气"), c.energy);
    if (c.item) {
      EXPECT_EQ(bag_units(id(0), c.item), c.count);
    }
  }

  // The other branch of kind 1: 18000 days of 道行.
  lay(R"({"13":1})", 10, 5);
  const Packets seen = land(2, {2001});
  EXPECT_EQ(track().integer("道行"), 18000);
  EXPECT_EQ(seen.back(), "82 6B 0D 01 01");
}

// A full bag refuses the items: its tip, no gain notice, and the square still answers.
TEST_F(SoulTrack, AFullBagGetsNoGainNotice) {
  lay(R"({"13":2})", 10, 5);
  std::string full = "{";
  for (int slot = 41; slot <= 165; ++slot) {
    full += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + "\":" + battle_test::item_stack("回春散", 1);
  }
  cache(id(0), "背包", full + "}");
  const Packets seen = land(2, {2000, 4, 1});
  EXPECT_EQ(track_packets(seen), (Packets{tip("背包不足"), "82 6B 0D 02 01"}));
  EXPECT_EQ(bag_units(id(0), "灵海残卷"), 0);
}

// Kind 5: the square's 82 6B, then the battle against the evil ghost.
TEST_F(SoulTrack, KindFiveStartsTheEvilGhostsBattle) {
  lay(R"({"6":5})", 3, 5);
  const Packets seen = land(2);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "82 6B 06 05 01");
  EXPECT_LT(index_of(seen, "FD F9"), seen.size());
  ASSERT_NE(battle_index(0), 0);
  战斗记录 record;
  logic([&] { 战斗表().取成员(battle_index(0), record); });
  EXPECT_EQ(record.类型, "引魂恶鬼");
}

// The result of a mini-game is echoed with the opened game; only the success code of a
// game opened and not yet reported pays, and the board follows every report.
TEST_F(SoulTrack, AMiniGamePaysOnce) {
  const std::string success = codes_.text("成功码");
  lay(R"({"13":10})", 10, 5, R"(,"鬼气":0)");
  land(2);
  ASSERT_EQ(opened_game(), 10);

  core::random::script({1000, 2, 1});
  Packets shown = track_packets(send(result(success)));
  EXPECT_EQ(shown.front(), "82 6F 00 0A " + gbk_text(success));
  EXPECT_EQ(shown.back(), "82 65");
  EXPECT_TRUE(has(shown, gain("凝神草", 2)));
  EXPECT_EQ(bag_units(id(0), "凝神草"), 2);
  EXPECT_EQ(opened_game(), 0);

  // The same code again: the echo and the board, nothing paid.
  core::random::script({1000, 2, 1});
  shown = track_packets(send(result(success)));
  core::random::reset();
  EXPECT_EQ(shown, (Packets{"82 6F 00 00 " + gbk_text(success), "82 65"}));
  EXPECT_EQ(bag_units(id(0), "凝神草"), 2);
  EXPECT_EQ(track().integer("鬼气"), 0);
}

TEST_F(SoulTrack, FailureCodesAndOtherTextsPayNothing) {
  const std::string failed = tip("小游戏通关#R失败#n，无法获得奖励");
  const struct {
    const char* what;
    std::string text;
    bool failure;
  } cases[] = {
      {"first failure code", codes_.text("失败码1"), true},
      {"second failure code", codes_.text("失败码2"), true},
      {"another text", "0000000000000000", false},
      {"an empty text", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lay(R"({"13":13})", 10, 5, R"(,"鬼气":0)");
    land(2);
    ASSERT_EQ(opened_game(), 13);
    core::random::script({1, 2, 1});
    const Packets shown = track_packets(send(result(c.text)));
    core::random::reset();
    const std::string echo = "82 6F 00 0D " + gbk_text(c.text);
    EXPECT_EQ(shown, (c.failure ? Packets{echo, failed, "82 65"} : Packets{echo, "82 65"}));
    EXPECT_EQ(opened_game(), 0);
    EXPECT_EQ(bag_units(id(0), "凝神草"), 0);
    EXPECT_EQ(track().integer("鬼气"), 0);
  }
}

// The three rewards of a success by their draws: 10 % herbs, else 20 % scrolls, else 鬼气.
TEST_F(SoulTrack, TheRewardsOfASuccess) {
  const struct {
    const char* what;
    std::vector<std::int32_t> draws;
    const char* item;
    int count;
    int energy;
  } cases[] = {
      {"凝神草", {1000, 1, 1}, "凝神草", 1, 0},
      {"灵海残卷", {1001, 2000, 3, 1}, "灵海残卷", 3, 0},
      {"鬼气", {1001, 2001, 120}, nullptr, 0, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lay(R"({"13":11})", 10, 5, R"(,"鬼气":0)");
    cache(id(0), "背包", "{}");
    land(2);
    core::random::script(c.draws);
    const Packets shown = track_packets(send(result(codes_.text("成功码"))));
    if (c.item) {
      EXPECT_TRUE(has(shown, gain(c.item, c.count)));
      EXPECT_EQ(bag_units(id(0), c.item), c.count);
    } else {
      EXPECT_TRUE(has(shown, tip("你获得#R120#n点鬼气")));
    }
    EXPECT_EQ(track().integer("鬼气"), c.energy);
  }
}

}  // namespace
