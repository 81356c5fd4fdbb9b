// A gang's members over the real socket, against table 帮派 and the stored characters in
// MariaDB: leaving (40 BA), the leader's applicants (10 B0), the member list (20 B8), the
// notice (10 B6) and the icon (50 36).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/json_table.h"
#include "core/position.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "session/client_table.h"
#include "social/gang_fixture.h"
#include "social/gangs/gang_notice.h"

namespace {

using social_test::GangTest;

// One gang, 青云门, with 建设度 10000 and the default icon. Characters: 0 its leader, 1 its
// deputy, 2 a member, all in the game on maps 1001, 1002 and 1003; 3 a member out of the
// game (sect 9); 4 out of the game in another gang; 5 in the game in no gang, though its
// row still names 青云门; 6 in the game in no gang, standing on map 1002 beside the deputy.
class GangMembership : public GangTest {
 protected:
  void SetUp() override {
    GangTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    gang_ = gang("青云门", "`建设度` = 10000, `帮主` = '" + name(0) + "', `副帮主` = '" + name(1) +
                              "', `帮派图标` = 'default006.png'");
    other_ = gang("天龙帮");
    member(0, "帮主", R"("等级":60,"门派":1,"性别":1,"帮派活力值":300,"入帮时间":1700000000,"道行":900)");
    member(1, "副帮主", R"("等级":50,"门派":2,"性别":0,"帮派活力值":200,"入帮时间":1700000100,"道行":800)");
    member(2, "帮众", R"("等级":40,"门派":3,"性别":1,"帮派活力值":100,"入帮时间":1700000200,"道行":700)");
    stored(id(3), in_gang("帮众") + R"(,"等级":30,"门派":9,"性别":0,"帮派活力值":50,"入帮时间":1700000300,"道行":600)");
    stored(id(4), "\"帮派ID\":" + std::to_string(other_) + R"(,"帮派名称":"天龙帮","帮派职位":"帮众")");
    stored(id(5), in_gang("帮众"));
    character(id(5), R"("帮派ID":0)");
    character(id(6));
    for (int n : {0, 1, 2, 5, 6}) online(id(n));
    place(0, 1001);
    place(1, 1002);
    place(2, 1003);
    place(5, 1004);
    place(6, 1002);
  }

