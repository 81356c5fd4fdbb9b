// Characters in the game on the sample world, over the real socket, for the quest
// routines: their task lists in the test Memcached, the sample's maps, scripts and
// tables, and what each player's client receives.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "character/task_store.h"
#include "core/text_helpers.h"
#include "net/bytes_text.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "quests/task_line.h"
#include "world/frames.h"
#include "world/dialog_packets.h"
#include "world/map_cache.h"
#include "world/movement_fixture.h"

namespace quest_test {

using net_test::hex;
using test_support::ProtocolClient;
using world_test::text16;
using world_test::text8;

// The payload of the short task line that drops a task.
inline std::string dropped(const std::string& name) { return "F0 71 00 01 " + text8(name); }
// The payload of the full task line of a record, at the test's clock.
inline std::string line_of(const 配置表& record) {
  发送缓冲 buffer;
  快速_任务包(buffer, record);
  return hex(buffer.取内容().subspan(10));
}
inline std::string tip(const std::string& text) { return "1F E5 " + text16(text) + " 00 00"; }
// A task list holding one record of that name at that step.
inline std::string held_at(const std::string& name, int step) {
  return R"({")" + name + R"(":{"名字":")" + name + R"(","进度":)" + std::to_string(step) + "}}";
}
// The task lines (F0 71) among the payloads, in order.
inline std::vector<std::string> task_lines(const std::vector<std::string>& got) {
  std::vector<std::string> out;
  for (const std::string& p : got) {
    if (p.starts_with("F0 71")) out.push_back(p);
  }
  return out;
}

class QuestTest : public world_test::MovementTest {
 protected:
  void clear() override {
    MovementTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "对话"));
  }

  // The player's task list as stored.
  static void tasks(int who, const std::string& json) { cache(who, "任务", json); }
  static 配置表 stored_tasks(int who) { return cached(who, "任务"); }

  // Every frame the client has been sent so far (replies_to), payload only, as hex.
  std::vector<std::string> received(ProtocolClient& client) {
    std::vector<std::string> out;
    for (const 字节集& p : replies_to(client)) out.push_back(hex(std::span(p).subspan(10)));
    return out;
  }


  // Runs f on the logic executor with player 0's connection.
  void in_logic(const std::function<void(net::ConnectionId)>& f) {
    const net::ConnectionId c = connection(0);
    logic([&] { f(c); });
  }

  // Player n beside the NPC when the sample puts it on another map than the player's:
  // an NPC of a map takes options only from players within its reach.
  void beside(int n, int npc) {
    const net::ConnectionId c = connection(n);
    logic([&] {
      坐标记录 at;
      if (地图缓存().取NPC坐标(客户表().取坐标(c).地图, npc, at)) return;
      for (const auto& [name, entry] : 地图缓存().取快照()->地图表) {
        if (!地图缓存().取NPC坐标(entry->ID, npc, at)) continue;
        坐标记录 target;
        客户表().置坐标(c, 坐标记录{at.x + 1, at.y + 1, 0, at.地图}, target, false);
        return;
      }
    });
  }

  // Player n picks the option at the NPC, which offered it first (3038); what follows.
  std::vector<std::string> choose_option(ProtocolClient& client, int n, int npc, const std::string& option) {
    beside(n, npc);
    const net::ConnectionId c = connection(n);
    logic([&] { 组合npc对话框(c, npc, "", 6000, "[" + option + "][离开]"); });
    received(client);
    封包写入类 w;
    w.写短整数(0x3038, true);
    w.写整数(npc, true);
    w.写文本(option);
    EXPECT_TRUE(client.send_packet(w.取字节集()));
    return received(client);
  }

  // Whether a walk target of the session lies at the place (the first one on its map
  // within reach); the stored position is put back.
  bool has_target(int n, const std::string& place) {
    bool found = false;
    const net::ConnectionId c = connection(n);
    logic([&] {
      const 坐标记录 before = 客户表().取坐标(c);
      坐标记录 target;
      found = 客户表().置坐标(c, 文本到坐标(place), target, true) && 坐标到文本(target) == place;
      客户表().置坐标(c, before, target, false);
    });
    return found;
  }
};

}  // namespace quest_test
