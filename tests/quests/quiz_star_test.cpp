// The quiz of the quiz star over the real socket: the star's option (a world monster
// 100000 named 文曲星 on 揽仙镇), the questions drawn from the sample's outline, the answers
// (51 F1), the next stage (51 F5) and the settlement (51 F3) against the cached document.
#include "quests/activities/quiz_star.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config.h"
#include "core/console_model.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "net/packet_fields.h"
#include "support/system_log.h"
#include "world/frames.h"
#include "world/option_requests.h"

namespace quiz_star_test {

using net_test::be32;
using net_test::commands_of;
using net_test::hex;
using world_test::text16;
using world_test::text8;

constexpr std::int32_t kStar = 100000;
constexpr const char* kAnswered = "#Y你已经答题过了，等待下一个文曲星下凡在次答题吧";
constexpr const char* kLimit = "#Y你答题次数已上限，等待明天更新后在次答题吧";

std::string payload(const 字节集& packet) { return hex(std::span(packet).subspan(10)); }

字节集 answer_request(const std::string& label, int number, const std::string& answer) {
  封包写入类 w;
  w.写短整数(0x51F1, true);
  w.写文本(label);
  w.写字节(number);
  w.写文本(answer);
  return w.取字节集();
}

// The label, number and question of a 51 F0.
struct Asked {
  std::string label;
  int number = 0;
  std::string question;
};
std::vector<Asked> asked_in(const std::vector<字节集>& packets) {
  std::vector<Asked> out;
  for (const 字节集& p : packets) {
    if (net_test::command_code(p) != 0x51F0) continue;
    封包读取类 r(p);
    r.跳过(12);
    Asked a;
    a.label = r.读文本();
    a.number = r.读字节();
    a.question = r.读文本();
    out.push_back(a);
  }
  return out;
}

class QuizStar : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("答题提纲"));
    test_support::lay_monsters(R"({"100000":{"地图":1000,"ID":100000,"x":30,"y":33,"z":2,"头像":6101,"名字":"文曲星",)"
                               R"("怪物类型":"文曲星","对话":"我乃天界星官文曲星。#n[我要答题/文曲星答题][我是路过的/离开]"}})");
    at(2024, 3, 5, 15, 0, 0);
    logic([this] { now_ = 取时间戳(); });
    outline_ = core::取数据表("答题提纲");
  }
  void TearDown() override {
    test_support::unload_table("答题提纲");
    core::random::reset();
    DialogTest::TearDown();
  }

  // Player n beside the star, with the document members given.
  Player stand(int n = 0, const std::string& members = R"("等级":80)") {
    Player p = player(n);
    character(p.id, members);
    logic([&] {
      坐标记录 target;
      客户表().置坐标(p.connection, 坐标记录{30, 34, 0, 1000}, target, false);
    });
    return p;
  }
  // The star's option, after its dialog was shown.
  std::vector<字节集> pick_star(const Player& p) {
    click(p, kStar);
    return ask(p, kStar, "文曲星答题");
  }
  std::vector<字节集> send(const Player& p, const 字节集& request) {
    EXPECT_TRUE(p.client->send_packet(request));
    return received(p);
  }
  std::vector<字节集> send_hex(const Player& p, const std::string& request) {
    EXPECT_TRUE(p.client->send_packet_hex(request));
    return received(p);
  }
  std::string right(const std::string& question) const { return outline_->object(question).text("答案"); }
  std::string wrong(const std::string& question) const { return right(question) == "A" ? "B" : "A"; }
  // Answers the question just asked, rightly or not; what came back.
  std::vector<字节集> reply(const Player& p, const Asked& a, bool correct) {
    return send(p, answer_request(a.label, a.number, correct ? right(a.question) : wrong(a.question)));
  }
  // Answers a whole stage from its first question on, the pattern given per question;
  // the last reply.
  std::vector<字节集> stage(const Player& p, std::vector<字节集> first, std::vector<bool> pattern) {
    std::vector<字节集> last = std::move(first);
    for (bool correct : pattern) {
      const std::vector<Asked> a = asked_in(last);
      EXPECT_EQ(a.size(), 1u);
      if (a.empty()) return {};
      last = reply(p, a[0], correct);
    }
    return last;
  }
  std::string result(const std::string& label, int passed, int reward) const {
    return "51 F6 " + text8(label) + " 0" + std::to_string(passed) + " " +
           text8("#I道行|道行#r" + std::to_string(reward) + "#I#I武学|武学#r" + std::to_string(reward / 4) + "#I") +
           " " + be32(now_ + 30);
  }
  角色文档 document(const Player& p) { return cached(p.id, "角色"); }
  static std::size_t points_log(const std::string& text) {
    std::size_t n = 0;
    for (const std::string& line : core::ConsoleModel::instance().log_lines("积分日志")) n += line.find(text) != std::string::npos;
    return n;
  }

  std::int32_t now_ = 0;
  core::TableSnapshot outline_;
};

