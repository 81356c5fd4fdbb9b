// The equipment generators over the sample tables: 装备配置, the refining ranges and the
// white tables laid into a run directory of the test's own, with characters in the game
// whose bags live in the test Memcached. A test places onto a bag view it opened (what
// callers holding the bag do) or grants to the character as a whole.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/time_helpers.h"
#include "items/generation/equipment.h"
#include "items/item_fixture.h"
#include "support/paths.h"
#include "support/sample_data.h"

namespace generation_test {

using items_test::ItemTest;

inline constexpr const char* kWhiteFiles[] = {"武器", "帽子", "衣服", "鞋子", "项链", "玉佩", "手镯"};

class GenerationTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : tables_) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    for (const char* kind : kWhiteFiles) lay_white(kind);
    old_run_dir_ = core::run_directory();
    core::set_run_directory(run_dir_.path());
  }
  void TearDown() override {
    if (!old_run_dir_.empty()) core::set_run_directory(old_run_dir_);
    for (const char* table : tables_) test_support::unload_table(table);
    ItemTest::TearDown();
  }

  void lay_white(const std::string& kind) {
    const std::string relative = "data/装备/白色/" + kind + ".json";
    run_dir_.write(relative, test_support::sample_file(relative));
  }

  struct Placed {
    bool ok = false;
    std::string name;
    配置表 bag;          // the view afterwards, not saved
    std::vector<字节集> packets;  // what went into the batch
  };
  // Opens character 0's bag (as given), places one piece on the view and keeps it unsaved.
  Placed place(const std::string& bag_json, const std::string& name, int level, 装备选项 options = {}) {
    character(id(0));
    cache(id(0), "背包", bag_json);
    Placed out;
    out.name = name;
    logic([&] {
      背包类 bag;
      ASSERT_TRUE(bag.打开背包(id(0)));
      发送缓冲 batch;
      out.ok = 放置装备(bag, batch, out.name, level, options);
      out.bag = bag.取背包();
      out.packets = split(batch);
    });
    return out;
  }

  // The frames of a batch, each a whole packet.
  static std::vector<字节集> split(const 发送缓冲& batch) {
    std::vector<字节集> frames;
    const auto bytes = batch.取内容();
    for (std::size_t at = 0; at + 10 <= bytes.size();) {
      const std::size_t length = static_cast<std::size_t>(bytes[at + 8]) << 8 | bytes[at + 9];
      frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + 10 + length));
      at += 10 + length;
    }
    return frames;
  }

  // The time part of the next unique ids, with the clock fixed by the test.
  static std::int32_t stamp() { return 外部_取时间戳ID(); }

  std::vector<const char*> tables_ = {"装备配置", "武器", "帽子", "衣服", "鞋子"};
  test_support::TempDir run_dir_;
  std::string old_run_dir_;
};

}  // namespace generation_test
