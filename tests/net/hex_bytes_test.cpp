#include "net/hex_bytes.h"

#include <gtest/gtest.h>

#include "bytes_text.h"

namespace {

using net_test::hex;

struct HexCase {
  const char* text;
  const char* bytes;
};

TEST(HexToBytes, PairsDigitsAndIgnoresTheRest) {
  const HexCase cases[] = {
      {"4D 5A 0", "4D 5A"},   // last unpaired digit dropped
      {"a", ""},              // fewer than two characters
      {"", ""},
      {"   ", ""},
      {"4d5a", "4D 5A"},      // lower case, no spaces
      {"G1", "01"},           // a non-digit counts as 0
      {"4 D5A", "4D 5A"},     // spaces removed before pairing
      // A literal with a time in header bytes 4-7 goes out unchanged.
      {"4D 5A 00 00 5D 4F 89 CC 00 04", "4D 5A 00 00 5D 4F 89 CC 00 04"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(十六进制到字节集(c.text)), c.bytes) << '"' << c.text << '"';
    EXPECT_EQ(net::hex_byte_count(c.text), 十六进制到字节集(c.text).size()) << c.text;
  }
}

struct IntegerCase {
  const char* bytes;
  std::int32_t value;
};

TEST(BytesToInteger, LittleEndianWithMissingHighBytesZero) {
  const IntegerCase cases[] = {
      {"", 0},
      {"FF", 255},
      {"FF FF", 65535},
      {"01 02 03", 0x030201},
      {"01 02 03 04", 0x04030201},
      {"FF FF FF FF", -1},
      {"01 00 00 00 09", 1},  // only the first four bytes count
  };
  for (const auto& c : cases) EXPECT_EQ(字节集到整数(十六进制到字节集(c.bytes)), c.value) << c.bytes;
}

TEST(BytesToInteger, ReversedGivesTheBigEndianValue) {
  EXPECT_EQ(hex(字节集_反转(十六进制到字节集("01 02 03"))), "03 02 01");
  EXPECT_EQ(字节集到整数(字节集_反转(十六进制到字节集("12 34"))), 0x1234);
  EXPECT_EQ(字节集到整数(字节集_反转(十六进制到字节集("80 00"))), 32768);
  EXPECT_TRUE(字节集_反转({}).empty());
}

}  // namespace
