// The allocation panel end to end: a character in the game sends D0B4, 3802 and 203E
// from its client; the tests read what came back and what the cache holds afterwards.
#include "character/point_allocation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "character/computation.h"
#include "pets/computation.h"
#include "request_fixture.h"

namespace {

using character_test::RequestTest;

// The order of the attribute changes in a request and of the pet_after columns; both rely on it.
constexpr const char* kAttributeKeys[] = {"体质", "灵力", "力量", "敏捷"};
// Serves as the pet's ID, as its member name in the pet document and as the target of a request;
// target 0 means the character itself.
constexpr std::int32_t kPointsPet = 7001;

class PointAllocation : public RequestTest {
 protected:
  // Level 10: 36 attribute points with 26 allocated (10 free); 4 相性 points, all
  // allocated. 气血 and 法力 are down to 1, so that a refill shows.
  角色文档 stored_character(int character_id, std::int32_t ingots) {
    // 10+5+5+6 makes the 26 allocated attribute points, and 1+2+0+1+0 the 4 相性 points.
    角色文档 d = 角色文档::from_text(
        R"({"等级":10,"体质":10,"灵力":5,"力量":5,"敏捷":6,"金":1,"木":2,"水":0,"火":1,"土":0})");
    d.set_int("ID", character_id);
    d.set_text("名字", "检" + std::to_string(character_id));
    d.set_int("金元宝", ingots);
    // Runs before 气血 and 法力 are set to 1, so that the computation cannot overwrite those values.
    计算角色(d, true);
    d.set_int("气血", 1);
    d.set_int("法力", 1);
    cache(character_id, "角色", d.dump());
    return d;
  }

  // A level-3 pet: 8 points, 6 allocated, 2 free.
  void stored_pet(int character_id) {
    // 4 体质 and 2 力量 are the 6 allocated points; 剩余属性 holds the 2 free ones.
    cache(character_id, "宠物",
          R"({")" + std::to_string(kPointsPet) + R"(":{"ID":)" + std::to_string(kPointsPet) +
              R"(,"名字":"小青","等级":3,"体质":4,"灵力":0,"力量":2,"敏捷":0,"剩余属性":2}})");
  }
  // Reads the cache anew on each call, so it shows what a request really stored.
  配置表 pet_of(int character_id, std::int32_t pet) {
    return cached(character_id, "宠物").object(std::to_string(pet));
  }

  static std::string request(const char* command, std::int32_t target, int kind, const std::vector<int>& deltas) {
    // The kind is a single byte: be16(1) gives "00 01", and substr(3) drops the high byte. A
    // request is thus 2 bytes of command, 4 of target, 1 of kind and 2 for each change.
    std::string hex = std::string(command) + " " + be32(target) + " " + be16(kind).substr(3);
    for (int d : deltas) hex += " " + be16(d);
    return hex;
  }