// The star's option when the character already answered at this star, or settled three
// quizzes today: the refusal as a text tip and as a misc tip, no question.
TEST_F(QuizStar, StarOptionRefusals) {
  const struct {
    const char* members;
    const char* tip;
    std::int32_t mark_after;
  } cases[] = {
      {R"("等级":80,"文曲星ID":100000)", kAnswered, kStar},
      {R"("等级":80,"文曲星ID":0,"文曲星活跃度":3)", kLimit, kStar},
      {R"("等级":80,"文曲星ID":99,"文曲星活跃度":4)", kLimit, kStar},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members);
    const Player p = stand(n++, c.members);
    const std::vector<字节集> got = pick_star(p);
    ASSERT_EQ(commands_of(got), "103B 1FE5 5000");
    EXPECT_EQ(payload(got[1]), "1F E5 " + text16(c.tip) + " 00 00");
    EXPECT_EQ(payload(got[2]), "50 00 " + text16(c.tip) + " " + be32(now_));
    EXPECT_EQ(document(p).integer("文曲星ID"), c.mark_after);
    EXPECT_TRUE(asked_in(send_hex(p, "51 F5")).empty());
  }
}

// The question drawn is the k-th of the file, laid out field by field.
TEST_F(QuizStar, FirstQuestionLayoutAndDraw) {
  const std::vector<std::string> questions = outline_->member_names();
  ASSERT_GE(questions.size(), 3u);
  for (std::size_t k = 1; k <= questions.size(); ++k) {
    SCOPED_TRACE(k);
    const Player p = stand(static_cast<int>(k));
    core::random::script({static_cast<std::int32_t>(k)});
    const std::vector<字节集> got = pick_star(p);
    ASSERT_EQ(commands_of(got), "103B 51F0");
    const std::string& q = questions[k - 1];
    const 配置表 row = outline_->object(q);
    EXPECT_EQ(payload(got[1]), "51 F0 " + text8("stage_1") + " 01 " + text8(q) + " 00 04 " + text8(row.text("A")) + " " +
                                   text8(row.text("B")) + " " + text8(row.text("C")) + " " + text8(row.text("D")) + " " +
                                   text8(q) + " 00 04 00 00 00 00 " + be32(now_) + " " + be32(now_ + 30) +
                                   " 01 01 01 00 01 01");
    EXPECT_EQ(document(p).integer("文曲星ID"), kStar);
  }
}

// Stage 1 ends with its result: passed on three right answers, failed otherwise, the
// reward 3680 either way; the right answers of one stage do not count in the next.
TEST_F(QuizStar, StageResults) {
  const struct {
    std::vector<bool> first, second;
    int passed_first;
  } cases[] = {
      {{true, true, true}, {}, 1},
      {{true, false, true}, {}, 0},
      {{false, true, true}, {}, 0},
      // Three right in stage 1 do not make up for the wrong one of stage 2.
      {{true, true, true}, {false, true, true}, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    const Player p = stand(n++);
    const std::vector<字节集> end = stage(p, pick_star(p), c.first);
    ASSERT_EQ(commands_of(end), "51F6");
    EXPECT_EQ(payload(end[0]), result("stage_1", c.passed_first, 3680));
    if (c.second.empty()) continue;
    const std::vector<字节集> end2 = stage(p, send_hex(p, "51 F5"), c.second);
    ASSERT_EQ(commands_of(end2), "51F6");
    EXPECT_EQ(payload(end2[0]), result("stage_2", 0, 3680));
  }
}

// Three passed stages, then the settlement: 44160 days of 道行, 4 积分 from "文曲星", one
// settlement more on the day; a second settlement pays nothing.
TEST_F(QuizStar, FullQuizAndSettlement) {
  const Player p = stand(0, R"("等级":80,"道行":0,"积分":10,"文曲星活跃度":1)");
  std::vector<字节集> last = stage(p, pick_star(p), {true, true, true});
  EXPECT_EQ(payload(last.at(0)), result("stage_1", 1, 3680));
  last = stage(p, send_hex(p, "51 F5"), {true, true, true});
  EXPECT_EQ(payload(last.at(0)), result("stage_2", 1, 11040));
  const std::vector<Asked> third = asked_in(send_hex(p, "51 F5"));
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0].label, "stage_3");
  last = reply(p, third[0], true);
  last = stage(p, last, {true, true});
  EXPECT_EQ(payload(last.at(0)), "51 F6 " + text8("stage_3") + " 01 " +
                                     text8("#I道行|道行#r44160#I#I武学|武学#r11040#I") + " " + be32(now_ + 30));
  EXPECT_TRUE(send_hex(p, "51 F5").empty()) << "no stage after the third";

  const std::size_t logged = points_log("积分来源：(文曲星)");
  const std::vector<字节集> paid = send_hex(p, "51 F3");
  EXPECT_FALSE(paid.empty());
  const 角色文档 d = document(p);
  EXPECT_EQ(d.integer("道行"), 44160);
  EXPECT_EQ(d.integer("积分"), 14);
  EXPECT_EQ(d.integer("文曲星活跃度"), 2);
  EXPECT_EQ(points_log("获得积分4|积分来源：(文曲星)"), 1u);
  EXPECT_EQ(points_log("积分来源：(文曲星)"), logged + 1);

  EXPECT_TRUE(send_hex(p, "51 F3").empty());
  EXPECT_EQ(document(p).integer("道行"), 44160);
  EXPECT_EQ(document(p).integer("文曲星活跃度"), 2);
}

