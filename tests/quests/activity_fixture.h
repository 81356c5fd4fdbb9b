// Players of the one-time activities (the level envoy 19112 at 天墉城 91,51 and the hunter
// 99901 at 106,58) on the sample world, over the real socket: their character, bag, task
// list and mailbox in the test Memcached, the sample's activity tables, and what each
// client receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/task_store.h"
#include "net/mail_on_wire.h"
#include "life/online_check.h"
#include "net/packet_fields.h"
#include "net/packet_reader.h"
#include "quest_fixture.h"
#include "quests/task_line.h"
#include "world/frames.h"
#include "world/option_requests.h"

namespace activity_test {

using net_test::commands_of;
using quest_test::dropped;
using quest_test::line_of;
using net_test::hex;
using world_test::text16;
using world_test::text8;

inline constexpr std::int32_t kEnvoy = 19112;
inline constexpr std::int32_t kHunter = 99901;

// The payload of a menu dialog (2037) of the NPC.
inline std::string menu(std::int32_t npc, const std::string& title, std::int32_t portrait, const std::string& text) {
  return "20 37 " + net_test::be32(npc) + " " + net_test::be32(portrait) + " 00 00 " + text16(text) + " " +
         text16(title) + " 01";
}
// The start of a system notice (3F FF) on channel 7 with its text.
inline std::string notice_start(const std::string& text) { return "3F FF 00 07 00 00 00 00 00 " + text16(text); }

inline std::string payload(const 字节集& packet) { return hex(std::span(packet).subspan(10)); }

using Mail = net_test::MailOnWire;
// The one mail of an A0 01 packet.
inline Mail mail_of(const 字节集& packet) { return net_test::read_mail(packet); }

class ActivityTest : public world_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table));
    at(2024, 3, 5, 15, 0, 0);
  }
  void TearDown() override {
    for (const char* table : kTables) test_support::unload_table(table);
    DialogTest::TearDown();
  }
  // Player n in the game beside the NPC, renewed today, with the members, bag and task
  // list given and an empty mailbox.
  Player enter(int n, std::int32_t npc, const std::string& members, const std::string& bag = "{}",
               const std::string& task_list = "{}") {
    Player p = player(n, bag);
    character(p.id, std::string(R"("刷新时间":20240305)") + (members.empty() ? "" : "," + members));
    cache(p.id, "任务", task_list);
    cache(p.id, "邮件", "{}");
    const bool envoy = npc == kEnvoy;
    logic([&] {
      坐标记录 target;
      客户表().置坐标(p.connection, 坐标记录{envoy ? 91 : 106, envoy ? 52 : 57, 0, 5000}, target, false);
    });
    return p;
  }
  void set_members(const Player& p, const std::string& members) {
    character(p.id, std::string(R"("刷新时间":20240305,)") + members);
  }
  static void sweep() {
    ASSERT_TRUE(core::run_on_logic([] { _在线检查_周期事件(); }));
  }
  std::vector<std::string> payloads(const Player& p) {
    std::vector<std::string> out;
    for (const 字节集& packet : received(p)) out.push_back(payload(packet));
    return out;
  }
  配置表 tasks(const Player& p) { return cached(p.id, "任务"); }
  配置表 mailbox(const Player& p) { return cached(p.id, "邮件"); }
  角色文档 document(const Player& p) { return cached(p.id, "角色"); }

  static constexpr const char* kTables[] = {"升级转生奖励配置", "猎杀者配置"};
};

}  // namespace activity_test
