// In a libFuzzer build: the target's seeds, written into each empty corpus folder named
// on the command line before libFuzzer reads it, so that a first run starts from every
// input the mutation driver starts from (for the command target, every command at every
// stage) instead of from nothing.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const char* argument = (*argv)[i];
    if (argument[0] == '-') continue;  // a flag
    const std::filesystem::path folder(argument);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error) || !std::filesystem::is_empty(folder, error)) continue;
    const std::vector<FuzzBytes> seeds = fuzz_seeds();
    for (std::size_t n = 0; n < seeds.size(); ++n) {
      std::ofstream out(folder / ("seed-" + std::to_string(n)), std::ios::binary);
      out.write(reinterpret_cast<const char*>(seeds[n].data()), static_cast<std::streamsize>(seeds[n].size()));
    }
  }
  return 0;
}