// A failed first stage still settles its 3680 days, without 积分.
TEST_F(QuizStar, FailedFirstStageSettlesWithoutPoints) {
  const Player p = stand(0, R"("等级":80,"道行":0,"积分":10)");
  stage(p, pick_star(p), {true, true, false});
  EXPECT_TRUE(send_hex(p, "51 F5").empty()) << "a failed stage has no next one";
  send_hex(p, "51 F3");
  const 角色文档 d = document(p);
  EXPECT_EQ(d.integer("道行"), 3680);
  EXPECT_EQ(d.integer("积分"), 10);
  EXPECT_EQ(d.integer("文曲星活跃度"), 1);
}

// Only the question asked takes an answer, once; the next stage starts once, right after
// a passed one; a settlement needs a result.
TEST_F(QuizStar, RequestsOutOfTurnDoNothing) {
  const Player p = stand(0, R"("等级":80,"道行":0)");
  EXPECT_TRUE(send_hex(p, "51 F5").empty()) << "progress 0";
  EXPECT_TRUE(send_hex(p, "51 F3").empty()) << "nothing to settle";
  const std::vector<Asked> first = asked_in(pick_star(p));
  ASSERT_EQ(first.size(), 1u);
  const std::string ok = right(first[0].question);
  EXPECT_TRUE(send(p, answer_request("stage_3", 1, ok)).empty()) << "a label not asked";
  EXPECT_TRUE(send(p, answer_request("stage_1", 2, ok)).empty()) << "a number not asked";
  EXPECT_TRUE(send(p, answer_request("stage_4", 3, ok)).empty());
  EXPECT_TRUE(send_hex(p, "51 F5").empty()) << "mid-stage";

  const std::vector<Asked> second = asked_in(reply(p, first[0], true));
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].number, 2);
  EXPECT_TRUE(reply(p, first[0], true).empty()) << "the first answered again";
  const std::vector<Asked> third = asked_in(reply(p, second[0], true));
  ASSERT_EQ(third.size(), 1u);
  ASSERT_EQ(commands_of(reply(p, third[0], true)), "51F6");
  EXPECT_TRUE(reply(p, third[0], true).empty()) << "the stage's last answer again";

  ASSERT_EQ(asked_in(send_hex(p, "51 F5")).size(), 1u);
  EXPECT_TRUE(send_hex(p, "51 F5").empty()) << "the next stage starts once";
  EXPECT_EQ(document(p).integer("道行"), 0);
}

// Without a question in the outline nothing is sent, and the operator reads why.
TEST_F(QuizStar, EmptyOutlineSendsNothing) {
  ASSERT_TRUE(test_support::set_table("答题提纲", "{}"));
  const Player p = stand();
  const std::size_t before = test_support::system_log_count("答题提纲");
  EXPECT_EQ(commands_of(pick_star(p)), "103B");
  EXPECT_EQ(test_support::system_log_count("答题提纲"), before + 1);
  EXPECT_EQ(document(p).integer("文曲星ID"), 0);
}

}  // namespace quiz_star_test
