// The fixed catalogues and window actions, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "fashion/catalogues.h"
#include "net/bytes_text.h"

namespace fashion_test {
namespace {

// Compares the packets of the fixed fashion lists and window actions with literal hex. Each
// builder fills a fresh 发送缓冲, and its whole content becomes spaced hex text, so positions in these
// tests count characters, three to a byte. Two lists are spelled out in full behind a computed
// frame. Three longer ones are checked by their start, end, length and number of entries.
std::string bytes_of(void (*build)(发送缓冲&)) {
  发送缓冲 buffer;
  build(buffer);
  return net_test::hex(buffer.取内容());
}
// The ten header bytes as thirty characters, trailing space included so that a payload can be
// appended directly. The last two bytes are the payload length, high byte first: 162 gives 00 A2.
std::string frame(std::size_t payload_length) {
  char head[64];
  std::snprintf(head, sizeof head, "4D 5A 00 00 00 00 00 00 %02zX %02zX ", payload_length >> 8, payload_length & 0xFF);
  return head;
}

TEST(Catalogues, TeamIconsAndPetDressesAreTheirFixedBytes) {
  // 74 is four leading bytes plus six entries, each a length byte, a name and four price bytes: 4
  // + 6 + 40 + 24.
  EXPECT_EQ(bytes_of(fashion::队标目录包),
            frame(74) +
                "52 70 00 06 06 BC AA CF E9 BD E1 00 00 22 B8 06 D0 E6 BA A3 C7 E9 00 00 22 B8 08 D4 C2 C1 C1 D6 AE "
                "C9 CF 00 00 22 B8 06 B0 CB D8 D4 D5 F3 00 00 22 B8 06 B4 F3 B7 E7 B3 B5 00 00 22 B8 08 D0 C7 B3 BD "
                "C6 E6 D4 B5 00 00 22 B8");
  EXPECT_EQ(bytes_of(fashion::宠物时装目录),
            frame(162) +
                "51 06 01 00 0B 50 65 74 44 72 65 73 73 44 6C 67 00 08 0E D0 C7 B4 B9 D4 C2 D3 BF A1 A4 D3 C0 BE C3 "
                "00 00 69 08 0C B5 E3 BA EC D6 F2 A1 A4 D3 C0 BE C3 00 00 69 08 0E C8 D5 D2 AB B3 BD BB D4 A1 A4 D3 "
                "C0 BE C3 00 00 69 08 0E BD A3 C6 C7 C7 D9 D0 C4 A1 A4 D3 C0 BE C3 00 00 69 08 0E D2 FD CC EC B3 A4 "
                "B8 E8 A1 A4 D3 C0 BE C3 00 00 69 08 0C C8 E7 D2 E2 C4 EA A1 A4 39 30 CC EC 00 00 1A E8 0C D0 C7 BB "
                "F0 D5 D1 A1 A4 D3 C0 BE C3 00 00 69 08 0C BC AA CF E9 CC EC A1 A4 39 30 CC EC 00 00 1A E8");
}

// Head, first entry, last entry and length of the three lists built from their tables.
TEST(Catalogues, ShopListsCarryTheirCountsAndEnds) {
  const struct {
    const char* what;
    void (*build)(发送缓冲&);
    std::string head;   // after the frame, up to the first entry
    std::string first;  // the first entry
    std::string tail;   // the last entry and what follows it
    std::size_t entries;
  } cases[] = {
      {"fashion shop: count field 28 before 40 entries", fashion::时装商店_基础,
       "A2 10 01 00 0E 43 75 73 74 6F 6D 44 72 65 73 73 44 6C 67 00 1C",
       "10 C1 FA B7 EF B3 CA CF E9 B7 FE A1 A4 D0 C2 C0 C9 00 00 69 08", "06 D4 C2 B9 C2 D3 B0 00 00 69 08", 40},
      {"effects: int16 count, int16 end", fashion::特效商店_基础, "B2 28 00 0F", "08 C0 CB C2 FE C3 B5 B9 E5 00 00 69 08",
       "04 D5 BD BB EA 00 00 69 08 00 00", 15},
      {"follow pets: one-byte count, no end", fashion::跟宠商店_基础, "D1 D1 10", "04 D0 A1 E7 B3 00 00 22 B8",
       "06 C8 E7 D2 E2 CA F3 00 00 22 B8", 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string all = bytes_of(c.build);
    const std::string payload = all.substr(30);
    // With start 0, rfind can match only at the front, which makes this a prefix test.
    EXPECT_EQ(payload.rfind(c.head + " " + c.first, 0), 0u);
    EXPECT_EQ(payload.substr(payload.size() - c.tail.size()), c.tail);
    // n bytes print as 3n - 1 characters, so adding one and dividing by three gives the byte
    // count, from which the ten header bytes are taken.
    EXPECT_EQ(all.substr(0, 30), frame((all.size() + 1) / 3 - 10));
    // Every entry is priced: the price bytes appear once per entry.
    const std::string price = c.first.substr(c.first.size() - 11);
    std::size_t count = 0;
    for (auto at = payload.find(price); at != std::string::npos; at = payload.find(price, at + 1)) ++count;
    EXPECT_EQ(count, c.entries);
  }
}

// The length in the frame covers command, length byte and name: in the first case 2 + 1 + 17 = 20,
// which is 0x14.
TEST(Catalogues, WindowActionsAreTheirNamesBehindA221) {
  const struct {
    fashion::窗口动作 action;
    const char* bytes;
  } cases[] = {
      {fashion::窗口动作::购买特效,
       "4D 5A 00 00 00 00 00 00 00 14 A2 21 11 62 75 79 5F 66 61 73 69 6F 6E 5F 65 66 66 65 63 74"},
      {fashion::窗口动作::特效视图,
       "4D 5A 00 00 00 00 00 00 00 15 A2 21 12 66 61 73 69 6F 6E 5F 65 66 66 65 63 74 5F 76 69 65 77"},
      {fashion::窗口动作::跟宠视图,
       "4D 5A 00 00 00 00 00 00 00 12 A2 21 0F 76 69 65 77 5F 66 6F 6C 6C 6F 77 5F 70 65 74"},
  };
  for (const auto& c : cases) {
    发送缓冲 buffer;
    fashion::追加窗口动作(buffer, c.action);
    EXPECT_EQ(net_test::hex(buffer.取内容()), c.bytes);
  }
}

}  // namespace
}  // namespace fashion_test
