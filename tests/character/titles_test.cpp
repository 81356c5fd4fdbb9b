// Adding a title: the document the caller holds, and the tips its owner gets when online.
#include "character/titles.h"

#include <gtest/gtest.h>

#include "character/game_data.h"
#include "grant_fixture.h"
#include "net/packet_writer.h"

namespace {

class AddTitle : public character_test::GrantTest {};

TEST_F(AddTitle, AnOnlineOwnerIsToldTwiceAndNothingIsStored) {
  stored_row(id(0));
  character(id(0), R"("所有称谓":{"无显示":""})");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  // This is the caller's own document. The title is added to it alone, so the cached one must
  // still lack the title at the end.
  角色文档 d = cached(id(0), "角色");
  const auto packets = packets_of(client, c, [&] { 角色_增加称谓(d, "一代宗师", "一代宗师"); });
  // One call sends the same text twice, under two different commands.
  EXPECT_EQ(described(packets),
            (std::vector<std::string>{"1FE5 你获得了称号#Y一代宗师", "5000 你获得了称号#Y一代宗师"}));
  EXPECT_EQ(d.object("所有称谓").dump(), R"({"无显示":"","一代宗师":"一代宗师"})");
  // The caller stores it.
  EXPECT_FALSE(cached(id(0), "角色").has("//所有称谓.一代宗师"));
}

// The second argument is the title shown and the third is the key it is stored under. Setting an
// existing key keeps its position, so 帮派 stays ahead of 无显示 in the dumped text.
TEST_F(AddTitle, ATitleOfTheSameKeyReplacesTheFirstInItsPlace) {
  角色文档 d = character(id(1), R"("所有称谓":{"帮派":"甲帮帮众","无显示":""})");
  logic([&] { 角色_增加称谓(d, "乙帮帮主", "帮派"); });
  EXPECT_EQ(d.object("所有称谓").dump(), R"({"帮派":"乙帮帮主","无显示":""})");
}

TEST_F(AddTitle, AnOfflineOwnerOnlyHasItsDocumentChanged) {
  stored_row(id(2));
  角色文档 d = character(id(2));
  // Someone else is online; nobody may hear of the title.
  test_support::ProtocolClient& other = online(id(3));
  logic([&] { 角色_增加称谓(d, "独行侠", "独行侠"); });
  EXPECT_EQ(d.text("//所有称谓.独行侠"), "独行侠");
  EXPECT_TRUE(sent_nothing(other));
}

// Followed as a path, //甲.乙 would mean a member 乙 inside 甲. The key must instead be taken
// literally and give a single member of that very name.
TEST_F(AddTitle, AKeyThatLooksLikeAPathIsOneMember) {
  角色文档 d = character(id(4));
  logic([&] { 角色_增加称谓(d, "奇名", "//甲.乙"); });
  EXPECT_EQ(d.object("所有称谓").member_names(), std::vector<std::string>{"//甲.乙"});
}

// ---- 10 C0: choosing the title shown

class ChooseTitle : public character_test::GrantTest {
 protected:
  // Empties the bonus table again, so that a bonus set by one test is not left for the next.
  void TearDown() override {
    character_test::set_table("称号附加", "{}");
    GrantTest::TearDown();
  }
  // Calls the handler directly with a request body holding just the key, written by one packet
  // class and read back by the other. The result is what the client received meanwhile.
  std::vector<字节集> choose(test_support::ProtocolClient& client, net::ConnectionId c, const std::string& key) {
    return packets_of(client, c, [&] {
      封包写入类 w;
      w.写文本(key);
      封包读取类 r(w.取字节集());
      角色_更换称号(c, r);
    });
  }
  // The text of a one-field FF F7 update, with its owner and code.
  static std::string text_update(const 字节集& p) {
    封包读取类 r(p);
    // Skips the 10-byte header and the 2-byte command. The rest is put into one line, such as "7 1
    // 002404 甲帮帮主" for owner 7, and bytes left over are marked so that a longer packet cannot pass
    // as equal.
    r.跳过(12);
    const std::int32_t owner = r.读整数();
    const std::int32_t count = r.读短整数();
    const std::string code = r.读十六进制(3);
    const std::string text = r.读文本();
    return std::to_string(owner) + " " + std::to_string(count) + " " + code + " " + text +
           (r.取剩余长度() == 0 ? "" : " (bytes left)");
  }
};

TEST_F(ChooseTitle, AnOwnedKeyIsShownStoredAndItsBonusesRecomputed) {
  const struct {
    const char* what;
    const char* key;
    const char* shown_before;
    const char* shown;
  } cases[] = {
      {"another title", "帮派", "一代宗师", "甲帮帮主"},
      {"the title already shown", "帮派", "甲帮帮主", "甲帮帮主"},
      {"a key that looks like a path", "//甲.乙", "", "奇名"},
  };
  character_test::set_table("称号附加", R"({"帮派":{"所相":3}})");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  for (const auto& k : cases) {
    // The character is written anew for each case, so the earlier choice does not carry over. The
    // raw text ends inside an open JSON string, which the last piece closes after the title.
    character(id(0), R"("所有称谓":{"帮派":"甲帮帮主","一代宗师":"一代宗师","//甲.乙":"奇名"},"称谓":")" +
                         std::string(k.shown_before) + "\"");
    const auto packets = choose(client, c, k.key);
    // Stops here if the number is wrong, as the packets are indexed below. Choosing the title
    // already shown still sends all four.
    ASSERT_EQ(described(packets).size(), 4u) << k.what;
    EXPECT_EQ(text_update(packets[0]), std::to_string(id(0)) + " 1 002404 " + k.shown) << k.what;
    EXPECT_EQ(described({packets[1], packets[2], packets[3]}), (std::vector<std::string>{"F0DD", "FFE7", "FFF7 panel"}))
        << k.what;
    // The look update shows the new title over the character's head: its third text,
    // after the name and the level.
    封包读取类 look(packets[1]);
    // These add up to 44 bytes, beginning with the same 12 of header and command as in
    // text_update.
    look.跳过(12 + 4 + 6 + 4 + 4 + 2 + 12);
    look.读文本();
    look.读短整数();
    EXPECT_EQ(look.读文本(), k.shown) << k.what;
    const 角色文档 after = cached(id(0), "角色");
    EXPECT_EQ(after.text("称谓"), k.shown) << k.what;
    // The bonus follows the titles owned and not the one shown: 帮派 gives 3 even in the case where
    // 奇名 is displayed.
    EXPECT_EQ(after.integer("附加称号金"), 3) << k.what;
  }
}

TEST_F(ChooseTitle, AKeyNotOwnedIsDropped) {
  character(id(0), R"("所有称谓":{"帮派":"甲帮帮主"},"称谓":"甲帮帮主")");
  test_support::ProtocolClient& client = online(id(0));
  const net::ConnectionId c = connection_of(id(0));
  // The last key would reach the owned 帮派 if it were followed as a path, so it shows that
  // ownership is tested on the literal key.
  for (const char* key : {"一代宗师", "", "//帮派"}) {
    EXPECT_TRUE(choose(client, c, key).empty()) << key;
    EXPECT_EQ(cached(id(0), "角色").text("称谓"), "甲帮帮主") << key;
  }
}

}  // namespace
