// The sample world for the world tests. SampleWorldScope, for the tests of map figures and
// clicks: the run directory pointed at sample/ with its tower table loaded, and the
// monster registry kept aside so a test can lay its own (test_support::lay_monsters);
// everything is put back when the scope ends. SampleMapsTest: characters in the game on
// the sample's maps, over the real socket.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "character/document.h"
#include "core/config.h"
#include "core/position.h"
#include "session/client_table.h"
#include "net/online_fixture.h"
#include "support/monster_registry.h"
#include "support/paths.h"
#include "support/protocol_client.h"
#include "support/sample_data.h"
#include "world/map_cache.h"

namespace world_test {

class SampleWorldScope {
 public:
  // Call from SetUp under ASSERT_NO_FATAL_FAILURE; the scope restores only what it changed.
  void enter(const std::string& monster_cache_port) {
    ASSERT_TRUE(怪物缓存().open("127.0.0.1", monster_cache_port));
    monsters_before_ = 怪物缓存().get("怪物");
    old_run_dir_ = core::run_directory();
    core::set_run_directory(test_support::source_dir() + "/sample");
    entered_ = true;
    ASSERT_TRUE(test_support::load_sample_table("九层妖塔"));
  }
  ~SampleWorldScope() { leave(); }
  // From TearDown, before the services go.
  void leave() {
    if (!entered_) return;
    entered_ = false;
    test_support::unload_table("九层妖塔");
    core::set_run_directory(old_run_dir_);
    test_support::lay_monsters(monsters_before_);
  }

 private:
  std::optional<std::string> monsters_before_;
  std::string old_run_dir_;
  bool entered_ = false;
};

// Characters in the game with the run directory at sample/ and its map cache built: the
// maps, NPCs and exits a player of scripts/run finds.
class SampleMapsTest : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    old_run_dir_ = core::run_directory();
    core::set_run_directory(test_support::source_dir() + "/sample");
    地图缓存().创建();
    on_sample_ = true;
  }
  void TearDown() override {
    if (on_sample_) core::set_run_directory(old_run_dir_);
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

 private:
  std::string old_run_dir_;
  bool on_sample_ = false;
};

}  // namespace world_test
