/*
 * Feeds hand-written bytes, given as hex text, to the packet reader and checks both the value each
 * read returns and how many bytes it leaves. The two are checked together because a read moves by
 * its nominal size even when bytes are missing, so the remaining length can go negative, whereas a
 * skip that does not fit is refused. Further cases cover moving back, empty and cleared readers,
 * copies, and a round trip through the packet writer.
 */
#include "net/packet_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "bytes_text.h"
#include "net/packet_writer.h"

namespace {

using net_test::hex;

封包读取类 reader_over(const char* bytes) { return 封包读取类(十六进制到字节集(bytes)); }

TEST(PacketReader, DispatchStepsOverTheFrameAndReadsTheCommand) {
  auto r = reader_over("4D 5A 00 00 00 00 00 00 00 02 10 B2");
  EXPECT_EQ(r.取总长度(), 12);
  EXPECT_EQ(r.取剩余长度(), 12);
  ASSERT_TRUE(r.跳过(10));
  EXPECT_EQ(r.读十六进制(2), "10B2");
  EXPECT_EQ(r.取剩余长度(), 0);
}

// One read on a new reader. The remaining length is signed because a read past the end leaves it
// below zero.
struct ShortReadCase {
  const char* what;
  const char* bytes;
  std::function<std::string(封包读取类&)> read;
  std::string value;
  std::int32_t remaining_after;
};

// A short number is built from the bytes present, without padding: 01 02 03 read as an int gives
// 0x010203 = 66051, and the position still moves by 4, leaving 3 - 4 = -1. A length prefix counts
// in full too: 00 05 before two bytes leaves 4 - 2 - 5 = -3.
TEST(PacketReader, ShortReadsYieldWhatIsThereAndMoveTheFullCount) {
  const ShortReadCase cases[] = {
      {"int over three bytes", "01 02 03", [](auto& r) { return std::to_string(r.读整数()); }, "66051", -1},
      {"int over two bytes", "AB CD", [](auto& r) { return std::to_string(r.读整数()); }, "43981", -2},
      {"int over nothing", "", [](auto& r) { return std::to_string(r.读整数()); }, "0", -4},
      {"short text, length says 5", "00 05 61 62", [](auto& r) { return r.读文本_短长度(); }, "ab", -3},
      {"text stops at zero", "03 61 00 62", [](auto& r) { return r.读文本(); }, "a", 0},
      {"short text stops at zero", "00 03 61 00 62", [](auto& r) { return r.读文本_短长度(); }, "a", 0},
      {"text in GBK", "04 D6 D0 CE C4", [](auto& r) { return r.读文本(); }, "中文", 0},
      {"text, given length", "61 62 63", [](auto& r) { return r.读文本(2); }, "ab", 1},
      {"short length is unsigned", "80 00 61 62", [](auto& r) { return r.读文本_短长度(); }, "ab", -32766},
      {"short BE is unsigned", "80 00", [](auto& r) { return std::to_string(r.读短整数()); }, "32768", 0},
      {"short machine order", "34 12", [](auto& r) { return std::to_string(r.读短整数_本机序()); }, "4660", 0},
      {"short machine order, one byte", "34", [](auto& r) { return std::to_string(r.读短整数_本机序()); }, "52",
       -1},
      {"byte when exhausted", "", [](auto& r) { return std::to_string(r.读字节()); }, "0", -1},
      {"spaced hex", "0A 1B 2C", [](auto& r) { return r.读十六进制_空格(3); }, "0A 1B 2C", 0},
      {"spaced hex of nothing", "0A", [](auto& r) { return r.读十六进制_空格(0); }, "", 1},
      {"spaced hex past the end", "0A", [](auto& r) { return r.读十六进制_空格(2); }, "0A", -1},
      {"bytes with byte length", "02 01 02 03", [](auto& r) { return hex(r.读字节集_字节长度()); }, "01 02", 1},
      {"bytes with short length", "00 01 09", [](auto& r) { return hex(r.读字节集_短长度()); }, "09", 0},
      {"negative count reads and moves nothing", "01 02",
       [](auto& r) { return hex(r.读字节集_短长度(-3)); }, "", 2},
      {"rest", "01 02 03", [](auto& r) { r.读字节(); return hex(r.读剩余()); }, "02 03", 0},
      {"rest past the end", "01", [](auto& r) { r.读整数(); return hex(r.读剩余()); }, "", -3},
  };
  for (const auto& c : cases) {
    auto r = reader_over(c.bytes);
    EXPECT_EQ(c.read(r), c.value) << c.what;
    EXPECT_EQ(r.取剩余长度(), c.remaining_after) << c.what;
  }
}

// Unlike a read, a skip is all or nothing: one that is too long or negative returns false and
// leaves the position alone, which the byte read afterwards confirms. Skipping exactly to the end,
// or by zero there, succeeds.
TEST(PacketReader, SkipRefusesToPassTheEnd) {
  auto r = reader_over("01 02 03 04");
  EXPECT_FALSE(r.跳过(5));
  EXPECT_EQ(r.取剩余长度(), 4);
  EXPECT_FALSE(r.跳过(-1));
  EXPECT_EQ(r.取剩余长度(), 4);
  EXPECT_EQ(r.读字节(), 1);

  auto full = reader_over("01 02 03 04 05");
  EXPECT_TRUE(full.跳过(5));
  EXPECT_EQ(full.取剩余长度(), 0);
  EXPECT_TRUE(full.跳过(0));
}

TEST(PacketReader, MovingBackRereads) {
  auto r = reader_over("01 02 03");
  r.读整数();
  // The int read moved 4 although only 3 bytes exist, so going back 4 lands on the first byte.
  r.移动位置(-4);
  EXPECT_EQ(r.读字节(), 1);
  r.移动位置(-5);  // before the first byte: reads start at the first byte
  EXPECT_EQ(r.读字节(), 1);
}

TEST(PacketReader, EmptyReaderReadsZeroAndNothing) {
  封包读取类 r;
  EXPECT_EQ(r.取剩余长度(), 0);
  EXPECT_FALSE(r.跳过(1));
  EXPECT_EQ(r.读整数(), 0);
  EXPECT_EQ(r.读文本(), "");
  EXPECT_TRUE(r.读剩余().empty());

  auto filled = reader_over("01 02");
  filled.读字节();
  filled.清空();
  EXPECT_EQ(filled.取总长度(), 0);
  // One byte was read before clearing, so a position left at 1 would give -1 here.
  EXPECT_EQ(filled.取剩余长度(), 0);
  EXPECT_EQ(filled.读字节(), 0);
}

TEST(PacketReader, CopyKeepsItsOwnPosition) {
  auto r = reader_over("01 02 03");
  r.读字节();
  封包读取类 copy = r;
  EXPECT_EQ(copy.读字节(), 2);
  EXPECT_EQ(r.取剩余长度(), 2);
  EXPECT_EQ(r.读字节(), 2);
}

// What a builder writes with the big-endian flags, a handler reads back.
TEST(PacketReader, ReadsWhatTheWriterWrote) {
  封包写入类 w;
  w.写十六进制("F9 08");
  w.写整数(-123456, true);
  w.写文本("角色名");
  w.写文本_短长度("一段较长的说明 #Rred#n", true, true);
  w.写短整数(40000, true);
  w.写字节(255);

  封包读取类 r(w.取封包());
  // Finishing the packet put a 10-byte frame header before the payload.
  ASSERT_TRUE(r.跳过(10));
  EXPECT_EQ(r.读十六进制(2), "F908");
  EXPECT_EQ(r.读整数(), -123456);
  EXPECT_EQ(r.读文本(), "角色名");
  EXPECT_EQ(r.读文本_短长度(), "一段较长的说明 #Rred#n");
  // 40000 does not fit a signed 16-bit number, so this holds only because the short is read
  // unsigned.
  EXPECT_EQ(r.读短整数(), 40000);
  EXPECT_EQ(r.读字节(), 255);
  EXPECT_EQ(r.取剩余长度(), 0);
}

}  // namespace
