// Guardians over a real session: recruiting (F908 6) with its price, the preview (F908
// 30038), the first-recharge elders, and the list a level-up shows.
#include "pets/guardians/recruitment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "core/clock.h"
#include "core/time_helpers.h"
#include "items/item_use_fixture.h"
#include "net/bytes_text.h"
#include "pets/guardians/catalogue.h"
#include "pets/guardians/guardian_packets.h"

namespace {

// The block of the record as the list and the detail carry it.
std::string block(const 守护记录& guardian, bool without_id = false) {
  // The expected bytes come from the same writer the server uses, so a match shows that the packet
  // carries the stored values. The layout of the block itself is pinned byte by byte in
  // guardian_test.cpp.
  封包写入类 w;
  取守护包(w, guardian, without_id);
  return net_test::hex(w.取字节集());
}

class Guardians : public character_test::RequestTest {
 protected:
  // The guardian documents are removed on top of what the base fixture clears, so that guardians
  // recruited in one test do not show up in the next.
  void clear() override {
    RequestTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "守护"));
  }

  static std::string recruit(const char* name) { return f908(6, {name}); }
  static std::string preview(const char* name) { return f908(30038, {name}); }
};

// The new balance is told first, then the guardian in a list of one. The currency that was not
// charged gets no packet and keeps its amount: the god costs 2980 金元宝 and leaves the 500 游戏币
// alone.
TEST_F(Guardians, RecruitingPaysThePriceAndListsTheNewGuardian) {
  const struct {
    const char* what;
    const char* name;
    const char* members;
    std::vector<std::string> replies;
    int coins, gold;
    int tier;
  } cases[] = {
      {"an attendant for 游戏币", "云霄童子", R"("等级":100,"游戏币":200000,"金元宝":50)",
       {"FFF7 001B03=100000", "2EF0"}, 100000, 50, 1},
      {"an elder for 游戏币", "白骨长老", R"("等级":100,"游戏币":9800000,"金元宝":50)", {"FFF7 001B03=0", "2EF0"}, 0, 50,
       2},
      {"a god for 金元宝 only", "雷神", R"("等级":100,"游戏币":500,"金元宝":2980)", {"FFF7 007803=0", "2EF0"}, 500, 0,
       3},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One session serves all cases, so the purse and the guardian document are set afresh before
    // each request.
    character(id(0), c.members);
    cache(id(0), "守护", "{}");
    const auto got = replies(client, recruit(c.name));
    // Stops here on a mismatch, because got[1] is read below.
    ASSERT_EQ(described(got), c.replies);
    const 配置表 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("游戏币"), c.coins);
    EXPECT_EQ(after.integer("金元宝"), c.gold);

    const 配置表 guardians = cached(id(0), "守护");
    ASSERT_EQ(guardians.size(), 1u);
    // The ID is made during the recruitment and not known beforehand, so the guardian is found as
    // the first and single member.
    const 守护记录 guardian = guardians.object(guardians.member_names()[0]);
    // The document's key and the ID inside the record have to agree; the requests find a guardian
    // by one and show the other.
    EXPECT_EQ(guardian.text("ID"), guardians.member_names()[0]);
    // A fresh record holds no 参战, 站位 or 攻辅. These members come later, when the guardian is
    // prepared for battle.
    EXPECT_EQ(guardian.member_names(),
              (std::vector<std::string>{"亲密", "ID", "名字", "原名", "门派", "等级", "头像", "类型", "金", "木", "水",
                                        "火", "土", "力量", "敏捷", "体质", "灵力", "最大气血", "气血", "物伤",
                                        "法伤", "速度", "防御"}));
    EXPECT_EQ(guardian.text("名字"), c.name);
    // The level is the character's 等级 at the time of recruiting, here 100 in all cases.
    EXPECT_EQ(guardian.integer("等级"), 100);
    EXPECT_EQ(guardian.integer("类型"), c.tier);
    EXPECT_EQ(payload(got[1]), "2E F0 00 00 00 01 " + block(guardian));
  }

  // 云霄童子 at level 100, value by value.
  character(id(0), R"("等级":100,"游戏币":100000)");
  cache(id(0), "守护", "{}");
  replies(client, recruit("云霄童子"));
  const 配置表 guardians = cached(id(0), "守护");
  const 守护记录 g = guardians.object(guardians.member_names()[0]);
  const std::pair<const char*, int> values[] = {
      {"金", 81},       {"木", 41},       {"水", 10},         {"火", 49},       {"土", 10},
      {"力量", 210},    {"敏捷", 470},    {"体质", 263},      {"灵力", 638},    {"最大气血", 33119},
      {"气血", 33119},  {"物伤", 6130},   {"法伤", 27378},    {"速度", 1849},   {"防御", 2767},
      {"门派", 1},      {"头像", 6020},   {"亲密", 0},
  };
  for (const auto& [k, v] : values) EXPECT_EQ(g.integer(k), v) << k;
  // A purse holding exactly the price is enough and ends at 0.
  EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), 0);
}

