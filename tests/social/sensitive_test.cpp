#include "social/chat/sensitive.h"

#include <gtest/gtest.h>

#include <string>

#include "core/config.h"
#include "support/paths.h"

namespace {

// The word list of sample/, as scripts/run starts the server with it.
class Sensitive : public testing::Test {
 protected:
  void SetUp() override {
    old_run_dir_ = core::run_directory();
    core::set_run_directory(test_support::source_dir() + "/sample");
    core::初始化敏感();
  }
  void TearDown() override {
    core::set_run_directory(old_run_dir_);
    core::初始化敏感();
  }
  std::string old_run_dir_;
};

TEST_F(Sensitive, WhatMayNotBeShown) {
  struct Case {
    const char* text;
    std::int32_t sensitive;
  };
  const Case cases[] = {
      {"加我", 1},                // jiawo holds jia
      {"将", 1},                  // jiang, the first reading, holds jia
      {"jia", 1},                 // the letters typed in ASCII
      {"ｊｉａ", 1},              // or in full width
      {"居你", 1},                // ju + ni: two neighbours make jun
      {"进群", 1},                // qun
      {"舞仙", 1},                // wu + xian
      {"1234567", 1},
      {"1 2 3 4 5 6 7", 1},       // blanks do not break the run
      {"1　2　3　4　5　6　7", 1},  // full-width blanks neither
      {"123456", 0},
      {"１２３４５６７", 0},      // full-width digits make no run
      {"有人卖号吗", 1},          // a listed word inside a longer text
      {"外 挂", 1},               // split by a blank
      {"你好朋友", 0},
      {"", 0},
  };
  for (const Case& k : cases) EXPECT_EQ(是否敏感(k.text), k.sensitive) << k.text;
}

TEST_F(Sensitive, Spelling) {
  struct Case {
    const char* text;
    bool spaced;
    const char* spelling;
  };
  const Case cases[] = {
      {"将军abc", false, "jiangjunabc"},
      {"将军abc", true, "jiang jun abc"},
      {"绿女", false, "lvnv"},                  // ü typed as v
      {"Ａｂ１，。", false, "Ab1,。"},          // full width back to ASCII; 。 has no ASCII form
      {"丂隣", false, "丂隣"},                  // hanzi of GBK outside GB2312 stay as they are
      {"中 文", true, "zhong  wen "},
  };
  for (const Case& k : cases) EXPECT_EQ(文本_转拼音(k.text, k.spaced), k.spelling) << k.text;
}

TEST_F(Sensitive, WhatCountsAsAHanzi) {
  struct Case {
    const char* text;
    std::int32_t hanzi;
  };
  const Case cases[] = {
      {"中", 1},  {"啊文", 1},  // B0 A1, the first of GB2312
      {"齄", 1},              // F7 FE, the last
      {"丂", 0},  {"隣", 0},  // GBK's extensions
      {"々", 0},              // GB2312, but among the signs
      {"a中", 0}, {" 中", 0}, {"Ａ", 0}, {"", 0},
  };
  for (const Case& k : cases) EXPECT_EQ(文本_是否为汉字(k.text), k.hanzi) << k.text;
}

}  // namespace