  std::string in_gang(const std::string& post) const {
    return "\"帮派ID\":" + std::to_string(gang_) +
           R"(,"帮派名称":"青云门","帮派职位":")" + post + R"(","帮派图标":"default006.png")";
  }
  // A member in the game: its row and its live document both name the gang.
  void member(int n, const std::string& post, const std::string& more) {
    stored(id(n), in_gang(post) + "," + more);
    character(id(n), in_gang(post) + "," + more + R"(,"称谓":"青云门)" + post + "\"");
  }
  void place(int n, int map) {
    logic([&] {
      坐标记录 target;
      客户表().置坐标(客户表().ID取客户(id(n)), 坐标记录{10, 20, 0, map}, target, false);
    });
  }
  std::string name(int n) const { return "检" + std::to_string(id(n)); }
  test_support::ProtocolClient& client(int n) {
    const std::size_t index = n <= 2 ? static_cast<std::size_t>(n) : static_cast<std::size_t>(n - 2);
    return *clients_[index];
  }
  // What the client of character n got meanwhile from others.
  std::vector<字节集> received(int n) { return packets_of(client(n), connection_of(id(n)), [] {}); }
  std::string stored_document(int n) {
    const auto rows = sql_->query("SELECT `角色` FROM `角色` WHERE id = " + std::to_string(id(n)));
    return rows.empty() ? "" : rows[0][0];
  }
  static std::string hex_id(int character_id) { return 整数到十六进制文本(character_id); }
  // The bytes of a plain ASCII text as payload hex.
  static std::string ascii(std::string_view text) {
    return net_test::hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

  int gang_ = 0;
  int other_ = 0;
};

// ---- the member list (20 B8)

TEST_F(GangMembership, MemberListShowsEachMemberByItsNewestDocumentInIdOrder) {
  const std::int32_t now = 取时间戳();
  // A member entry as the client reads it.
  const auto entry = [&](int n, const char* post, int level, const char* sect, int vigour, int sect_number, int sex,
                         int joined, int dao) {
    return text8(hex_id(id(n))) + " " + text8(name(n)) + " 00 01 00 00 " + text8(post) + " " + be16(level) + " " +
           text8(sect) + " 00 00 00 00 " + be32(vigour) + " " + be16(sect_number) + " " + be16(sex) + " 00 00 00 00 " +
           be32(vigour) + " " + be32(joined) + " " + be32(dao) + " 00 00 " + be32(now) + " 00 00 00 00";
  };
  const std::vector<字节集> got = replies(client(2), "20 B8 00 00 00");
  ASSERT_EQ(got.size(), 1u);
  // 5 is out by its live document whatever its row says; 4 belongs to another gang.
  EXPECT_EQ(payload(got[0]),
            "F0 A3 00 00 00 00 00 04 " + entry(0, "帮主:21", 60, "五龙山云霄洞", 300, 1, 1, 1700000000, 900) + " " +
                entry(1, "副帮主:19", 50, "终南山玉柱洞", 200, 2, 0, 1700000100, 800) + " " +
                entry(2, "帮众:0", 40, "凤凰山斗阙宫", 100, 3, 1, 1700000200, 700) + " " +
                entry(3, "帮众:0", 30, "", 50, 9, 0, 1700000300, 600));

  // A text after the two bytes, or a sender in no gang: nothing.
  EXPECT_TRUE(replies(client(2), "20 B8 00 00 " + text8("x")).empty());
  EXPECT_TRUE(replies(client(5), "20 B8 00 00 00").empty());
}

// ---- the applicants (10 B0)

TEST_F(GangMembership, ApplicantListGoesToTheLeaderInStoredOrderThenEnds) {
  // Stored with the larger id first: the list keeps the column's order.
  ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET `帮派申请列表` = '{\"" + std::to_string(id(7)) +
                         R"(":{"name":"甲乙","道行":300,"门派":2,"等级":40,"性别":1},")" + std::to_string(id(6)) +
                         R"(":{"name":"丙丁","道行":0,"门派":8,"等级":1,"性别":0}}' WHERE id = )" +
                         std::to_string(gang_)));
  const std::string head = "4F F3 00 " + text8("remote") + " ";
  const std::string end = head + "00 " + text8("party") + " 00 00";
  const std::vector<字节集> got = replies(client(0), "10 B0");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(payload(got[0]), head + text8("甲乙") + " " + text8("party") + " 00 01 00 00 00 00 00 0B 00 01 04 " +
                                 text8("甲乙") + " 00 26 03 00 00 00 00 00 14 03 " + be32(300) + " 00 51 04 " +
                                 text8("终南山玉柱洞") + " 00 24 04 " + text8("终南山玉柱洞第三代弟子") + " 01 31 04 " +
                                 text8(hex_id(id(7))) +
                                 " 03 2B 03 5D 98 34 A6 00 1F 02 00 28 00 2C 02 00 02 00 4B 03 00 00 00 00 00 1D 01 01 00");
  // A sect outside 1 to 5 has no name, and its disciple title is the suffix alone.
  EXPECT_EQ(payload(got[1]), head + text8("丙丁") + " " + text8("party") + " 00 01 00 00 00 00 00 0B 00 01 04 " +
                                 text8("丙丁") + " 00 26 03 00 00 00 00 00 14 03 00 00 00 00 00 51 04 00 00 24 04 " +
                                 text8("第三代弟子") + " 01 31 04 " + text8(hex_id(id(6))) +
                                 " 03 2B 03 5D 98 34 A6 00 1F 02 00 01 00 2C 02 00 08 00 4B 03 00 00 00 00 00 1D 01 00 00");
  EXPECT_EQ(payload(got[2]), end);

  // The deputy and a member get nothing.
  EXPECT_TRUE(replies(client(1), "10 B0").empty());
  EXPECT_TRUE(replies(client(2), "10 B0").empty());

  // No applicant: the end alone.
  ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET `帮派申请列表` = '' WHERE id = " + std::to_string(gang_)));
  const std::vector<字节集> none = replies(client(0), "10 B0");
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(payload(none[0]), end);

  // A leader whose document names no gang asks for nothing.
  character(id(0), R"("帮派ID":0,"帮派职位":"帮主")");
  EXPECT_TRUE(replies(client(0), "10 B0").empty());
}

// ---- leaving (40 BA)