// A purse that is too small is answered with a message naming the currency. An unknown name and an
// absent guardian document get no reply at all. The last case has money enough, so it also shows
// that nothing is charged when the guardian cannot be kept.
TEST_F(Guardians, ARecruitmentThatCannotHappenChangesNothing) {
  const struct {
    const char* what;
    const char* name;
    const char* members;
    const char* guardians;  // nullptr: no guardian document in the cache
    std::vector<std::string> replies;
  } cases[] = {
      {"one 游戏币 short", "云霄童子", R"("等级":50,"游戏币":99999,"金元宝":100000)", "{}", {"1FE5 游戏币不足"}},
      {"金元宝 does not pay for an attendant", "彩云童子", R"("等级":50,"金元宝":9999999)", "{}", {"1FE5 游戏币不足"}},
      {"one 金元宝 short", "花神", R"("等级":50,"游戏币":9999999,"金元宝":2979)", "{}", {"1FE5 金元宝不足"}},
      {"a negative balance", "雷神", R"("等级":50,"金元宝":-5)", "{}", {"1FE5 金元宝不足"}},
      {"a name with a trailing blank", "云霄童子 ", R"("等级":50,"游戏币":9999999)", "{}", {}},
      {"a name not in the catalogue", "童子", R"("等级":50,"游戏币":9999999)", "{}", {}},
      {"no guardian document to keep it in", "云霄童子", R"("等级":50,"游戏币":9999999)", nullptr, {}},
  };
  test_support::ProtocolClient& client = online(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole character is kept as text and compared after the request, so a change to any
    // member shows, not just one to the two balances.
    const 角色文档 before = character(id(0), c.members);
    // An absent document and an empty one are different cases: with "{}" a guardian can be stored,
    // without a document it cannot.
    if (c.guardians) {
      cache(id(0), "守护", c.guardians);
    } else {
      文档缓存().remove(key(id(0), "守护"));
    }
    EXPECT_EQ(replies_described(client, recruit(c.name)), c.replies);
    EXPECT_EQ(cached(id(0), "角色").dump(), before.dump());
    // For the case without a document, nullopt also demands that the refused request did not
    // create one.
    EXPECT_EQ(文档缓存().get(key(id(0), "守护")), c.guardians ? std::optional<std::string>(c.guardians) : std::nullopt);
  }
}

