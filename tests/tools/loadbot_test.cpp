#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "loadbot/measure.h"
#include "net/bytes_text.h"
#include "net/hex_bytes.h"
#include "life/login.h"
#include "life/role_creation.h"

namespace {

using namespace std::chrono_literals;
using net_test::hex;

struct AddressCase {
  const char* text;
  const char* accepted_as;  // nullptr: refused
};

TEST(LoadbotAddress, OnlyLoopbackIsAccepted) {
  const AddressCase cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"127.31.4.250", "127.31.4.250"},  // the whole 127/8
      {"::1", "::1"},
      {"localhost", "127.0.0.1"},
      {"::ffff:127.0.0.1", "127.0.0.1"},
      {"128.0.0.1", nullptr},
      {"126.255.255.255", nullptr},
      {"10.0.0.1", nullptr},
      {"0.0.0.0", nullptr},  // would reach this host, but names no one
      {"::", nullptr},
      {"::ffff:10.0.0.1", nullptr},
      {"fe80::1%1", nullptr},
      {"example.org", nullptr},  // names are never resolved
      {"127.0.0.1:8101", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto address = loadbot::loopback_address(c.text);
    if (c.accepted_as == nullptr) {
      EXPECT_FALSE(address) << c.text;
    } else {
      ASSERT_TRUE(address) << c.text;
      EXPECT_EQ(address->to_string(), c.accepted_as) << c.text;
    }
  }
}

std::vector<std::int64_t> shuffled(std::vector<std::int64_t> v) {
  std::shuffle(v.begin(), v.end(), std::mt19937(7));
  return v;
}

std::vector<std::int64_t> ones_then(std::size_t ones, std::size_t slow) {
  std::vector<std::int64_t> v(ones, 1);
  v.insert(v.end(), slow, 500);
  return shuffled(v);
}

struct PercentileCase {
  const char* what;
  std::vector<std::int64_t> samples;
  std::int64_t p50, p99, max;
};

TEST(LoadbotPercentiles, NearestRankOfUnsortedSamples) {
  std::vector<std::int64_t> hundred(100);
  for (int i = 0; i < 100; ++i) hundred[static_cast<std::size_t>(i)] = i + 1;
  const PercentileCase cases[] = {
      {"none", {}, 0, 0, 0},
      {"one", {7}, 7, 7, 7},
      {"two", {9, 3}, 3, 9, 9},
      {"1 to 100", shuffled(hundred), 50, 99, 100},
      // 1000 samples: p99 is the 990th, so ten slow ones stay above it, eleven reach it.
      {"ten slow in 1000", ones_then(990, 10), 1, 1, 500},
      {"eleven slow in 1000", ones_then(989, 11), 1, 500, 500},
  };
  for (const auto& c : cases) {
    auto s = loadbot::summarize(c.samples);
    EXPECT_EQ(s.count, c.samples.size()) << c.what;
    EXPECT_EQ(s.p50_us, c.p50) << c.what;
    EXPECT_EQ(s.p99_us, c.p99) << c.what;
    EXPECT_EQ(s.max_us, c.max) << c.what;
  }
}

TEST(LoadbotToken, ReadsBackAsTheSidTheServerWillUse) {
  EXPECT_EQ(loadbot::token_text(26), "1100011A");
  for (std::uint32_t sid : {1u, 910000u, 0x10001u, 0x7FFFFFFFu})
    EXPECT_EQ(令牌取SID(loadbot::token_text(sid)), std::to_string(sid)) << sid;
  // A sid whose digits hold the marker loses them on the server's side: not issued.
  for (std::uint32_t sid : {0x110001u, 0x3110001u})
    EXPECT_NE(令牌取SID(loadbot::token_text(sid)), std::to_string(sid)) << sid;
}

