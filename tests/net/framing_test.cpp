// Cutting a connection's byte stream into packets, arrival by arrival.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/network_events.h"

namespace {

// A framed packet with n payload bytes. The payload depends on n alone, so a delivered
// packet can be checked against packet(its size - 10).
字节集 packet(std::size_t n) {
  // The payload length goes in bytes 8 and 9, high byte first: packet(3323) carries 0C FB there
  // and is 3333 bytes long in all.
  字节集 bytes{0x4D, 0x5A, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
  // The cast keeps the low eight bits, so packet(190) starts its payload at 1330 mod 256 = 50.
  // Counting up from there makes a shifted or swapped byte show in the comparison.
  for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(n * 7 + i));
  return bytes;
}

字节集 cat(std::initializer_list<字节集> parts) {
  字节集 all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Takes the bytes from "from" up to but not including "to", which must not exceed the size. For
// packet(2), 9 to 12 is the low length byte and both payload bytes.
字节集 slice(const 字节集& bytes, std::size_t from, std::size_t to) {
  return 字节集(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

字节集 text(const std::string& s) { return 字节集(s.begin(), s.end()); }

struct FramingCase {
  // Becomes part of the generated test's name, so gtest needs it unique and free of spaces and
  // punctuation.
  const char* name;
  std::vector<字节集> arrivals;
  // The sizes of the packets taken after each arrival.
  std::vector<std::vector<std::size_t>> taken;
  // Rows that leave out the last two members expect an open connection and nothing left waiting.
  bool stays_open = true;
  std::size_t left_waiting = 0;
};

class Framing : public testing::TestWithParam<FramingCase> {};

TEST_P(Framing, TakesWholePacketsInOrder) {
  const FramingCase& c = GetParam();
  // One buffer serves every arrival, so an unfinished packet is still there when its remaining
  // bytes come.
  net::ReceiveBuffer buffer;
  bool open = true;
  for (std::size_t i = 0; i < c.arrivals.size(); ++i) {
    buffer.append(c.arrivals[i]);
    std::vector<std::size_t> sizes;
    open = net::cut_packets(buffer, [&](字节集&& p) {
      // Keeps the subtraction below from wrapping around; a failure here leaves only the lambda,
      // not the test.
      ASSERT_GE(p.size(), 10u);
      EXPECT_EQ(p, packet(p.size() - 10));
      sizes.push_back(p.size());
    });
    if (i < c.taken.size()) {
      EXPECT_EQ(sizes, c.taken[i]) << "arrival " << i;
    }
    if (!open) break;
  }
  EXPECT_EQ(open, c.stays_open);
  // What a closed connection leaves in its buffer is not compared.
  if (open) {
    EXPECT_EQ(buffer.waiting(), c.left_waiting);
  }
}

const 字节集 k200 = packet(190);
// At 18 bytes this is longer than a ten-byte header, so it is judged at once, unlike the three
// bytes of a bare "GET".
const 字节集 kGet = text("GET / HTTP/1.0\r\n\r\n");

INSTANTIATE_TEST_SUITE_P(
    Cases, Framing,
    testing::Values(
        FramingCase{"NineBytesWaitThreeMoreFinishTheirPacket", {slice(packet(2), 0, 9), slice(packet(2), 9, 12)}, {{}, {12}}},
        FramingCase{"TwelveThenFourteenTogether", {cat({packet(2), packet(4)})}, {{12, 14}}},
        FramingCase{"FourteenThenTwelveTogetherBothTakenAtOnce", {cat({packet(4), packet(2)})}, {{14, 12}}},
        FramingCase{"TwentyThenTwelveTogetherBothTakenAtOnce", {cat({packet(10), packet(2)})}, {{20, 12}}},
        FramingCase{"PartOfALongPacketWaitsForTheRest", {slice(k200, 0, 150), slice(k200, 150, 200)}, {{}, {200}}},
        FramingCase{"HeaderSplitAcrossArrivals", {slice(packet(3), 0, 4), slice(packet(3), 4, 13)}, {{}, {13}}},
        FramingCase{"ZeroLengthPayloadIsItsFrameAlone", {packet(0)}, {{10}}},
        FramingCase{"LargestPacketTaken", {packet(3323)}, {{3333}}},
        FramingCase{"TextRequestDroppedConnectionStays", {kGet}, {{}}},
        FramingCase{"GarbageBehindAPacketDroppedWithAllThatWaits", {cat({packet(2), kGet, packet(2)})}, {{12}}},
        FramingCase{"PacketAfterDroppedGarbageInALaterArrival", {kGet, packet(2)}, {{}, {12}}},
        FramingCase{"ShortGarbageWaitsUntilTenBytes", {text("GET")}, {{}}, true, 3},
        FramingCase{"FrameAnnouncingTooMuchCloses", {slice(packet(3324), 0, 10)}, {{}}, false},
        FramingCase{"TooLargeFrameBehindAGoodPacketCloses", {cat({packet(2), slice(packet(4000), 0, 100)})}, {{12}}, false}),
    [](const testing::TestParamInfo<FramingCase>& info) { return std::string(info.param.name); });

}  // namespace
