// Game-data tables and operator settings as the character tests need them, restored
// after each test so cases do not leak into each other.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/config.h"
#include "core/console_model.h"

namespace character_test {

inline void set_table(std::string_view name, std::string_view json) {
  for (const auto& info : core::data_table_list()) {
    if (info.name == name) {
      core::replace_data_table(info.number, core::JsonTable::from_text(json));
      return;
    }
  }
  ADD_FAILURE() << "no data table named " << name;
}

// The coefficients the operators' files ship with, no rebirth bonus, no title table.
class GameData : public testing::Test {
 protected:
  void SetUp() override {
    set_coefficients(0.476075, 0.1666);
    set_table("转生配置", "{}");
    set_table("称号附加", "{}");
  }
  void TearDown() override {
    set_coefficients(0, 0);
    set_table("转生配置", "{}");
    set_table("称号附加", "{}");
    core::replace_main_config(core::JsonTable());
  }
  static void set_coefficients(double physical, double magic) {
    core::ConsoleModel::instance().set_setting("人物物攻系数", physical);
    core::ConsoleModel::instance().set_setting("人物法攻系数", magic);
  }
};

}  // namespace character_test
