// The map cache of sample/, for the tests that read the sample world from its files
// without a server: the run directory points at sample/ for the test and is put back
// after it, with the map names the cache registered.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/config.h"
#include "support/paths.h"
#include "world/map_cache.h"

namespace world_test {

class SampleCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    old_run_dir_ = core::run_directory();
    core::set_run_directory(test_support::source_dir() + "/sample");
    cache_.创建();
  }
  void TearDown() override {
    core::set_map_names(nullptr);
    core::set_run_directory(old_run_dir_);
  }

  std::string old_run_dir_;
  地图缓存类 cache_;
};

}  // namespace world_test