TEST(LoadbotRoleName, PassesTheCreationRulesForEverySid) {
  EXPECT_EQ(loadbot::role_name_of(1), "botaaaab");
  EXPECT_EQ(loadbot::role_name_of(0x1A), "botaaabn");
  for (std::uint32_t sid : {1u, 910000u, 1000000u, 1234567u, 900000000u}) {
    const std::string name = loadbot::role_name_of(sid);
    EXPECT_GE(name.size(), 6u) << name;
    EXPECT_LE(name.size(), 12u) << name;
    EXPECT_EQ(name.find_first_of("0123456789jqw"), std::string::npos) << name;
    EXPECT_TRUE(名字字符合法(name)) << name;
  }
  EXPECT_NE(loadbot::role_name_of(1000000), loadbot::role_name_of(1000001));
}

struct Seen {
  std::string bytes;
  int at;  // which read brought the packet's first byte
};

TEST(LoadbotFrames, EachPacketIsDatedByItsFirstByte) {
  // Three packets: 10B3 with a time, a literal with a time in header bytes 4-7 (only
  // bytes 8-9 give the length), and A031.
  const char* packets[] = {
      "4D 5A 00 00 00 00 00 00 00 06 10 B3 00 00 00 2A",
      "4D 5A 00 00 5D 58 19 04 00 02 A1 18",
      "4D 5A 00 00 00 00 00 00 00 08 A0 31 00 00 00 2B 08 08",
  };
  字节集 stream;
  for (auto* p : packets) {
    auto b = 十六进制到字节集(p);
    stream.insert(stream.end(), b.begin(), b.end());
  }
  // Reads cut the stream inside the first header, inside the second packet's header
  // and inside the third packet's payload.
  const std::size_t cuts[] = {0, 4, 20, 32, stream.size()};
  const auto t0 = std::chrono::steady_clock::time_point{};
  loadbot::FrameCutter cutter;
  std::vector<Seen> seen;
  for (int read = 0; read + 1 < static_cast<int>(std::size(cuts)); ++read) {
    std::span<const std::uint8_t> chunk(stream.data() + cuts[read], cuts[read + 1] - cuts[read]);
    ASSERT_TRUE(cutter.feed(chunk, t0 + std::chrono::milliseconds(read), [&](auto frame, auto first_byte) {
      seen.push_back({hex(frame), static_cast<int>((first_byte - t0) / 1ms)});
    }));
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].bytes, packets[0]);
  EXPECT_EQ(seen[0].at, 0);
  EXPECT_EQ(seen[1].bytes, packets[1]);
  EXPECT_EQ(seen[1].at, 1);
  EXPECT_EQ(seen[2].bytes, packets[2]);
  EXPECT_EQ(seen[2].at, 2);
  EXPECT_EQ(cutter.waiting(), 0u);
}

TEST(LoadbotFrames, AStreamThatLosesTheFrameStartIsRefused) {
  loadbot::FrameCutter cutter;
  int packets = 0;
  auto bytes = 十六进制到字节集("4D 5A 00 00 00 00 00 00 00 02 10 B3 4D 00 00 00 00 00 00 00 00 00");
  EXPECT_FALSE(cutter.feed(bytes, {}, [&](auto, auto) { ++packets; }));
  EXPECT_EQ(packets, 1);
}

TEST(LoadbotProcess, CpuTimeIsCountedFromTheLastParenthesis) {
  // pid (comm) state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime ...
  const char* stat = "4242 (game (x) srv) S 1 4242 4242 0 -1 4194560 900 0 3 0 250 130 0 0 20 0 9 0\n";
  EXPECT_DOUBLE_EQ(loadbot::cpu_seconds_of_stat(stat, 100).value_or(-1), 3.8);
  EXPECT_FALSE(loadbot::cpu_seconds_of_stat("4242 (x) S 1 2", 100));
  EXPECT_FALSE(loadbot::cpu_seconds_of_stat("garbage", 100));

  EXPECT_EQ(loadbot::rss_kib_of_status("Name:\tgameserver\nVmPeak:\t  9 kB\nVmRSS:\t  123456 kB\nThreads:\t9\n"), 123456);
  EXPECT_FALSE(loadbot::rss_kib_of_status("Name:\tgameserver\nThreads:\t9\n"));
}

}  // namespace
