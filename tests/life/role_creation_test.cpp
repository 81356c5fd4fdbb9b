// Role creation and random names, end to end over TCP against the real game database.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/random.h"
#include "life/role_creation.h"
#include "net/session_fixture.h"

namespace {

using namespace std::chrono_literals;
using net_test::hex;
using net_test::SessionTest;
using test_support::ProtocolClient;

class RoleCreation : public SessionTest {
 protected:
  void TearDown() override {
    // Scripted values a test did not use up must not reach the next test, even when an assertion
    // ended it early.
    core::random::reset();
    SessionTest::TearDown();
  }

  // Removes the sids' characters and any character holding one of the names.
  void clear(std::initializer_list<int> sids, std::initializer_list<const char*> names) {
    for (int sid : sids) clear_characters(sid);
    // The name goes into the statement unescaped, so it must not contain a quote; the test of the
    // quoted name deletes its row with a statement of its own.
    for (const char* name : names) ASSERT_TRUE(game_sql_->exec(std::string("DELETE FROM 角色 WHERE name = '") + name + "'"));
  }

  // Builds command 20 5C, the name as a text field, then sex and school as two bytes each, high
  // byte first: sex 2 and school 3 end the payload with 00 02 00 03.
  static 字节集 create_payload(std::string_view name, int sex, int school) {
    字节集 p{0x20, 0x5C};
    字节集 t = text_field(name);
    p.insert(p.end(), t.begin(), t.end());
    for (int v : {sex, school}) {
      p.push_back(static_cast<std::uint8_t>(v >> 8));
      p.push_back(static_cast<std::uint8_t>(v));
    }
    return p;
  }

  int rows_of(int sid) {
    return static_cast<int>(game_sql_->query("SELECT id FROM 角色 WHERE sid = '" + std::to_string(sid) + "'").size());
  }

  // Writes the row directly, past the rules of creation, so a test can set up names that creation
  // would refuse.
  void insert_character(int sid, const std::string& name) {
    ASSERT_TRUE(game_sql_->exec("INSERT INTO 角色 (sid, name, 角色) VALUES ('" + std::to_string(sid) + "', '" + name +
                                "', '{}')"))
        << game_sql_->error();
  }