TEST_F(GangMembership, AMemberLeavesItsDocumentItsMapAndTheMemberListFollow) {
  const std::vector<字节集> got = replies(client(1), "40 BA");
  ASSERT_EQ(described(got), (std::vector<std::string>{"5039", "1FE5 #G【提示】#Y你退出了帮派!", "FFF7 panel", "2333", "B1DC"}));
  EXPECT_EQ(payload(got[0]), "50 39 " + be32(id(1)) + " 00");
  EXPECT_EQ(payload(got[2]), "FF F7 " + be32(id(1)) + " 00 04 00 21 04 00 03 AB 04 " + text8("00000000") +
                                 " 00 61 04 00 00 22 03 00 00 01 E9");
  EXPECT_EQ(payload(got[3]), "23 33 00 00 00 00 00 00 00 00");
  EXPECT_EQ(payload(got[4]), "B1 DC 00 00");

  // Its map sees the icon go; the leader elsewhere sees nothing.
  const std::vector<字节集> beside = received(6);
  ASSERT_EQ(beside.size(), 1u);
  EXPECT_EQ(payload(beside[0]), "50 39 " + be32(id(1)) + " 00");
  EXPECT_TRUE(received(0).empty());

  const 配置表 document = cached(id(1), "角色");
  EXPECT_EQ(document.integer("帮派ID"), 0);
  EXPECT_EQ(document.integer("入帮时间"), 0);
  EXPECT_EQ(document.integer("帮派活力值"), 0);
  EXPECT_EQ(document.text("帮派名称"), "");
  EXPECT_EQ(document.text("帮派职位"), "");
  EXPECT_EQ(document.text("帮派图标"), "default006.png");
  EXPECT_EQ(document.text("称谓"), "青云门副帮主");
  EXPECT_EQ(document.integer("等级"), 50);

  // The gang lists 0, 2 and 3 now.
  const std::vector<字节集> list = replies(client(0), "20 B8 00 00 00");
  ASSERT_EQ(list.size(), 1u);
  const std::string members = payload(list[0]);
  EXPECT_EQ(members.substr(0, 23), "F0 A3 00 00 00 00 00 03");
  EXPECT_EQ(members.find(text8(hex_id(id(1)))), std::string::npos);
  // Its row's gang no longer counts while it plays.
  EXPECT_TRUE(replies(client(1), "20 B8 00 00 00").empty());
}

TEST_F(GangMembership, TheLeaderCannotLeaveAndAGanglessSenderGoesThroughTheSteps) {
  const std::string before = cached(id(0), "角色").dump();
  EXPECT_EQ(replies_described(client(0), "40 BA"),
            (std::vector<std::string>{"1FE5 #G【提示】#Y你是帮主去官府管家哪里解除吧"}));
  EXPECT_EQ(cached(id(0), "角色").dump(), before);
  EXPECT_TRUE(received(0).empty());

  EXPECT_EQ(replies_described(client(5), "40 BA"),
            (std::vector<std::string>{"5039", "1FE5 #G【提示】#Y你退出了帮派!", "FFF7 panel", "2333", "B1DC"}));
  EXPECT_EQ(cached(id(5), "角色").integer("帮派ID"), 0);
}

// Leaving shows the whole map the icon taken down, and a sender in no gang may leave
// again and again: a burst of sixty gave everyone on its map sixty icons. Five go at
// once, then two a second.
TEST_F(GangMembership, LeavingAgainAndAgainReachesItsMapAFewTimesASecond) {
  at(2024, 5, 1, 12, 0, 0);
  const auto icons_beside = [&](int times) {
    const 字节集 burst = test_support::ProtocolClient::frame_times(十六进制到字节集("40 BA"), times);
    EXPECT_TRUE(client(6).send_raw(burst));
    EXPECT_TRUE(client(6).settle());
    return std::ranges::count_if(received(1), [](const 字节集& p) { return net_test::command_code(p) == 0x5039; });
  };
  EXPECT_EQ(icons_beside(60), 5);
  at(2024, 5, 1, 12, 0, 1);
  EXPECT_EQ(icons_beside(60), 2);
}

// ---- the notice (10 B6)

