// The battle auto-shout texts over the real socket: reading (80 90 -> 80 91) and saving
// (80 92) the lines of the sender's own character and of its pets.
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "core/config.h"
#include "core/text.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "social/chat/auto_shout.h"

namespace {

class AutoShout : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    run_dir_.write("data/敏感.txt", core::utf8_to_gbk("卖号\r\n"));
    core::初始化敏感();
  }
  void TearDown() override {
    RequestTest::TearDown();
    core::初始化敏感();
  }
  void clear() override {
    RequestTest::clear();
    for (int n = 0; n < 2; ++n) {
      文档缓存().remove(key(own(n), "角色"));
      文档缓存().remove(key(own(n), "宠物"));
    }
  }

  // Character ids up to 999999: ids above it name pets in these requests.
  static int own(int n) { return 100000 + static_cast<int>(getpid() % 100000) * 8 + n; }
  static constexpr int kPet = 2000001;        // lines saved
  static constexpr int kQuietPet = 2000002;   // none saved yet
  static constexpr int kOthersPet = 2000005;  // the other character's

  // Character 0 plays, with the given 累计 and its two pets; character 1 is another
  // player with a pet of its own.
  test_support::ProtocolClient& player(int recharged) {
    character(own(0), R"("累计":)" + std::to_string(recharged) + R"(,"战斗喊话":["冲啊","看招"])");
    cache(own(0), "宠物",
          R"({"2000001":{"ID":2000001,"名字":"小青","战斗喊话":["嗷"]},"2000002":{"ID":2000002,"名字":"小白"}})");
    character(own(1), R"("累计":100)");
    cache(own(1), "宠物", R"({"2000005":{"ID":2000005}})");
    return online(own(0));
  }

  static std::string read_request(std::int64_t object) { return "80 90 " + be32(object); }
  static std::string save_request(std::int64_t object, std::string_view text) {
    封包写入类 w;
    w.写短整数(0x8092, true);
    w.写整数(static_cast<std::int32_t>(object), true);
    w.写文本_短长度(text, true, true);
    return net_test::hex(w.取字节集());
  }
  // 80 91 as "<id> <text>".
  static std::vector<std::string> shown(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const 字节集& p : packets) {
      if (net_test::command_code(p) != 0x8091) continue;
      封包读取类 r(p);
      r.跳过(12);
      const std::int32_t id = r.读整数();
      out.push_back(std::to_string(id) + " " + r.读文本_短长度());
    }
    return out;
  }
  // The stored lines as JSON text; empty when none are stored.
  static std::string lines_of(const 配置表& record) {
    const boost::json::value* lines = record.find("战斗喊话");
    return lines != nullptr ? boost::json::serialize(*lines) : "";
  }
  static std::string own_lines(int owner) { return lines_of(cached(owner, "角色")); }
  static std::string pet_lines(int owner, int pet) { return lines_of(cached(owner, "宠物").object(std::to_string(pet))); }
};