  // The entry count of an F061 role list; -1 for another packet.
  static int role_count(const 字节集& packet) {
    封包读取类 r(packet);
    r.跳过(10);
    // Each read moves the reader on: past the ten bytes before the command, it takes the command,
    // then a number that must be 1, and the next read is the count. A result of -1 keeps another
    // packet apart from an empty list.
    if (r.读短整数() != 0xF061 || r.读短整数() != 1) return -1;
    return r.读短整数();
  }
};

TEST_F(RoleCreation, GoodNameStoresTheNewDocumentAndAnswersTheRoleList) {
  clear({40}, {"测试人物"});
  ProtocolClient client(server_.port());
  login_ok(client, 40, "acc40");
  // Sent with spaces inside; the row and the document must hold the name without them.
  ASSERT_TRUE(client.send_packet(create_payload("测 试 人物", 2, 3)));
  auto reply = client.read_packet();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(role_count(*reply), 1);

  auto rows = game_sql_->query("SELECT id, name, 角色, 新手 FROM 角色 WHERE sid = '40'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "测试人物");
  // These keys in this order; 竞技场排名 is a floating-point number.
  EXPECT_EQ(rows[0][2],
            R"({"造化次数":2,"无限挑战层数":1,"竞技场排名":1E0,"x":22,"y":108,"z":6,"map":1000,"名字":"测试人物",)"
            R"("门派":3,"性别":2,"头像":6003,"等级":1,"金元宝":11,"银元宝":22,"游戏币":33,"抽奖":44,"积分":55})");
  EXPECT_EQ(rows[0][3], R"({"门派":3,"性别":2})");
  // The list shows the row's id.
  const std::string id_field = "01 31 04 " + hex(字节集{static_cast<std::uint8_t>(rows[0][0].size())}) + " " +
                               hex(std::span(reinterpret_cast<const std::uint8_t*>(rows[0][0].data()), rows[0][0].size()));
  EXPECT_NE(hex(*reply).find(id_field), std::string::npos);
}

struct Refused {
  const char* name;
  int sex;
  int school;
  const char* tip;  // empty: no reply at all
};

TEST_F(RoleCreation, RefusalsGiveTheirTipsAndWriteNothing) {
  clear({41, 43}, {"takenx", "好名字啊"});
  insert_character(43, "takenx");
  // Length is counted in GBK bytes, two to a hanzi: 一二 is 6 bytes in UTF-8 but 4 in GBK, and is
  // refused. Refusals here come at 4, 5, 13 and 14 bytes. The cases with a wrong sex or school use
  // a name that is otherwise acceptable, so their silence comes from the number alone.
  const Refused cases[] = {
      {"甲#乙", 1, 1, "角色中包含非法字符"},
      {"a#", 1, 1, "角色中包含非法字符"},  // the characters are looked at before the length
      {"a\tb", 1, 1, "角色中包含非法字符"},
      {"AB\r\nCD", 1, 1, "角色中包含非法字符"},
      {"\x1b[31mred", 1, 1, "角色中包含非法字符"},
      {"\u3000\u3000\u3000", 1, 1, "角色中包含非法字符"},  // full-width spaces
      {"ＡＢＣ", 1, 1, "角色中包含非法字符"},               // full-width letters
      {"あいう", 1, 1, "角色中包含非法字符"},               // kana: GBK holds them, not as hanzi
      {"测试\U0001F600", 1, 1, "角色中包含非法字符"},      // not in GBK at all
      {"ab_cde", 1, 1, "角色中包含非法字符"},
      {"x',sid='9", 1, 1, "角色中包含非法字符"},
      {"一二三四五六七", 1, 1, "名字长度不符"},
      {"一二", 1, 1, "名字长度不符"},
      {"abcde", 1, 1, "名字长度不符"},
      {"ab cd e", 1, 1, "名字长度不符"},  // 5 bytes once the spaces are gone
      {"abcdefghijklm", 1, 1, "名字长度不符"},
      {"外挂高手", 1, 1, "角色中包含非法字符"},
      {"ab1234567", 1, 1, "角色中包含非法字符"},
      {"君临天下", 1, 1, "角色中包含非法字符"},  // its spelling holds jun
      {"居你好汉", 1, 1, "角色中包含非法字符"},  // ju + ni
      {"好名字啊", 3, 1, ""},
      {"好名字啊", 0, 1, ""},
      {"好名字啊", 1, 0, ""},
      {"好名字啊", 2, 6, ""},
      {"takenx", 1, 1, "角色名已被使用"},
      {"TAKENX", 1, 1, "角色名已被使用"},  // names compare as the unique index does
  };
  // One connection serves the whole list, so a late reply to one case would be taken for the
  // answer to the next. That is why the silent cases wait to see that nothing comes.
  ProtocolClient client(server_.port());
  login_ok(client, 41, "acc41");
  for (const auto& c : cases) {
    ASSERT_TRUE(client.send_packet(create_payload(c.name, c.sex, c.school)));
    if (*c.tip == '\0') {
      EXPECT_TRUE(client.unanswered()) << c.name;
    } else {
      auto reply = client.read_packet();
      ASSERT_TRUE(reply.has_value()) << c.name;
      EXPECT_EQ(tip_text(*reply), c.tip) << c.name;
    }
    EXPECT_EQ(rows_of(41), 0) << c.name;
  }
}

TEST_F(RoleCreation, FifthCharacterOfAnAccountIsRefused) {
  clear({42}, {"four1", "four2", "four3", "four4", "fifthx"});
  // These names have five characters, too few for creation, but direct insertion does not check
  // them; only the number of rows matters here.
  for (const char* name : {"four1", "four2", "four3", "four4"}) insert_character(42, name);
  ProtocolClient client(server_.port());
  // Logs in step by step instead of with login_ok, because the role list in the reply is needed:
  // it must show the four characters before the fifth is tried.
  put_entry(42, "acc42", 0, "");
  auto list = login(client, token_of(42));
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(role_count(*list), 4);
  ASSERT_TRUE(client.send_packet(create_payload("fifthx", 1, 1)));
  auto reply = client.read_packet();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(tip_text(*reply), "#R角色数量上限");
  EXPECT_EQ(rows_of(42), 4);
}

TEST_F(RoleCreation, NamesOfHanziLettersAndDigitsAreAccepted) {
  // GB2312 hanzi with letters and digits, GBK's first extension (81 40), its second
  // (EB 4F), letters and digits alone.
  const char* names[] = {"测试ab12", "丂丄丅", "隣ab12", "Abc123"};
  clear({44}, {"测试ab12", "丂丄丅", "隣ab12", "Abc123"});
  ProtocolClient client(server_.port());
  login_ok(client, 44, "acc44");
  int created = 0;
  for (const char* name : names) {
    ASSERT_TRUE(client.send_packet(create_payload(name, 1, 1)));
    auto reply = client.read_packet();
    ASSERT_TRUE(reply.has_value()) << name;
    // Each success answers with the whole list, one entry longer than before. Four names are as
    // many as one account may hold, so a fifth would need another account.
    EXPECT_EQ(role_count(*reply), ++created) << name;
  }
  // Ordered by id, the rows come in the order of creation and can be compared with names by
  // position.
  auto rows = game_sql_->query("SELECT name FROM 角色 WHERE sid = '44' ORDER BY id");
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][0], names[i]);
}

