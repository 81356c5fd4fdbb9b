// 宠物_初始化宠物 for a character in the game: every carried pet's packets in document
// order with the one state it is shown in, stored pets brought up to date unseen, the
// auto-battle methods last, and every pet full afterwards.
#include "pets/login_resend.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pet_fixture.h"

namespace {

using pets_test::PetTest;

class LoginResend : public PetTest {
 protected:
  std::vector<std::string> resend() {
    const net::ConnectionId c = connection_of(id(0));
    // The character is fetched inside the callback, so the resend works with what the test cached
    // just before. packets_of gathers what reaches this client during the call.
    return pet_packets(packets_of(*client_, c, [&] { 宠物_初始化宠物(c, 取角色(id(0))); }));
  }
  void SetUp() override {
    PetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    client_ = &online(id(0));
  }

  test_support::ProtocolClient* client_ = nullptr;
};

// A pet of level 30 with its growths, a skill of each kind and no derived values yet.
std::string pet(int pet_id, int position, const std::string& extra = "") {
  // Health, mana and both skill levels start at values a refresh must change (1, 1 and 0), so the
  // test can tell a pet that was brought up to date from one that was only read. The extra members
  // go last, after a comma of their own.
  return "\"" + std::to_string(pet_id) + R"(":{"ID":)" + std::to_string(pet_id) + R"(,"名字":"宠","原名":"青蛙",)" +
         R"("位置":)" + std::to_string(position) +
         R"(,"等级":30,"气血成长":30,"法力成长":30,"速度成长":30,"物攻成长":30,"法攻成长":30,"气血":1,"法力":1,)"
         R"("基础技能":{"110":{"ID":110,"类型":146,"等级":0,"耗蓝":0,"目标":1,"介数":1}},)"
         R"("天技技能":{"801":{"ID":801,"类型":522,"等级":0,"耗蓝":10,"目标":1,"介数":1}})" +
         (extra.empty() ? "" : "," + extra) + "}";
}

// The expected packets of one carried pet, in sending order. The state packets come right after
// the bonus, symbiosis follows them, and the two ghost panels close the list.
std::vector<std::string> shown(int pet_id, std::vector<std::string> state, bool symbiosis = false, bool ghost = false) {
  const std::string p = std::to_string(pet_id);
  std::vector<std::string> out = {"FFE3 " + p + " mount", "FFE3 " + p + " panel", "FFE7 " + p};
  out.insert(out.end(), state.begin(), state.end());
  if (symbiosis) out.push_back("FFE3 " + p + " symbiosis");
  out.insert(out.end(), {"2EF7 " + p, "7FEB " + p + " 1", "7FEB " + p + " 1"});
  if (ghost) out.insert(out.end(), {"FFE3 " + p + " concentration", "FFE3 " + p + " cultivation"});
  return out;
}

TEST_F(LoginResend, EveryCarriedPetInDocumentOrderThenTheMethods) {
  character(id(0), R"("参战":101,"乘骑":102,"掠阵":103,"鬼宠参战":105)");
  // Pet 104 sits at position 352, outside the carried ones, and so is missing from the expected
  // packets. Pet 106 has a 共生ID but no 共生名 and expects no symbiosis panel.
  cache(id(0), "宠物",
        "{" + pet(101, 1) + "," + pet(102, 2) + "," + pet(103, 3) + "," + pet(104, 352) + "," +
            pet(105, 4, R"("类型":7,"共生ID":"106","共生名":"影","培元":{"max_life":200})") + "," +
            pet(106, 5, R"("类型":6,"共生ID":"105")") + "," + pet(107, 6) + "}");
  cache(id(0), "自动", R"({"方式":3,"技能":7})");

  std::vector<std::string> expected;
  for (const auto& part :
       {shown(101, {"1043 101 1"}), shown(102, {"1043 102 3", "20E9 102"}), shown(103, {"1043 103 2"}),
        shown(105, {"1043 105 1"}, true, true), shown(106, {}, false, true), shown(107, {})}) {
    expected.insert(expected.end(), part.begin(), part.end());
  }
  // 3/7 comes from the 自动 document. Pet 101 has no method of its own and is reported as 2/2.
  expected.push_back("9019 self:3/7 101:2/2");
  EXPECT_EQ(resend(), expected);

  const 配置表 pets = cached(id(0), "宠物");
  for (const std::string& name : pets.member_names()) {
    SCOPED_TRACE(name);
    const 配置表 p = pets.object(name);
    EXPECT_GT(p.integer("最大气血"), 1) << "recomputed";
    // Only pet 105 has 培元, so its health ends 200 below its maximum; for the others the missing
    // path reads as 0 and health equals the maximum.
    EXPECT_EQ(p.integer("气血"), p.integer("最大气血") - p.integer("//培元.max_life")) << "full, without the 培元";
    EXPECT_EQ(p.integer("法力"), p.integer("最大法力"));
    // Carried pets had their lists and bonus refreshed and stored; the stored one not.
    const bool carried = p.integer("位置") <= 8;
    // The stored pet 104 keeps skill level 0 and gets no bonus, though its health and mana were
    // recomputed and filled like the rest.
    EXPECT_EQ(p.integer("//天技技能.801.等级"), carried ? 1 : 0);
    EXPECT_EQ(p.has("附加物伤"), carried);
  }
}

TEST_F(LoginResend, OneStateEachAndNothingWithoutAPetDocument) {
  std::vector<std::string> fighting_only = shown(101, {"1043 101 1"});
  fighting_only.push_back("9019 self:2/2 101:2/2");
  const struct {
    // A pet that both fights and is ridden expects state 1 alone: neither 1043 with 3 nor the 20E9
    // that the ridden pet gets in the test above.
    const char* what;
    std::string character;
    std::optional<std::string> pets;  // nullopt: no pet document in the cache
    std::vector<std::string> expected;
  } cases[] = {
      {"fighting and ridden: fighting only, no ride toggle", R"("参战":101,"乘骑":101)", "{" + pet(101, 1) + "}",
       fighting_only},
      {"an empty document: the methods alone, without a pet", R"("参战":0)", "{}", {"9019 self:2/2"}},
      {"a fighting pet that is gone still names its method", R"("参战":999)", "{}", {"9019 self:2/2 999:2/2"}},
      {"a key that is no pet ID shows nothing", R"("参战":0)", R"({"坏":{"位置":1}})", {"9019 self:2/2"}},
      {"no pet document: nothing at all", R"("参战":101)", std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(id(0), c.character);
    // The document of the row before would otherwise still be there for the row that must run
    // without one.
    文档缓存().remove(key(id(0), "宠物"));
    if (c.pets) cache(id(0), "宠物", *c.pets);
    EXPECT_EQ(resend(), c.expected);
    // The resend must not create a pet document where there was none, nor drop an empty one.
    EXPECT_EQ(文档缓存().exists(key(id(0), "宠物")), c.pets.has_value());
  }
}

}  // namespace