// Within one second too, and beside a guardian that already holds the time's ID.
TEST_F(Guardians, EachRecruitmentIsANewGuardianUnderItsOwnID) {
  core::clock::fix(core::clock::time_point(std::chrono::seconds(1'700'000'000)));
  // Read after the clock is fixed, so this is the very ID that both recruitments below would take
  // from the time.
  const std::int32_t now_id = 取时间戳ID();
  test_support::ProtocolClient& client = online(id(0));
  character(id(0), R"("等级":10,"游戏币":300000)");
  // The existing guardian occupies that ID. The first recruitment has to step aside for it, and
  // the second for both.
  cache(id(0), "守护", R"({")" + std::to_string(now_id) + R"(":{"ID":)" + std::to_string(now_id) + R"(,"名字":"旧"}})");
  replies(client, recruit("云霄童子"));
  replies(client, recruit("云霄童子"));
  const 配置表 guardians = cached(id(0), "守护");
  ASSERT_EQ(guardians.size(), 3u);
  const std::vector<std::string> ids = guardians.member_names();
  // New guardians are appended behind the old one, which keeps its key and its content.
  EXPECT_EQ(guardians.text("//" + ids[0] + ".名字"), "旧");
  EXPECT_NE(ids[1], ids[2]);
  EXPECT_NE(ids[1], ids[0]);
  EXPECT_NE(ids[2], ids[0]);
  EXPECT_EQ(guardians.text("//" + ids[1] + ".名字"), "云霄童子");
  EXPECT_EQ(guardians.text("//" + ids[2] + ".名字"), "云霄童子");
  // Both were paid for: 300000 - 2 × 100000 = 100000.
  EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), 100000);
  core::clock::release();
}

TEST_F(Guardians, ThePreviewShowsTheGuardianAndKeepsNothing) {
  test_support::ProtocolClient& client = online(id(0));
  character(id(0), R"("等级":100,"游戏币":200000,"金元宝":5000)");
  cache(id(0), "守护", "{}");
  const auto got = replies(client, preview("云霄童子"));
  ASSERT_EQ(described(got), (std::vector<std::string>{"B048"}));
  // The 23 characters are the first eight bytes in hex. After the command comes the block at once,
  // with no ID in between; 00 1C is 28, the number of fields in it.
  EXPECT_EQ(payload(got[0]).substr(0, 23), "B0 48 00 01 00 01 00 1C");
  // Built here a second time with the preview's table and the character's level, without an ID, as
  // the expected content of the packet.
  const 守护记录 shown = 新守护记录(*守护名取守护信息("云霄童子"), 100, pets::守护公式::预览);
  EXPECT_EQ(payload(got[0]), "B0 48 " + block(shown, true));
  // The preview's table parts from the recruiting one at this school: a recruited 云霄童子 of level
  // 100 has 81 金 and 27378 法伤, the previewed one 54 and 20738.
  EXPECT_EQ(shown.integer("金"), 54);
  EXPECT_EQ(shown.integer("法伤"), 20738);
  // 参战, 攻辅 and 亲密 all 0 in the shown block.
  EXPECT_NE(payload(got[0]).find("00 3F 03 00 00 00 00 01 18 03 00 00 00 00"), std::string::npos);
  EXPECT_NE(payload(got[0]).find("00 B3 01 00"), std::string::npos);

  // Nothing is stored and nothing is paid, although the purse would cover the price.
  EXPECT_EQ(cached(id(0), "守护").dump(), "{}");
  EXPECT_EQ(cached(id(0), "角色").integer("游戏币"), 200000);
  EXPECT_EQ(cached(id(0), "角色").integer("金元宝"), 5000);
  // Names are matched exactly here as well, so a trailing blank finds nothing and gets no reply.
  EXPECT_TRUE(replies(client, preview("云霄童子 ")).empty());
  EXPECT_TRUE(replies(client, preview("无名")).empty());
}

// The gifts are called directly with a connection, not through a client request. The list packet
// with the new elder comes before the message.
TEST_F(Guardians, TheFirstRechargeEldersComeFree) {
  const struct {
    void (*gift)(net::ConnectionId);
    const char* name;
    int school;
  } cases[] = {
      {获得云霄长老, "云霄长老", 1},
      {获得玉柱长老, "玉柱长老", 2},
      {获得斗阙长老, "斗阙长老", 3},
      {获得金光长老, "金光长老", 4},
  };
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  character(id(0), R"("等级":60,"游戏币":7,"金元宝":3)");
  cache(id(0), "守护", "{}");
  // The guardian document is not reset between the cases: the elders gather in it, so the one just
  // given is member i of i + 1.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const auto got = packets_of(client, c, [&] { cases[i].gift(c); });
    ASSERT_EQ(described(got), (std::vector<std::string>{"2EF0", std::string("1FE5 #Y首冲#n获得守护：#R") + cases[i].name}));
    const 配置表 guardians = cached(id(0), "守护");
    ASSERT_EQ(guardians.size(), i + 1);
    const 守护记录 elder = guardians.object(guardians.member_names()[i]);
    EXPECT_EQ(elder.text("名字"), cases[i].name);
    EXPECT_EQ(elder.integer("门派"), cases[i].school);
    // A gift takes the character's level, as a paid recruitment does.
    EXPECT_EQ(elder.integer("等级"), 60);
    EXPECT_EQ(payload(got[0]), "2E F0 00 00 00 01 " + block(elder));
  }
  // Checked once after all four gifts, so a charge by any of them would show.
  const 配置表 after = cached(id(0), "角色");
  EXPECT_EQ(after.integer("游戏币"), 7);
  EXPECT_EQ(after.integer("金元宝"), 3);
}