TEST_F(RoleCreation, NameWithQuotesIsStoredAsItIsWhenInserted) {
  // Creation refuses such a name now; the statement still binds it as a value.
  const char* name = "x',sid='9";
  // Account 9 is emptied too: if the quotes in the name ended the SQL text, its remainder could
  // set sid to 9, and the check for no rows there must start from none.
  clear({44, 9}, {});
  // The quotes are doubled for SQL, so this matches the same name that is inserted below.
  ASSERT_TRUE(game_sql_->exec("DELETE FROM 角色 WHERE name = 'x'',sid=''9'"));
  core::JsonTable document;
  document.set_text("名字", name);
  ASSERT_EQ(插入角色("44", name, document, 配置表::from_text(R"({"门派":1,"性别":1})")), 建角结果::成功);
  auto rows = game_sql_->query("SELECT name, sid, 角色 FROM 角色 WHERE sid = '44'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], name);
  EXPECT_EQ(rows[0][1], "44");
  EXPECT_EQ(配置表::from_text(rows[0][2]).text("名字"), name);
  EXPECT_EQ(rows_of(9), 0);
  // Removed by account, since clear() cannot take this name in its list of names.
  clear({44}, {});
}

TEST_F(RoleCreation, NothingBeforeLogin) {
  clear({}, {"无名之辈"});
  ProtocolClient client(server_.port());
  ASSERT_TRUE(client.send_packet(create_payload("无名之辈", 1, 1)));
  ASSERT_TRUE(client.send_packet_hex("B0 11"));
  // One wait covers both requests: neither the creation nor the request for a random name is
  // answered before login.
  EXPECT_TRUE(client.unanswered());
  EXPECT_TRUE(game_sql_->query("SELECT id FROM 角色 WHERE name = '无名之辈'").empty());
}

TEST_F(RoleCreation, TwoCreationsOfOneNameGiveOneRow) {
  clear({45, 46}, {"同名人物"});
  ProtocolClient first(server_.port());
  ProtocolClient second(server_.port());
  login_ok(first, 45, "acc45");
  login_ok(second, 46, "acc46");
  // Both requests are sent before either reply is read, so the server may handle them at the same
  // time.
  ASSERT_TRUE(first.send_packet(create_payload("同名人物", 1, 1)));
  ASSERT_TRUE(second.send_packet(create_payload("同名人物", 2, 2)));
  auto a = first.read_packet();
  auto b = second.read_packet();
  ASSERT_TRUE(a && b);
  // Which of the two wins is open, so the test counts outcomes: one role list, one refusal, and a
  // single row.
  const int created = (role_count(*a) == 1) + (role_count(*b) == 1);
  const int refused = (tip_text(*a) == "角色名已被使用") + (tip_text(*b) == "角色名已被使用");
  EXPECT_EQ(created, 1);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(game_sql_->query("SELECT id FROM 角色 WHERE name = '同名人物'").size(), 1u);
}

TEST_F(RoleCreation, NameTheUniqueIndexRefusesIsReportedAsTaken) {
  clear({47, 48}, {"abcdef", "ghijkl"});
  insert_character(48, "abcdef");
  core::JsonTable newbie = 配置表::from_text(R"({"门派":1,"性别":1})");
  // Past the name look-up, as when another creation got there first.
  EXPECT_EQ(插入角色("47", "ABCDEF", 配置表::from_text(R"({"名字":"ABCDEF"})"), newbie), 建角结果::名字已用);
  EXPECT_EQ(rows_of(47), 0);
  // The same account and newbie data go through with a free name, so the refusal came from the
  // name, and a refused insert does not spoil the next one.
  EXPECT_EQ(插入角色("47", "ghijkl", 配置表::from_text(R"({"名字":"ghijkl"})"), newbie), 建角结果::成功);
  EXPECT_EQ(rows_of(47), 1);
}

TEST_F(RoleCreation, RandomNameHasThreeToSixCharactersOfTheCommonBlock) {
  ProtocolClient client(server_.port());
  login_ok(client, 49, "acc49");
  std::set<std::size_t> lengths;
  for (int i = 0; i < 40; ++i) {
    // The first two lengths are scripted to reach both ends of the range: 3 characters give 6
    // bytes, 6 give 12. They are set before the request because the server draws while handling
    // it.
    if (i == 0) core::random::script({3});
    if (i == 1) core::random::script({6});
    ASSERT_TRUE(client.send_packet_hex("B0 11"));
    auto reply = client.read_packet();
    ASSERT_TRUE(reply.has_value());
    ASSERT_GE(reply->size(), 13u);
    EXPECT_EQ(command_of(*reply), "B0 10");
    // Byte 12 is the name's length in bytes, after the two command bytes at 10 and 11. The name
    // fills the rest, so the packet is 13 + n bytes long.
    const std::size_t n = (*reply)[12];
    ASSERT_EQ(reply->size(), 13 + n);
    if (i == 0) {
      EXPECT_EQ(n, 6u);
    } else if (i == 1) {
      EXPECT_EQ(n, 12u);
    }
    EXPECT_TRUE(n >= 6 && n <= 12 && n % 2 == 0) << n;
    // Checks both bytes of each character, not only the first one.
    for (std::size_t k = 13; k < reply->size(); ++k) {
      EXPECT_TRUE((*reply)[k] >= 0xB0 && (*reply)[k] <= 0xDA) << hex(*reply);
    }
    lengths.insert(n);
  }
  // The scripted rounds give two lengths; at least one of the 38 free draws has to give another.
  // If the four lengths are equally likely, missing this by chance is about one in 2^38.
  EXPECT_GT(lengths.size(), 2u);
}

TEST(RandomCharacters, SameCharacterFlagRepeatsTheFirst) {
  // Four characters are 8 bytes in GBK, so the loop compares the pairs at 2, 4 and 6 with the pair
  // at 0.
  const std::string gbk = core::utf8_to_gbk(文本_取随机汉字串(4, true));
  ASSERT_EQ(gbk.size(), 8u);
  for (std::size_t i = 2; i < gbk.size(); i += 2) EXPECT_EQ(gbk.substr(i, 2), gbk.substr(0, 2));
  EXPECT_EQ(文本_取随机汉字串(0), "");
}

}  // namespace
