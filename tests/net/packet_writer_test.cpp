/*
 * Writes fields through the packet writer and compares the resulting payload, finished frame and
 * capacity with exact expected values. Fields gather in a payload that can be read bare, or
 * finished into a frame of 4D 5A, four zero bytes and a four-byte big-endian payload length.
 * Finishing does not consume the payload, so the same writer can go on and finish again. The later
 * tests fix how the storage grows, how copies and moves behave, and where overlong texts are cut.
 */
#include "net/packet_writer.h"

#include <gtest/gtest.h>

#include <functional>

#include "bytes_text.h"

namespace {

using net_test::hex;
using net_test::repeat;

struct WriteCase {
  const char* what;
  std::function<void(封包写入类&)> write;
  const char* payload;
};

// Numbers go out in little-endian order unless the flag asks for big-endian, and only their low
// bits are kept: 300 is 0x12C, so the byte written is 2C. Text lengths count GBK bytes, not
// characters, so two Chinese characters give a prefix of 04.
TEST(PacketWriter, FieldsInBothByteOrders) {
  const 字节集 three = 十六进制到字节集("0A 0B 0C");
  const WriteCase cases[] = {
      {"short BE", [](auto& w) { w.写短整数(0x1234, true); }, "12 34"},
      {"short LE", [](auto& w) { w.写短整数(0x1234); }, "34 12"},
      {"short keeps the low 16 bits", [](auto& w) { w.写短整数(0x12345, true); }, "23 45"},
      {"short -1", [](auto& w) { w.写短整数(-1); }, "FF FF"},
      {"short 65535", [](auto& w) { w.写短整数(65535, true); }, "FF FF"},
      {"int BE", [](auto& w) { w.写整数(1, true); }, "00 00 00 01"},
      {"int LE", [](auto& w) { w.写整数(1); }, "01 00 00 00"},
      {"int -1 BE", [](auto& w) { w.写整数(-1, true); }, "FF FF FF FF"},
      {"int -1 LE", [](auto& w) { w.写整数(-1); }, "FF FF FF FF"},
      {"byte keeps the low 8 bits", [](auto& w) { w.写字节(300); }, "2C"},
      {"blank", [](auto& w) { w.写空白(3); }, "00 00 00"},
      {"negative blank", [](auto& w) { w.写空白(-1); }, ""},
      {"hex", [](auto& w) { w.写十六进制("50 01"); }, "50 01"},
      {"bytes reversed", [&](auto& w) { w.写字节集(three, true); }, "0C 0B 0A"},
      {"short text BE", [](auto& w) { w.写文本_短长度("abc", true, true); }, "00 03 61 62 63"},
      {"short text LE", [](auto& w) { w.写文本_短长度("abc"); }, "03 00 61 62 63"},
      {"short text, no length", [](auto& w) { w.写文本_短长度("abc", false, true); }, "61 62 63"},
      // The short prefix of a byte run has no big-endian form.
      {"short bytes", [&](auto& w) { w.写字节集_短长度(three); }, "03 00 0A 0B 0C"},
      {"short bytes, no length", [&](auto& w) { w.写字节集_短长度(three, false); }, "0A 0B 0C"},
      {"byte-length bytes", [&](auto& w) { w.写字节集_字节长度(three); }, "03 0A 0B 0C"},
      {"empty text", [](auto& w) { w.写文本(""); }, "00"},
      {"text counts GBK bytes", [](auto& w) { w.写文本("中文"); }, "04 D6 D0 CE C4"},
      {"text, no length", [](auto& w) { w.写文本("中文", false); }, "D6 D0 CE C4"},
      {"short text in GBK", [](auto& w) { w.写文本_短长度("a中", true, true); }, "00 03 61 D6 D0"},
  };
  for (const auto& c : cases) {
    封包写入类 w;
    c.write(w);
    EXPECT_EQ(hex(w.取字节集()), c.payload) << c.what;
    EXPECT_EQ(w.取长度(), static_cast<std::int32_t>(w.取字节集().size())) << c.what;
  }
}

TEST(PacketWriter, EmptyWriterFinishesAsABareFrame) {
  封包写入类 w;
  EXPECT_EQ(hex(w.取封包()), "4D 5A 00 00 00 00 00 00 00 00");
  EXPECT_EQ(w.取容量(), 10240);
}

TEST(PacketWriter, FinishingLeavesTheWriterUnchanged) {
  封包写入类 w;
  w.写十六进制("A2 15");
  w.写字节(7);
  const 字节集 first = w.取封包();
  EXPECT_EQ(hex(first), "4D 5A 00 00 00 00 00 00 00 03 A2 15 07");
  EXPECT_EQ(w.取封包(), first);

  w.写字节(8);  // a second finish carries the first payload and the new field
  EXPECT_EQ(hex(w.取封包()), "4D 5A 00 00 00 00 00 00 00 04 A2 15 07 08");

  w.清空();
  EXPECT_EQ(hex(w.取封包()), "4D 5A 00 00 00 00 00 00 00 00");
}

TEST(PacketWriter, FramesStraightIntoASendBuffer) {
  发送缓冲 buffer;
  EXPECT_EQ(buffer.取地址(), nullptr);
  封包写入类 w;
  w.写十六进制("10 B2");
  // Appending a frame leaves the payload in the writer, so the second frame repeats 10 B2 before
  // the new byte. The buffer then holds 12 + 13 = 25 bytes.
  w.追加封包到(buffer);
  w.写字节(1);
  w.追加封包到(buffer);
  EXPECT_EQ(hex(buffer.取内容()), "4D 5A 00 00 00 00 00 00 00 02 10 B2 4D 5A 00 00 00 00 00 00 00 03 10 B2 01");
  EXPECT_EQ(buffer.取长度(), 25);
  buffer.清空();
  EXPECT_EQ(buffer.取长度(), 0);
}

TEST(PacketWriter, LongPayloadLengthIsFullThirtyTwoBits) {
  封包写入类 w;
  w.写空白(70000);
  const 字节集 packet = w.取封包();
  // 70000 is 0x11170, which needs a third length byte; a 16-bit length would lose the 01.
  EXPECT_EQ(hex(std::span(packet).first(10)), "4D 5A 00 00 00 00 00 01 11 70");
  EXPECT_EQ(packet.size(), 70010u);
}

TEST(PacketWriter, GrowsOnceAndLeavesSpareRoom) {
  封包写入类 w;
  w.写空白(10240);
  EXPECT_EQ(w.取容量(), 10240);
  // The first 10240 bytes fill the initial capacity exactly without growing it. This byte needs
  // 10241, and growth adds 10240 to the needed size: 20481.
  w.写字节(0xAB);
  EXPECT_EQ(w.取容量(), 20481);
  // Fills the spare room to the last byte, which must not trigger another growth. The last value
  // is 10239 = 0x27FF, stored as FF.
  for (int i = 0; i < 10240; ++i) w.写字节(i);
  EXPECT_EQ(w.取容量(), 20481);
  EXPECT_EQ(w.取长度(), 20481);

  const 字节集 payload = w.取字节集();  // bytes written before the growth survive it
  EXPECT_EQ(payload[10239], 0x00);
  EXPECT_EQ(payload[10240], 0xAB);
  EXPECT_EQ(payload[20480], 0xFF);
}

TEST(PacketWriter, GrowthFollowsTheNeededSize) {
  封包写入类 w;
  // A request the current capacity already covers changes nothing.
  w.扩容(100);
  EXPECT_EQ(w.取容量(), 10240);
  w.置字节集(字节集(15000, 0x11));
  // The needed 15000 plus 10240 spare.
  EXPECT_EQ(w.取容量(), 25240);
  EXPECT_EQ(w.取长度(), 15000);
  w.置字节集(十六进制到字节集("01 02"));  // replaces, never shrinks
  EXPECT_EQ(hex(w.取字节集()), "01 02");
  EXPECT_EQ(w.取容量(), 25240);
  // The text has 75720 characters but stands for 25240 bytes. With the 2 already there, 25242
  // bytes are needed, just over the capacity of 25240.
  w.写十六进制(repeat("AB ", 25240));  // hex text is counted without its spaces
  EXPECT_EQ(w.取长度(), 25242);
  EXPECT_EQ(w.取容量(), 25242 + 10240);
}

TEST(PacketWriter, CopiesAreIndependent) {
  封包写入类 original;
  // Grows the storage first; clearing drops the bytes but keeps the capacity, so the copy below
  // shows that the capacity is carried over as well.
  original.写空白(10241);
  original.清空();
  original.写十六进制("01 02");
  封包写入类 copy(original);
  EXPECT_EQ(copy.取容量(), 20481);
  EXPECT_EQ(copy.取字节集(), original.取字节集());
  copy.写字节(3);
  EXPECT_EQ(hex(original.取字节集()), "01 02");
  EXPECT_EQ(hex(copy.取字节集()), "01 02 03");

  封包写入类 moved(std::move(copy));
  EXPECT_EQ(hex(moved.取字节集()), "01 02 03");
  copy.写字节(9);  // a moved-from writer stays usable
  EXPECT_EQ(hex(copy.取字节集()), "09");
}

// A text or byte run longer than its prefix can count is cut to what fits, so the
// prefix always tells the client where the next field starts.
struct CutCase {
  const char* what;
  std::function<void(封包写入类&)> write;
  // Includes the prefix, so 255 text bytes behind a one-byte length make 256.
  std::size_t length;       // payload bytes expected
  const char* head;         // the prefix as written
  std::uint8_t last_byte;   // last payload byte, which must end a whole character
};

// In GBK the Chinese character is the two bytes D6 D0. 128 of them take 256 bytes, one more than a
// byte can count; cutting at 255 would split the last, so 254 remain and the prefix is FE. Behind
// a short, 65536 bytes become 65534, FF FE, for the same reason. Plain bytes and ASCII fill the
// prefix's full range.
TEST(PacketWriter, OverlongTextsAreCutAtACharacterBoundary) {
  const CutCase cases[] = {
      {"255 fits a byte length", [](auto& w) { w.写文本(repeat("a", 255)); }, 256, "FF", 'a'},
      {"300 ASCII behind a byte", [](auto& w) { w.写文本(repeat("a", 300)); }, 256, "FF", 'a'},
      {"128 GBK chars behind a byte", [](auto& w) { w.写文本(repeat("中", 128)); }, 255, "FE", 0xD0},
      {"GBK behind a short, BE", [](auto& w) { w.写文本_短长度(repeat("中", 32768), true, true); }, 65536,
       "FF FE", 0xD0},
      {"ASCII behind a short, LE", [](auto& w) { w.写文本_短长度(repeat("a", 65536)); }, 65537, "FF FF", 'a'},
      {"no prefix, nothing cut", [](auto& w) { w.写文本(repeat("a", 300), false); }, 300, "61", 'a'},
      {"bytes behind a byte", [](auto& w) { w.写字节集_字节长度(字节集(256, 0x11)); }, 256, "FF", 0x11},
      {"bytes behind a short", [](auto& w) { w.写字节集_短长度(字节集(65536, 0x11)); }, 65537, "FF FF", 0x11},
  };
  for (const auto& c : cases) {
    封包写入类 w;
    c.write(w);
    const 字节集 payload = w.取字节集();
    // Must stop the test on a mismatch, since the checks below take the first and last bytes of
    // the payload.
    ASSERT_EQ(payload.size(), c.length) << c.what;
    // Hex text has three characters per byte except the last, so size / 3 + 1 is the byte count:
    // "FF FE" has 5 characters and gives 2.
    EXPECT_EQ(hex(std::span(payload).first(std::string_view(c.head).size() / 3 + 1)), c.head) << c.what;
    EXPECT_EQ(payload.back(), c.last_byte) << c.what;
  }
}

}  // namespace
