// A small stand-in for libFuzzer, so that the normal build and CI run the fuzz target:
// mutates a corpus of valid and broken streams for a bounded time and stops at the first
// failed check (the target aborts). Usage: fuzz_framing [--seconds N] [--seed S]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes packet(std::initializer_list<std::uint8_t> payload, std::size_t extra = 0) {
  std::size_t n = payload.size() + extra;
  Bytes b(10 + n, 0x41);
  b[0] = 0x4D;
  b[1] = 0x5A;
  std::fill(b.begin() + 2, b.begin() + 8, 0);
  b[8] = static_cast<std::uint8_t>(n >> 8);
  b[9] = static_cast<std::uint8_t>(n);
  std::copy(payload.begin(), payload.end(), b.begin() + 10);
  return b;
}

std::vector<Bytes> corpus() {
  // The commands and sub-commands that have handlers, the session commands, the GM
  // commands, and the shapes the framing must survive.
  std::vector<Bytes> streams;
  for (std::uint16_t c : {0xD386, 0x7078, 0x530B, 0xB17D, 0xA03E, 0xB102, 0xA214, 0xA0A5, 0xD0A8, 0x3002, 0x00DE,
                          0x10B2, 0x205C, 0x1060, 0xD07C, 0x1AEC, 0xFFFF}) {
    streams.push_back(packet({static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)}));
  }
  for (std::uint16_t s : {20008, 20009, 40015, 40024, 50020, 7, 16, 30005}) {
    streams.push_back(packet({0xF9, 0x08, static_cast<std::uint8_t>(s >> 8), static_cast<std::uint8_t>(s)}));
  }
  streams.push_back(packet({0xF9, 0x08}));
  streams.push_back(packet({0xD3}));
  streams.push_back(packet({}));
  streams.push_back(packet({0xB1, 0x02}, 3321));
  Bytes get{'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '0', '\r', '\n', '\r', '\n'};
  streams.push_back(get);
  Bytes two = packet({0xA2, 0x14, 0, 0});
  Bytes twelve = packet({0xB1, 0x02});
  two.insert(two.end(), twelve.begin(), twelve.end());
  streams.push_back(two);
  return streams;
}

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
    case 4:  // a new length in the first frame
      if (b.size() >= 12) {
        b[10] = static_cast<std::uint8_t>(rng());
        b[11] = static_cast<std::uint8_t>(rng());
        b[8] = static_cast<std::uint8_t>(rng() % 16);
        b[9] = static_cast<std::uint8_t>(rng());
      }
      break;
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
  std::printf("fuzz_framing: seed %u, %d s\n", seed, seconds);
  std::fflush(stdout);
  std::mt19937 rng(seed);
  const std::vector<Bytes> pool = corpus();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long runs = 0;
  while (std::chrono::steady_clock::now() < end) {
    for (int batch = 0; batch < 200; ++batch, ++runs) {
      // Two control bytes (session state, arrival size), then the stream.
      Bytes input{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())};
      Bytes stream = pool[rng() % pool.size()];
      for (int m = 0, n = 1 + static_cast<int>(rng() % 6); m < n; ++m) mutate(stream, pool, rng);
      input.insert(input.end(), stream.begin(), stream.end());
      LLVMFuzzerTestOneInput(input.data(), input.size());
    }
  }
  std::printf("fuzz_framing: %ld inputs, no failure\n", runs);
  return 0;
}