// An experience book raises the level: the guardians are shown at the new level in one
// list with their skills, and keep their stored level.
using items_test::bag_of;
using items_test::slot;
using net_test::command_code;

// Built on the item fixture because the level rises through a book used from the bag. It needs the
// same extra clearing of guardian documents.
class GuardiansAtLevelUp : public items_test::ItemUse {
 protected:
  void clear() override {
    ItemUse::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "守护"));
  }
};

TEST_F(GuardiansAtLevelUp, TheListAndTheSkillsFollowTheNewLevel) {
  const Player p = player(0);
  const struct {
    const char* what;
    const char* guardians;
    // 700 stands before 600 in the document and has to stay there, which shows that the packets
    // are not sorted by ID.
    std::vector<int> owners;  // of the 7F EB after the list, in order
    std::vector<int> counts;
  } cases[] = {
      {"two guardians",
       R"({"700":{"ID":700,"名字":"甲","门派":5,"等级":3},"600":{"ID":600,"名字":"乙","门派":2,"等级":3}})",
       {700, 600},
       {6, 10}},
      {"no guardian", "{}", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache(p.id, "背包", bag_of(slot(41, R"({"0":{"1":"经验心得","203":3,"270":0,"31":0,"306":1,"25":1000}})")));
    character(p.id, R"("等级":3,"经验心经用量":0)");
    cache(p.id, "守护", c.guardians);
    const auto packets = use(p, 41, 1);
    // The level reached is read back, not fixed in the test; all that follows is computed from it,
    // so a change to the experience table does not break the case.
    const int level = cached(p.id, "角色").integer("等级");
    ASSERT_GT(level, 3) << "the book must raise the level";

    // Using the book sends other packets too, so the list is searched by its command. Without a
    // hit, at ends up equal to the number of packets.
    std::size_t at = 0;
    while (at < packets.size() && command_code(packets[at]) != 0x2EF0) ++at;
    if (c.owners.empty()) {
      EXPECT_EQ(at, packets.size()) << "no list without guardians";
      continue;
    }
    ASSERT_LT(at, packets.size());
    // The 12 bytes skipped are the header of 10 and the command of 2; the count of guardians
    // follows.
    封包读取类 list(packets[at]);
    list.跳过(12);
    EXPECT_EQ(list.读整数(), static_cast<int>(c.owners.size()));
    const 守护文档 stored = cached(p.id, "守护");
    for (const std::string& gid : stored.member_names()) {
      守护记录 shown = stored.object(gid);
      EXPECT_EQ(shown.integer("等级"), 3) << "stored level kept";
      // The expected block is the stored record with the new level put in. The packet must show
      // that level while the stored one is still 3.
      shown.set_int("等级", level);
      EXPECT_NE(payload(packets[at]).find(block(shown)), std::string::npos) << gid;
    }
    // The skill packets stand directly behind the list, one for each guardian. School 5 has 6
    // skills and school 2 has 10.
    for (std::size_t i = 0; i < c.owners.size(); ++i) {
      ASSERT_LT(at + 1 + i, packets.size());
      封包读取类 skills(packets[at + 1 + i]);
      skills.跳过(10);
      EXPECT_EQ(skills.读短整数(), 0x7FEB);
      EXPECT_EQ(skills.读整数(), c.owners[i]);
      EXPECT_EQ(skills.读短整数(), c.counts[i]);
      // The first skill's level: the new level × 1.6, truncated.
      skills.跳过(4);
      // The four bytes skipped above are the skill's ID and the number after it. A character at
      // level 4 would show 4 × 1.6 = 6.4 as 6.
      EXPECT_EQ(skills.读短整数(), static_cast<int>(level * 1.6));
    }
  }
}

}  // namespace
