#include <gtest/gtest.h>

#include "core/log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Log lines go to the console model only; tests read them from there.
  core::set_standard_output_echo(false);
  return RUN_ALL_TESTS();
}
