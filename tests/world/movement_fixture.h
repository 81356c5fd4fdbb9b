// Players in the game on the sample world (its map cache and "出没信息"), over the real
// socket: for walking, encounters and teleports.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/position.h"
#include "net/bytes_text.h"
#include "net/online_fixture.h"
#include "support/paths.h"
#include "support/sample_data.h"
#include "world/map_cache.h"

namespace world_test {

class MovementTest : public net_test::OnlineTest {
 protected:
  static constexpr std::int32_t k揽仙镇 = 1000;  // listed in "出没信息"
  static constexpr std::int32_t k天墉城 = 5000;  // not listed

  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    old_run_dir_ = core::run_directory();
    core::set_run_directory(test_support::source_dir() + "/sample");
    地图缓存().创建();
    ASSERT_TRUE(test_support::load_sample_table("出没信息"));
    ready_ = true;
  }
  void TearDown() override {
    if (ready_) {
      test_support::unload_table("出没信息");
      core::set_map_names(nullptr);
      core::set_run_directory(old_run_dir_);
    }
    OnlineTest::TearDown();
  }

  // Character n in the game, standing at the position; its client. Map entry needs a
  // level in the document.
  test_support::ProtocolClient& player(int n, 坐标记录 at, const std::string& members = R"("等级":30)") {
    character(id(n), members);
    test_support::ProtocolClient& client = online(id(n));
    logic([&] {
      坐标记录 target;
      客户表().置坐标(connection(n), at, target, false);
    });
    return client;
  }
  net::ConnectionId connection(int n) const {
    net::ConnectionId c = 0;
    const int character_id = id(n);
    logic([&] { c = 客户表().ID取客户(character_id); });
    return c;
  }
  坐标记录 position(int n) const {
    坐标记录 at;
    const net::ConnectionId c = connection(n);
    logic([&] { at = 客户表().取坐标(c); });
    return at;
  }

  // F0 C2 payload hex: mover, map, 4 skipped bytes, the path, the facing.
  static std::string walk(std::int32_t mover, std::int32_t map, const std::vector<std::pair<int, int>>& path,
                          int facing) {
    std::string hex = "F0 C2 " + i32(mover) + " " + i32(map) + " 00 00 00 00 " + i16(static_cast<int>(path.size()));
    for (const auto& [x, y] : path) hex += " " + i16(x) + " " + i16(y);
    return hex + " " + i16(facing);
  }
  static std::string i32(std::int32_t v) {
    char text[16];
    const auto u = static_cast<std::uint32_t>(v);
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", u >> 24, (u >> 16) & 0xFF, (u >> 8) & 0xFF, u & 0xFF);
    return text;
  }
  static std::string i16(int v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X %02X", (v >> 8) & 0xFF, v & 0xFF);
    return text;
  }

  // Every packet that arrives within a short while, as hex.
  static std::vector<std::string> drain(test_support::ProtocolClient& client) {
    std::vector<std::string> out;
    while (auto p = client.read_packet(std::chrono::milliseconds(300))) out.push_back(net_test::hex(*p));
    return out;
  }
  // The frames of the commands among those that arrive within a short while, as hex.
  static std::vector<std::string> frames_of(test_support::ProtocolClient& client, std::uint16_t command) {
    std::vector<std::string> out;
    while (auto p = client.read_packet(std::chrono::milliseconds(300))) {
      if (net_test::command_code(*p) == command) out.push_back(net_test::hex(*p));
    }
    return out;
  }
  // The 40 2F frame of a step.
  static std::string step_frame(int x, int y, std::int32_t mover, int facing) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "%02X", facing & 0xFF);
    return "4D 5A 00 00 00 00 00 00 00 0B 40 2F " + i16(x) + " " + i16(y) + " " + i32(mover) + " " + tail;
  }

  std::string old_run_dir_;
  bool ready_ = false;
};

}  // namespace world_test
