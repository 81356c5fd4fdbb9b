// A small stand-in for libFuzzer, so that the normal build and CI run the fuzz targets:
// runs the target's seeds once each, then mutates them for a bounded time, and stops at
// the first failed check (the target aborts). Usage: <target> [--seconds N] [--seed S];
// --seconds 0 runs the seeds alone.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = FuzzBytes;

void mutate(Bytes& b, const std::vector<Bytes>& pool, std::mt19937& rng) {
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  switch (pick(7)) {
    case 0:  // flip a bit
      if (!b.empty()) b[pick(b.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
      break;
    case 1:  // a random byte somewhere
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), static_cast<std::uint8_t>(rng()));
      break;
    case 2:  // lose a byte
      if (!b.empty()) b.erase(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size())));
      break;
    case 3: {  // another stream behind this one
      const Bytes& other = pool[pick(pool.size())];
      b.insert(b.end(), other.begin(), other.end());
      break;
    }
    case 4: {  // a number the handlers treat apart, as a 16- or 32-bit field somewhere
      static constexpr std::uint32_t kEdges[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF,
                                                 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
      const std::uint32_t v = kEdges[pick(std::size(kEdges))];
      const std::size_t width = rng() % 2 ? 4 : 2;
      if (b.size() >= width) {
        const std::size_t at = pick(b.size() - width + 1);
        for (std::size_t i = 0; i < width; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * (width - 1 - i)));
      }
      break;
    }
    case 5:  // cut short
      if (!b.empty()) b.resize(pick(b.size()));
      break;
    default:  // random tail
      for (std::size_t i = 0, n = pick(16); i < n; ++i) b.push_back(static_cast<std::uint8_t>(rng()));
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 20;
  unsigned seed = std::random_device{}();
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
  }
  const char* name = std::strrchr(argv[0], '/') ? std::strrchr(argv[0], '/') + 1 : argv[0];
  std::printf("%s: seed %u, %d s\n", name, seed, seconds);
  std::fflush(stdout);
  std::mt19937 rng(seed);
  const std::vector<Bytes> pool = fuzz_seeds();
  long runs = 0;
  for (const Bytes& input : pool) {
    LLVMFuzzerTestOneInput(input.data(), input.size());
    ++runs;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!pool.empty() && std::chrono::steady_clock::now() < end) {
    for (int batch = 0; batch < 100; ++batch, ++runs) {
      Bytes input = pool[rng() % pool.size()];
      for (int m = 0, n = 1 + static_cast<int>(rng() % 6); m < n; ++m) mutate(input, pool, rng);
      // The first bytes choose how the target runs the rest: new ones now and then.
      if (input.size() >= 2 && rng() % 4 == 0) input[rng() % 2] = static_cast<std::uint8_t>(rng());
      LLVMFuzzerTestOneInput(input.data(), input.size());
    }
  }
  std::printf("%s: %ld inputs, no failure\n", name, runs);
  std::fflush(stdout);
  return fuzz_finish();
}