  // The 3801 the preview of one change must answer, its differences computed on a copy.
  static std::string preview_of(角色文档 d, std::int32_t target, const char* key, int delta) {
    // The order in which the answer lists the differences; diff(0) to diff(5) index into it.
    const char* derived[] = {"最大气血", "最大法力", "物伤", "法伤", "速度", "防御"};
    std::vector<std::int64_t> before;
    for (const char* k : derived) before.push_back(d.integer(k));
    d.set_int(key, d.integer(key) + delta);
    // The values before the change are read above, because this call overwrites them in the same
    // document.
    计算角色(d, true);
    auto diff = [&](int i) { return be32(d.integer(derived[i]) - before[static_cast<std::size_t>(i)]); };
    // The differences of 最大气血 and 最大法力 are sent twice, the other four once. That makes 8 numbers
    // of 4 bytes, and with command, target, the 00 00 00 01 and the closing byte 2+4+4+32+1 = 43,
    // which is the 2B in the frame.
    return "4D 5A 00 00 00 00 00 00 00 2B 38 01 " + be32(target) + " 00 00 00 01 " + diff(0) + " " + diff(0) + " " +
           diff(1) + " " + diff(1) + " " + diff(2) + " " + diff(3) + " " + diff(4) + " " + diff(5) + " 00";
  }
};

TEST_F(PointAllocation, TotalsComeOnlyFromTheCachedDocumentOfACharacterInTheGame) {
  角色文档 me = stored_character(id(0), 0);
  // Bonuses are added to the stored points: 10+3 = 0D, 5+2 = 07 and 6+1 = 07, while 灵力 has no
  // bonus and stays 05.
  me.set_int("附加体质", 3);
  me.set_int("附加力量", 2);
  me.set_int("附加敏捷", 1);
  cache(id(0), "角色", me.dump());
  test_support::ProtocolClient& client = online(id(0));
  // Another player's document in the cache, and a stored row, but neither in the game.
  stored_character(id(1), 0);
  // If the stored row were read, its 体质 would show as 9+1 = 0A instead of 0.
  ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid, `角色`) VALUES (" + std::to_string(id(2)) +
                         ", '检" + std::to_string(id(2)) + "', 's', '{\"体质\":9,\"附加体质\":1}')"))
      << sql_->error();

  const struct {
    const char* what;
    std::int32_t asked;
    const char* sums;  // 体质, 灵力, 力量, 敏捷
  } cases[] = {
      {"own character, with the bonuses", id(0), "00 0D 00 05 00 07 00 07"},
      {"cached but not in the game", id(1), "00 00 00 00 00 00 00 00"},
      {"only a stored row", id(2), "00 00 00 00 00 00 00 00"},
      {"no such character", 12345, "00 00 00 00 00 00 00 00"},
      {"id 0", 0, "00 00 00 00 00 00 00 00"},
  };
  for (const auto& k : cases) {
    const auto got = replies(client, "D0 B4 " + be32(k.asked));
    // There is one answer for every ID asked. It repeats the ID and has zero sums when the
    // character is not in the game, so the client can tell which question was answered.
    ASSERT_EQ(got.size(), 1u) << k.what;
    EXPECT_EQ(net_test::hex(got[0]), "4D 5A 00 00 00 00 00 00 00 0F D0 B5 " + be32(k.asked) + " " + k.sums + " 05")
        << k.what;
  }
}

TEST_F(PointAllocation, PreviewReportsTheEffectAndStoresNothing) {
  const 角色文档 me = stored_character(id(0), 0);
  test_support::ProtocolClient& client = online(id(0));
  const std::string before = 文档缓存().get(key(id(0), "角色")).value_or("");

  // 65531 is how the client writes -5.
  const std::string minus_five = request("38 02", 0, 1, {65531, 0, 0, 0});
  const std::string expected = preview_of(me, 0, "体质", -5);
  // The second round must give the same bytes, so the first preview may leave nothing behind that
  // shifts the next one.
  for (int round = 0; round < 2; ++round) {
    const auto got = replies(client, minus_five);
    ASSERT_EQ(got.size(), 1u) << round;
    EXPECT_EQ(net_test::hex(got[0]), expected) << round;
  }
  // A change of 0 yields only zero differences. Were -5 体质 to yield the same, the comparison above
  // would prove nothing.
  EXPECT_NE(expected, preview_of(me, 0, "体质", 0)) << "the fixture must make -5 体质 visible";

  // 木 is the second of the five elements 金, 木, 水, 火, 土. All 4 相性 points are already allocated, yet
  // adding 2 is still previewed: a preview does not check for free points.
  const auto elements = replies(client, request("38 02", 0, 2, {0, 2, 0, 0, 0}));
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(net_test::hex(elements[0]), preview_of(me, 0, "木", 2));

  // Compares the whole cached text, so even a changed derived value would be noticed.
  EXPECT_EQ(文档缓存().get(key(id(0), "角色")).value_or(""), before);
}

