#include <gtest/gtest.h>

#include "core/console_model.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Log lines go to the console model only; tests read them from there.
  core::ConsoleModel::instance().set_echo(false);
  return RUN_ALL_TESTS();
}
