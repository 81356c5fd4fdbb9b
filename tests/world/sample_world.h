// The sample world for the tests of map figures and clicks: the run directory pointed at
// sample/ with its tower table loaded, and the monster registry of the test monster cache
// kept aside so a test can lay its own; everything is put back when the scope ends.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "character/document.h"
#include "core/config.h"
#include "support/paths.h"
#include "support/sample_data.h"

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
    if (monsters_before_) {
      怪物缓存().set("怪物", *monsters_before_);
    } else {
      怪物缓存().remove("怪物");
    }
  }

 private:
  std::optional<std::string> monsters_before_;
  std::string old_run_dir_;
  bool entered_ = false;
};

}  // namespace world_test