TEST_F(PointAllocation, PreviewsWithoutAnAnswer) {
  stored_character(id(0), 0);
  stored_pet(id(0));
  test_support::ProtocolClient& client = online(id(0));
  // A preview stays silent when there is no change to show, for an unknown kind, for elements of a
  // pet and for a negative target. The pet request after the loop is answered, so the pet cases
  // are not silent merely because the pet cannot be found.
  const struct {
    const char* what;
    std::string request;
  } cases[] = {
      {"attributes all zero", request("38 02", 0, 1, {0, 0, 0, 0})},
      {"elements all zero", request("38 02", 0, 2, {0, 0, 0, 0, 0})},
      {"unknown kind", request("38 02", 0, 3, {1, 0, 0, 0})},
      {"elements of a pet", request("38 02", kPointsPet, 2, {1, 0, 0, 0, 0})},
      {"attributes of a pet, all zero", request("38 02", kPointsPet, 1, {0, 0, 0, 0})},
      {"negative target", request("38 02", -1, 1, {1, 0, 0, 0})},
  };
  for (const auto& k : cases) EXPECT_TRUE(replies(client, k.request).empty()) << k.what;

  // A pet's preview answers under the pet's ID.
  const auto pet = replies(client, request("38 02", kPointsPet, 1, {0, 0, 1, 0}));
  ASSERT_EQ(pet.size(), 1u);
  // 59 characters are the first 20 bytes written in hex with spaces (20 × 3 - 1): the frame, the
  // command, the target and the 00 00 00 01. The differences after them are left unchecked here.
  EXPECT_EQ(net_test::hex(pet[0]).substr(0, 59), "4D 5A 00 00 00 00 00 00 00 2B 38 01 " + be32(kPointsPet) + " 00 00 00 01");
  EXPECT_EQ(pet_of(id(0), kPointsPet).integer("力量"), 2);
}

// One confirmation starting from a fresh character. Empty packets mean a silent refusal; changed
// lists final values, not differences.
struct ConfirmCase {
  const char* what;
  std::int32_t ingots;
  std::string request;
  std::vector<std::string> packets;                       // as GrantTest::describe writes them
  std::vector<std::pair<const char*, std::int32_t>> changed;  // every other point key and 金元宝 stay
};