TEST_F(GangMembership, NoticeIsWrittenByAnOfficerOfAnExistingGangOnly) {
  constexpr const char* kDenied = "1FE5 该操作必须由帮主或副帮主亲自操作，你没有权力更改帮派信息";
  constexpr const char* kDone = "1FE5 帮派公告修改成功。";
  struct Case {
    const char* what;
    int sender;
    std::string notice;
    const char* reply;  // described, nullptr for none
    bool stored;
  };
  const Case cases[] = {
      {"the leader", 0, "今晚八点集合", kDone, true},
      {"the deputy, quotes kept as they are", 1, "帮主's \"公告\"; --", kDone, true},
      {"the deputy clears it", 1, "", kDone, true},
      {"a member", 2, "篡改", kDenied, false},
      {"no gang", 5, "篡改", kDenied, false},
      {"a digit run", 0, "加我12345678", "1FE5 聊天内容包含非法字符!", false},
      {"a thousand bytes", 0, std::string(998, 'a') + "帮", kDone, true},
      {"a byte more", 0, std::string(999, 'a') + "帮", nullptr, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET `介绍` = '旧公告' WHERE id = " + std::to_string(gang_)));
    封包写入类 w;
    w.写短整数(0x10B6, true);
    w.写文本_短长度(k.notice, true, true);
    const std::vector<std::string> got = replies_described(client(k.sender), net_test::hex(w.取字节集()));
    EXPECT_EQ(got, k.reply ? std::vector<std::string>{k.reply} : std::vector<std::string>{});
    EXPECT_EQ(gang_column(gang_, "介绍"), k.stored ? k.notice : "旧公告");
  }

  // Members read it on the panel.
  封包写入类 notice;
  notice.写短整数(0x10B6, true);
  notice.写文本_短长度("今晚八点集合", true, true);
  EXPECT_EQ(replies_described(client(0), net_test::hex(notice.取字节集())), (std::vector<std::string>{kDone}));
  const std::vector<字节集> panel = replies(client(2), "00 B2");
  ASSERT_EQ(panel.size(), 1u);
  EXPECT_NE(payload(panel[0]).find(text8("青云门") + " 00 00 " + text8("今晚八点集合")), std::string::npos);

  // An officer whose gang is gone is refused, not told it worked.
  ASSERT_TRUE(sql_->exec("DELETE FROM `帮派` WHERE id = " + std::to_string(gang_)));
  EXPECT_EQ(replies_described(client(0), "10 B6 00 02 61 62"), (std::vector<std::string>{kDenied}));
}

// ---- the icon (50 36)

TEST_F(GangMembership, IconIsBoughtWithConstructionAndReachesEveryMember) {
  const std::string icon = "new_1.png";
  const std::string icon_field = text8(icon);
  const std::vector<字节集> got = replies(client(0), "50 36 " + be16(9) + " " + ascii(icon));
  // Its map (itself alone there) and itself, then the tip.
  ASSERT_EQ(described(got), (std::vector<std::string>{"5039", "5039", "1FE5 #G【提示】#Y更换成功"}));
  EXPECT_EQ(payload(got[0]), "50 39 " + be32(id(0)) + " " + icon_field);
  EXPECT_EQ(payload(got[1]), payload(got[0]));

  EXPECT_EQ(gang_column(gang_, "建设度"), "0");
  EXPECT_EQ(gang_column(gang_, "帮派图标"), icon);
  for (int n : {0, 1, 2}) EXPECT_EQ(cached(id(n), "角色").text("帮派图标"), icon) << n;
  EXPECT_FALSE(cached(id(5), "角色").has("帮派图标"));

  // The deputy's map: the deputy twice, its neighbour once.
  const std::vector<字节集> deputy = received(1);
  ASSERT_EQ(deputy.size(), 2u);
  EXPECT_EQ(payload(deputy[0]), "50 39 " + be32(id(1)) + " " + icon_field);
  const std::vector<字节集> beside = received(6);
  ASSERT_EQ(beside.size(), 1u);
  EXPECT_EQ(payload(beside[0]), "50 39 " + be32(id(1)) + " " + icon_field);
  EXPECT_EQ(received(2).size(), 2u);
  EXPECT_TRUE(received(5).empty());

  // The member out of the game has it in its row, its other keys as they were; the rows of
  // another gang's member and of the one who left while playing are untouched.
  const 配置表 away = 配置表::from_text(stored_document(3));
  EXPECT_EQ(away.text("帮派图标"), icon);
  EXPECT_EQ(away.integer("门派"), 9);
  EXPECT_EQ(away.integer("道行"), 600);
  EXPECT_FALSE(配置表::from_text(stored_document(4)).has("帮派图标"));
  EXPECT_EQ(配置表::from_text(stored_document(5)).text("帮派图标"), "default006.png");

  // The deputy may buy one too, as long a name as the client loads.
  ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET `建设度` = 25000 WHERE id = " + std::to_string(gang_)));
  const std::string longest(64, 'x');
  EXPECT_EQ(replies_described(client(1), "50 36 " + be16(64) + " " + ascii(longest)).back(),
            "1FE5 #G【提示】#Y更换成功");
  EXPECT_EQ(gang_column(gang_, "建设度"), "15000");
  EXPECT_EQ(gang_column(gang_, "帮派图标"), longest);
  EXPECT_EQ(配置表::from_text(stored_document(3)).text("帮派图标"), longest);
}

// The rows the worker leaves to the logic executor: a member that left the game while the
// icon was bought, and one whose save waits. Written through 置角色 there, unless the
// character plays again or its document names another gang by now.
TEST_F(GangMembership, IconReachesTheRowsLeftToTheLogicExecutor) {
  logic([&] {
    const std::int32_t left[] = {id(3), id(4), id(5)};
    帮派成员更新图标(gang_, "late.png", left);
  });
  EXPECT_EQ(配置表::from_text(stored_document(3)).text("帮派图标"), "late.png");
  EXPECT_EQ(配置表::from_text(stored_document(3)).integer("道行"), 600);
  EXPECT_FALSE(配置表::from_text(stored_document(4)).has("帮派图标"));
  // In the game again: its row waits for its own save; its live document names no gang.
  EXPECT_EQ(配置表::from_text(stored_document(5)).text("帮派图标"), "default006.png");
  EXPECT_FALSE(cached(id(5), "角色").has("帮派图标"));
  // The members in the game got it too, with their maps.
  EXPECT_EQ(cached(id(2), "角色").text("帮派图标"), "late.png");
  EXPECT_EQ(received(2).size(), 2u);
}

TEST_F(GangMembership, IconRefusalsChangeNothingAndCostNothing) {
  struct Case {
    const char* what;
    int sender;
    int construction;
    std::string name_hex;  // the name's bytes
    const char* reply;     // described, nullptr for none
  };
  const std::string ok_name = ascii("a.png");
  const Case cases[] = {
      {"a member", 2, 10000, ok_name, "1FE5 该操作必须由帮主或副帮主亲自操作，你没有权力更改帮派信息"},
      {"no gang", 5, 10000, ok_name, nullptr},
      {"too little construction", 0, 9999, ok_name, "1FE5 #Y帮派建设度不足!"},
      {"a path", 0, 10000, ascii("../a.png"), nullptr},
      {"a quote", 0, 10000, ascii("a'.png"), nullptr},
      {"a blank", 0, 10000, ascii("a b.png"), nullptr},
      {"GBK bytes", 0, 10000, "B0 EF 2E 70 6E 67", nullptr},
      {"no name", 0, 10000, "", nullptr},
      {"65 bytes", 0, 10000, ascii(std::string(65, 'x')), nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(sql_->exec("UPDATE `帮派` SET `建设度` = " + std::to_string(k.construction) + " WHERE id = " +
                           std::to_string(gang_)));
    const std::size_t bytes = k.name_hex.empty() ? 0 : (k.name_hex.size() + 1) / 3;
    const std::string request = "50 36 " + be16(static_cast<std::int32_t>(bytes)) + (bytes ? " " + k.name_hex : "");
    const std::vector<std::string> got = replies_described(client(k.sender), request);
    EXPECT_EQ(got, k.reply ? std::vector<std::string>{k.reply} : std::vector<std::string>{});
    EXPECT_EQ(gang_column(gang_, "建设度"), std::to_string(k.construction));
    EXPECT_EQ(gang_column(gang_, "帮派图标"), "default006.png");
    EXPECT_EQ(cached(id(1), "角色").text("帮派图标"), "default006.png");
    EXPECT_EQ(配置表::from_text(stored_document(3)).text("帮派图标"), "default006.png");
  }
  for (int n : {0, 1, 2, 6}) EXPECT_TRUE(received(n).empty()) << n;
}

}  // namespace
