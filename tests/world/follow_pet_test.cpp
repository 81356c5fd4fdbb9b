// The follow-pet request 10 84 over the real socket: two players on one map, the pet
// store and the documents in the test Memcached.
#include "world/follow_pet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/bytes_text.h"
#include "net/online_fixture.h"

namespace {

using test_support::ProtocolClient;

constexpr std::int32_t kMap = 1000;

// "1065(501)", "2FFD(77)", "FFF9(…)": each packet by its command and the number after it.
std::string packet_text(const 字节集& p) {
  char command[8];
  std::snprintf(command, sizeof command, "%04X", net_test::command_code(p));
  std::int64_t v = 0;
  for (std::size_t i = 12; i < 16 && i < p.size(); ++i) v = v << 8 | p[i];
  return std::string(command) + "(" + std::to_string(v) + ")";
}

class FollowPet : public net_test::OnlineTest {
 protected:
  std::vector<std::string> received(ProtocolClient& client) {
    std::vector<std::string> out;
    for (const 字节集& p : replies_to(client)) out.push_back(packet_text(p));
    return out;
  }
  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    owner_ = &player(0, R"("跟随宠物ID":77,"跟随宠物头像":2000,"跟随宠物名字":"老黄")");
    cache(id(0), "宠物", R"({"501":{"ID":501,"名字":"小白","头像":2001}})");
    other_ = &player(1, "");
    cache(id(1), "宠物", R"({"601":{"ID":601,"名字":"小黑","头像":2002}})");
  }

  ProtocolClient& player(int n, const std::string& members) {
    character(id(n), members);
    ProtocolClient& client = online(id(n));
    logic([&] {
      坐标记录 target;
      客户表().置坐标(客户表().ID取客户(id(n)), 坐标记录{20 + n, 30, 2, kMap}, target, false);
    });
    return client;
  }

  void request(const std::string& payload) { ASSERT_TRUE(owner_->send_packet_hex("10 84 " + payload)); }

  std::vector<std::string> owner_keys() {
    const 配置表 d = cached(id(0), "角色");
    return {d.text("跟随宠物ID"), d.text("跟随宠物头像"), d.text("跟随宠物名字")};
  }

  std::string me() const { return std::to_string(id(0)); }

  ProtocolClient* owner_ = nullptr;
  ProtocolClient* other_ = nullptr;
};

TEST_F(FollowPet, OwnPetFollowsAndIsShownToTheMap) {
  request("00 00 01 F5 00");
  const std::vector<std::string> owner = received(*owner_);
  // The button cleared, the old pet gone, the redraw with the new pet (whose button the
  // redraw sets for the owner), and the button of the new pet last.
  EXPECT_EQ(owner, (std::vector<std::string>{"1065(0)", "2FFD(77)", "1065(501)", "FFF9(" + me() + ")",
                                             "F0E7(" + me() + ")", "FFF9(501)", "1065(501)"}));
  EXPECT_EQ(received(*other_),
            (std::vector<std::string>{"2FFD(77)", "FFF9(" + me() + ")", "F0E7(" + me() + ")", "FFF9(501)"}));
  EXPECT_EQ(owner_keys(), (std::vector<std::string>{"501", "2001", "小白"}));
}

TEST_F(FollowPet, ZeroDismissesTheFollowPet) {
  request("00 00 00 00");
  EXPECT_EQ(received(*owner_),
            (std::vector<std::string>{"2FFD(77)", "FFF9(" + me() + ")", "F0E7(" + me() + ")", "1065(0)"}));
  EXPECT_EQ(received(*other_), (std::vector<std::string>{"2FFD(77)", "FFF9(" + me() + ")", "F0E7(" + me() + ")"}));
  EXPECT_EQ(owner_keys(), (std::vector<std::string>{"0", "0", ""}));
}

// A pet the requester does not carry (another player's, or none at all) changes nothing
// and shows nothing.
TEST_F(FollowPet, PetOfAnotherStoreChangesNothing) {
  for (const char* payload : {"00 00 02 59 00", "00 00 03 E7 00"}) {
    request(payload);
    EXPECT_TRUE(sent_nothing(*owner_)) << payload;
    EXPECT_TRUE(sent_nothing(*other_)) << payload;
    EXPECT_EQ(owner_keys(), (std::vector<std::string>{"77", "2000", "老黄"})) << payload;
  }
}

}  // namespace