TEST_F(PointAllocation, ConfirmationChargesChecksAndStores) {
  const std::string kAttributeShort =
      "1FE5 你的金元宝不足本次操作,注意:每点属性#Y100#n金元宝暂时无折扣活动,面板显示价格不正确!";
  const std::string kElementShort =
      "1FE5 你的金元宝不足本次操作,注意:每点相性#Y500#n金元宝暂时无折扣活动,面板显示价格不正确!";
  // Only points taken back cost ingots, 100 for an attribute point and 500 for an element point.
  // The balance is checked first, then the points: no value may end below zero, and no more may be
  // added than are free or taken back. With 10 free and 1 taken back, 11 can be added, so 12 is
  // refused. That request gives the short-balance message with 0 ingots and no answer with 1000,
  // which shows the order.
  const ConfirmCase cases[] = {
      {"3 体质 moved to 力量 for exactly 300", 300, request("20 3E", 0, 1, {-3, 0, 3, 0}),
       {"5001 你花费了#Y300#n金元宝进行洗点!", "FFF7 007803=0", "FFF7 panel"},
       {{"体质", 7}, {"力量", 8}, {"金元宝", 0}}},
      {"one ingot short", 299, request("20 3E", 0, 1, {-3, 0, 3, 0}), {kAttributeShort}, {}},
      {"2 木 taken back for 1000", 1200, request("20 3E", 0, 2, {0, -2, 0, 0, 0}),
       {"5001 你花费了#Y1000#n金元宝进行洗点!", "FFF7 007803=200", "FFF7 panel"},
       {{"木", 0}, {"金元宝", 200}}},
      {"element re-allocation short", 999, request("20 3E", 0, 2, {0, -2, 0, 0, 0}), {kElementShort}, {}},
      {"adding only is free", 50, request("20 3E", 0, 1, {1, 0, 2, 0}), {"FFF7 panel"}, {{"体质", 11}, {"力量", 7}}},
      {"exactly the free points", 0, request("20 3E", 0, 1, {0, 0, 0, 10}), {"FFF7 panel"}, {{"敏捷", 16}}},
      {"one over the free points, also taking some", 1000, request("20 3E", 0, 1, {-1, 0, 12, 0}), {}, {}},
      {"敏捷 below zero", 1000, request("20 3E", 0, 1, {0, 0, 0, -7}), {}, {}},
      {"火 below zero", 5000, request("20 3E", 0, 2, {0, 0, 0, -2, 0}), {}, {}},
      {"an element without free points", 0, request("20 3E", 0, 2, {0, 0, 0, 0, 1}), {}, {}},
      {"short balance comes before the check", 0, request("20 3E", 0, 1, {-1, 0, 12, 0}), {kAttributeShort}, {}},
      {"all zero shows the panel again", 0, request("20 3E", 0, 1, {0, 0, 0, 0}), {"FFF7 panel"}, {}},
      {"unknown kind", 1000, request("20 3E", 0, 3, {-1, 0, 0, 0}), {}, {}},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const ConfirmCase& k : cases) {
    // Replaces the cached character for each case, so nothing from the previous case carries over
    // while the client stays connected.
    const 角色文档 before = stored_character(id(0), k.ingots);
    EXPECT_EQ(replies_described(client, k.request), k.packets) << k.what;
    const 角色文档 after = cached(id(0), "角色");
    std::vector<std::pair<std::string, std::int32_t>> expected, stored;
    for (const char* key : {"体质", "灵力", "力量", "敏捷", "金", "木", "水", "火", "土", "金元宝"}) {
      std::int32_t value = before.integer(key);
      // Expected values start from the character as stored and take over only the listed changes,
      // so a change to any other key in the list fails the case.
      for (const auto& [changed_key, changed_value] : k.changed) {
        if (std::string(changed_key) == key) value = changed_value;
      }
      expected.emplace_back(key, value);
      stored.emplace_back(key, after.integer(key));
    }
    EXPECT_EQ(stored, expected) << k.what;
    // An empty list is tested first because packets[0] does not exist for it. The all-zero request
    // counts as accepted: it changes no points but still recomputes and refills.
    if (k.packets.empty() || k.packets[0].starts_with("1FE5")) {
      EXPECT_EQ(after.dump(), before.dump()) << k.what << ": nothing may change";
    } else {
      // Accepted: recomputed and refilled.
      EXPECT_EQ(after.integer("气血"), after.integer("最大气血")) << k.what;
      EXPECT_EQ(after.integer("法力"), after.integer("最大法力")) << k.what;
      // Rules out that the two equalities above hold only because the maxima themselves are 1.
      EXPECT_GT(after.integer("最大气血"), 1) << k.what;
    }
  }
}