TEST_F(AutoShout, ReadingAnswersForTheSendersOwnCharacterAndPetsOnly) {
  test_support::ProtocolClient& client = player(0);
  struct Case {
    const char* what;
    std::int64_t object;
    std::vector<std::string> answer;
  };
  const Case cases[] = {
      {"its own character", own(0), {std::to_string(own(0)) + R"( ["冲啊","看招"])"}},
      {"its pet", kPet, {R"(2000001 ["嗷"])"}},
      {"its pet without lines", kQuietPet, {"2000002 []"}},
      {"a pet it does not own", kOthersPet, {}},
      {"another character", own(1), {}},
      {"nobody", 0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(shown(replies(client, read_request(k.object))), k.answer);
  }
}

TEST_F(AutoShout, SavingChecksTheTextInOrder) {
  // An array of one line whose JSON text is exactly n bytes.
  auto of_length = [](std::size_t n) { return R"([")" + std::string(n - 4, 'a') + R"("])"; };
  struct Case {
    const char* what;
    std::string text;
    const char* tip;
  };
  const Case cases[] = {
      {"no JSON array", "你好", "喊话内容错误!"},
      {"sensitive, but no array: the shape is looked at first", "加我", "喊话内容错误!"},
      {"a number among the lines", R"(["冲啊",1])", "喊话内容错误!"},
      {"a list among the lines", R"(["冲啊",["看招"]])", "喊话内容错误!"},
      {"an object", R"({"a":"b"})", "喊话内容错误!"},
      {"sensitive", R"(["加我"])", "有敏感文字!"},
      {"a listed word", R"(["有人卖号吗"])", "有敏感文字!"},
      {"two dashes and a blank", R"(["看-- 招"])", "保存失败!喊话内容包含有：#R-- "},
      {"a blank and two dashes", R"(["看 --招"])", "保存失败!喊话内容包含有：#R --"},
  };
  test_support::ProtocolClient& client = player(100);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (std::int64_t object : {std::int64_t{own(0)}, std::int64_t{kPet}}) {
      EXPECT_EQ(described(replies(client, save_request(object, k.text))), std::vector<std::string>{std::string("5001 ") + k.tip});
    }
    EXPECT_EQ(own_lines(own(0)), R"(["冲啊","看招"])");
    EXPECT_EQ(pet_lines(own(0), kPet), R"(["嗷"])");
  }
  // The length rule, on the handler itself: the framing takes no packet of more than
  // 3333 bytes from a client.
  const net::ConnectionId c = connection_of(own(0));
  auto save = [&](std::int64_t object, const std::string& text) {
    const 字节集 request = 十六进制到字节集(save_request(object, text));
    return described(packets_of(client, c, [&] {
      封包读取类 r(std::span<const std::uint8_t>(request).subspan(2));
      请求保存自动喊话信息(c, r);
    }));
  };
  EXPECT_EQ(save(own(0), of_length(5555)), std::vector<std::string>{"5001 内容太长错误!"});
  EXPECT_EQ(save(kPet, of_length(5555)), std::vector<std::string>{"5001 内容太长错误!"});
  EXPECT_EQ(pet_lines(own(0), kPet), R"(["嗷"])");
  EXPECT_EQ(save(kPet, of_length(5554)), std::vector<std::string>{"5001 保存#R宠物#n自动喊话信息#B成功!"});
  EXPECT_EQ(pet_lines(own(0), kPet).size(), 5554u);
}

TEST_F(AutoShout, SavingNeedsARechargeForTheCharacterOnly) {
  const std::string lines = R"(["看我的","再来"])";  // no syllable of advertisers
  struct Case {
    const char* what;
    int recharged;
    bool pet;
    std::int64_t object;
    std::vector<std::string> tips;
    bool stored;
  };
  const Case cases[] = {
      {"29 recharged, its character", 29, false, own(0), {"5001 累计充值30以上即可使用此功能!"}, false},
      {"29 recharged, its pet", 29, true, kPet, {"5001 保存#R宠物#n自动喊话信息#B成功!"}, true},
      {"30 recharged, its character", 30, false, own(0), {"5001 保存#R人物#n自动喊话信息#B成功!"}, true},
      {"30 recharged, another character", 30, false, own(1), {}, false},
      {"a pet it does not own", 30, true, kOthersPet, {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The sessions go first, so that the clients leave without a logout (which saves).
    logic([] { test_support::fresh_client_table(); });
    clients_.clear();
    ASSERT_TRUE(test_support::eventually([] { return net::tcp_server().connection_count() == 0; }));
    test_support::ProtocolClient& client = player(k.recharged);
    EXPECT_EQ(described(replies(client, save_request(k.object, lines))), k.tips);
    EXPECT_EQ(own_lines(own(0)), !k.pet && k.stored ? lines : R"(["冲啊","看招"])");
    EXPECT_EQ(pet_lines(own(0), kPet), k.pet && k.stored ? lines : R"(["嗷"])");
    EXPECT_EQ(own_lines(own(1)), "");
    EXPECT_EQ(pet_lines(own(1), kOthersPet), "");
    // What was saved is what the client reads back.
    if (k.stored) {
      EXPECT_EQ(shown(replies(client, read_request(k.object))), std::vector<std::string>{std::to_string(k.object) + " " + lines});
    }
  }
}

}  // namespace