TEST_F(PointAllocation, APetsReallocationIsPaidByTheCharacterAndStoresBothOrNeither) {
  const std::string kShort = "1FE5 你的金元宝不足本次操作,注意:每点属性#Y100#n金元宝暂时无折扣活动,面板显示价格不正确!";
  // Taking 2 points back costs the character 200, so 250 leaves 50. In the second case 1 taken
  // back plus 2 free points cannot cover the 4 added: the pet is refused and the character keeps
  // all 1000, so a charge must not be stored before the pet's check has passed.
  const struct {
    const char* what;
    std::int32_t ingots;
    std::string request;
    std::vector<std::string> packets;
    std::int32_t ingots_after;
    std::vector<std::int32_t> pet_after;  // 体质, 灵力, 力量, 敏捷
  } cases[] = {
      {"2 体质 moved to 力量", 250, request("20 3E", kPointsPet, 1, {-2, 0, 2, 0}),
       {"5001 你花费了#Y200#n金元宝进行洗点!", "FFF7 007803=50", "FFE3", "FFE3", "FFE7"}, 50, {2, 0, 4, 0}},
      {"the pet's check fails after the charge", 1000, request("20 3E", kPointsPet, 1, {-1, 0, 4, 0}), {}, 1000, {4, 0, 2, 0}},
      {"short balance", 199, request("20 3E", kPointsPet, 1, {-2, 0, 2, 0}), {kShort}, 199, {4, 0, 2, 0}},
      {"a pet attribute below zero", 1000, request("20 3E", kPointsPet, 1, {0, -1, 1, 0}), {}, 1000, {4, 0, 2, 0}},
      {"free points only", 0, request("20 3E", kPointsPet, 1, {0, 0, 0, 2}), {"FFE3", "FFE3", "FFE7"}, 0, {4, 0, 2, 2}},
      {"elements of a pet", 5000, request("20 3E", kPointsPet, 2, {0, -1, 0, 0, 0}), {}, 5000, {4, 0, 2, 0}},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& k : cases) {
    stored_character(id(0), k.ingots);
    stored_pet(id(0));
    EXPECT_EQ(replies_described(client, k.request), k.packets) << k.what;
    // The ingots are read from the character's document and the points from the pet's, since one
    // request has to change both or neither.
    EXPECT_EQ(cached(id(0), "角色").integer("金元宝"), k.ingots_after) << k.what;
    const 配置表 pet = pet_of(id(0), kPointsPet);
    std::vector<std::int32_t> points;
    for (const char* key : kAttributeKeys) points.push_back(pet.integer(key));
    EXPECT_EQ(points, k.pet_after) << k.what;
  }
}

// A carried pet with its growths, stored with stale derived values: the confirmation
// recomputes it and shows it, and the preview reports what the computation changes.
TEST_F(PointAllocation, APetIsRecomputedShownAndPreviewedByThePetComputation) {
  stored_character(id(0), 0);
  // 最大气血 and 物伤 are stored as 1 and several derived values are missing, so a confirmation that
  // merely stored the pet again would fail the comparison below.
  const std::string pet_text = R"({"ID":)" + std::to_string(kPointsPet) +
                               R"(,"位置":1,"名字":"小青","等级":12,"类型":2,"亲密":200000,"体质":4,"力量":2,)"
                               R"("气血成长":36,"法力成长":28,"速度成长":41,"物攻成长":33,"法攻成长":30,)"
                               R"("最大气血":1,"物伤":1,"剩余属性":38})";
  cache(id(0), "宠物", R"({")" + std::to_string(kPointsPet) + R"(":)" + pet_text + "}");
  test_support::ProtocolClient& client = online(id(0));

  宠物记录 expected = 宠物记录::from_text(pet_text);
  计算宠物(expected, true);
  // An all-zero confirmation is free and moves no points, so every difference in the stored pet
  // comes from the recomputation.
  const auto shown = replies(client, request("20 3E", kPointsPet, 1, {0, 0, 0, 0}));
  ASSERT_EQ(described(shown), (std::vector<std::string>{"FFE3", "FFE3", "FFE7"}));
  EXPECT_TRUE(payload(shown[0]).starts_with("FF E3 00 01 01 " + be32(kPointsPet) + " 00 01 17 02")) << "the mount block";
  EXPECT_TRUE(payload(shown[1]).starts_with("FF E3 00 01 01 " + be32(kPointsPet) + " 00 03 00 01 00 86")) << "the panel";
  const 配置表 stored = pet_of(id(0), kPointsPet);
  for (const char* key : {"最大气血", "最大法力", "物伤", "法伤", "速度", "防御", "剩余属性", "剩余抗性", "气血", "法力"}) {
    EXPECT_EQ(stored.integer(key), expected.integer(key)) << key;
  }
  EXPECT_GT(stored.integer("最大气血"), 1);
  // Intimacy 200,000 gives 6 % of the attacks and speed, 10 % of the defence.
  EXPECT_EQ(stored.integer("附加物伤"), static_cast<std::int32_t>(expected.integer("物伤") * 0.06));
  EXPECT_EQ(stored.integer("附加防御"), static_cast<std::int32_t>(expected.integer("防御") * 0.1));
  EXPECT_TRUE(stored.has("附加法伤") && stored.has("附加速度"));

  // Starts from the recomputed pet, because that is what the store holds by now. 4+1 体质 and 2+2 力量
  // are the same changes as in the request below.
  宠物记录 more = expected;
  more.set_int("体质", 5);
  more.set_int("力量", 4);
  计算宠物(more, true);
  auto diff = [&](const char* key) { return be32(more.integer(key) - expected.integer(key)); };
  const auto preview = replies(client, request("38 02", kPointsPet, 1, {1, 0, 2, 0}));
  ASSERT_EQ(preview.size(), 1u);
  EXPECT_EQ(net_test::hex(preview[0]), "4D 5A 00 00 00 00 00 00 00 2B 38 01 " + be32(kPointsPet) + " 00 00 00 01 " +
                                           diff("最大气血") + " " + diff("最大气血") + " " + diff("最大法力") + " " +
                                           diff("最大法力") + " " + diff("物伤") + " " + diff("法伤") + " " +
                                           diff("速度") + " " + diff("防御") + " 00");
  EXPECT_NE(diff("物伤"), be32(0)) << "the fixture must make the preview visible";
  EXPECT_EQ(pet_of(id(0), kPointsPet).integer("力量"), 2) << "a preview stores nothing";
}

TEST_F(PointAllocation, APetsFreePointsCannotBeSpentTwice) {
  stored_character(id(0), 0);
  stored_pet(id(0));
  test_support::ProtocolClient& client = online(id(0));
  replies(client, request("20 3E", kPointsPet, 1, {0, 0, 0, 2}));
  // The first request used up both free points and stored 剩余属性 as 0, so the same request is now
  // refused and 敏捷 stays 2 instead of reaching 4.
  replies(client, request("20 3E", kPointsPet, 1, {0, 0, 0, 2}));
  EXPECT_EQ(pet_of(id(0), kPointsPet).integer("敏捷"), 2);
  EXPECT_EQ(pet_of(id(0), kPointsPet).integer("剩余属性"), 0);
}

TEST_F(PointAllocation, APetTheStoreDoesNotHoldIsNeverStored) {
  stored_character(id(0), 0);
  stored_pet(id(0));
  test_support::ProtocolClient& client = online(id(0));
  // Even the all-zero request, which shows a pet the store holds, gets no answer for an unknown
  // ID.
  EXPECT_TRUE(replies(client, request("20 3E", kPointsPet + 1, 1, {0, 0, 0, 0})).empty());
  EXPECT_TRUE(replies(client, request("20 3E", kPointsPet + 1, 1, {1, 0, 0, 0})).empty());
  // The list of members shows that the unknown ID did not create a new record.
  EXPECT_EQ(cached(id(0), "宠物").member_names(), std::vector<std::string>{std::to_string(kPointsPet)});

  // Without a pet store in the cache nothing is read, charged or written.
  文档缓存().remove(key(id(0), "宠物"));
  // 1000 ingots would easily pay the 100 for one point, so a charge would show up in the balance.
  stored_character(id(0), 1000);
  EXPECT_TRUE(replies(client, request("20 3E", kPointsPet, 1, {-1, 0, 1, 0})).empty());
  EXPECT_EQ(cached(id(0), "角色").integer("金元宝"), 1000);
  // The failed request must not leave an empty pet store in the cache either.
  EXPECT_FALSE(文档缓存().exists(key(id(0), "宠物")));
}

}  // namespace
