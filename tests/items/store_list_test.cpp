// The store-list packet F0 ED byte for byte, and the warehouse view over the real socket:
// a client in the game sends F908 sub-command 10002 and reads the lists built from the
// bag and pet documents the test put into Memcached.
#include "items/store_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "item_fixture.h"
#include "items/item_packet.h"
#include "net/packet_writer.h"

namespace {

using namespace items_test;

// The store names as they travel: length byte, then the ASCII name.
constexpr const char* kNormal = "0C 6E 6F 72 6D 61 6C 5F 73 74 6F 72 65";
constexpr const char* kPet = "09 70 65 74 5F 73 74 6F 72 65";
constexpr const char* kSoul = "0A 74 79 7A 71 5F 73 74 6F 72 65";
constexpr const char* kCard = "0A 63 61 72 64 5F 73 74 6F 72 65";

std::string payload_of(const 发送缓冲& batch) {
  const auto bytes = batch.取内容();
  return bytes.size() < 10 ? "<no frame>" : hex(bytes.subspan(10));
}

// The payload length in the frame agrees with what follows it.
bool framed(const 发送缓冲& batch) {
  const auto b = batch.取内容();
  return b.size() >= 10 && b[0] == 0x4D && b[1] == 0x5A &&
         static_cast<std::size_t>(b[6] << 24 | b[7] << 16 | b[8] << 8 | b[9]) == b.size() - 10;
}

TEST(StoreListPacket, BuildersWriteTheHeadTheCountAndTheEntries) {
  // An item named "A": one group "0" with the name field.
  const 物品文档 a = 物品文档::from_text(R"({"0":{"1":"A"}})");
  const std::string body = "00 01 00 01 00 01 00 01 04 01 41";
  封包写入类 entry;
  快速_道具包(entry, 5401, a, true);
  const 字节集 entry_bytes = entry.取字节集();
  const std::vector<std::uint8_t> two = {0xAA, 0xBB};

  const struct {
    const char* what;
    std::function<void(发送缓冲&)> build;
    std::string payload;
  } cases[] = {
      {"a list of count 0 goes out as count 1, the entries unchanged",
       [&](发送缓冲& b) { 快速_组合仓库(b, 0, "normal_store", two); },
       std::string("F0 ED ") + kNormal + " 00 00 00 00 00 01 AA BB"},
      {"an empty list: count 1 and no entry", [&](发送缓冲& b) { 快速_组合仓库(b, 0, "tyzq_store", {}); },
       std::string("F0 ED ") + kSoul + " 00 00 00 00 00 01"},
      {"a count is written as given", [&](发送缓冲& b) { 快速_组合仓库(b, 258, "normal_store", two); },
       std::string("F0 ED ") + kNormal + " 00 00 00 00 01 02 AA BB"},
      {"an item entry: 01, the slot as int16, the item body",
       [&](发送缓冲& b) { 快速_组合仓库(b, 1, "tyzq_store", entry_bytes); },
       std::string("F0 ED ") + kSoul + " 00 00 00 00 00 01 01 15 19 " + body},
      {"the emptied warehouse slot 250", [&](发送缓冲& b) { 快速_置空仓库_单(b, 250); },
       std::string("F0 ED ") + kNormal + " 00 00 00 00 00 01 01 00 FA"},
      {"an emptied slot of another store carries its name",
       [&](发送缓冲& b) { 快速_置空仓库格(b, "tyzq_store", 5500); },
       std::string("F0 ED ") + kSoul + " 00 00 00 00 00 01 01 15 7C"},
      {"an emptied pet place: 00 and the position", [&](发送缓冲& b) { 快速_宠物仓库_置空(b, 364); },
       std::string("F0 ED ") + kPet + " 00 00 00 00 00 01 00 01 6C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    发送缓冲 batch;
    c.build(batch);
    EXPECT_TRUE(framed(batch));
    EXPECT_EQ(payload_of(batch), c.payload);
  }
}

TEST(StoreListPacket, BuildersAppendToTheBatch) {
  发送缓冲 batch;
  快速_置空仓库_单(batch, 201);
  const std::size_t one = batch.取内容().size();
  快速_宠物仓库_置空(batch, 351);
  ASSERT_GT(batch.取内容().size(), one);
  EXPECT_EQ(hex(batch.取内容().subspan(one + 10)), std::string("F0 ED ") + kPet + " 00 00 00 00 00 01 00 01 5F");
}

class WarehouseView : public ItemTest {
 protected:
  // F908, sub-command 10002 (27 12), the view number as a text behind one byte.
  static void request(const Player& p, const std::string& view) {
    封包写入类 w;
    w.写十六进制("F908 2712");
    w.写文本(view);
    ASSERT_TRUE(p.client->send_packet(w.取字节集()));
  }
};

std::string named(const std::string& name) { return R"({"0":{"1":")" + name + R"("}})"; }
// The body of an item named with one ASCII letter.
std::string body_of(char letter) {
  char last[3];
  std::snprintf(last, sizeof last, "%02X", letter);
  return std::string("00 01 00 01 00 01 00 01 04 01 ") + last;
}

TEST_F(WarehouseView, ViewOneSendsTheWarehouseTheCardStoreAndTheSoulStore) {
  // Bag slots and 200 are not the warehouse; a nameless item is neither listed nor
  // counted; card and soul slots stand in the warehouse list as well.
  const Player p = player(0, "{\"41\":" + named("A") + ",\"300\":" + named("B") + ",\"201\":" + named("") +
                                 ",\"5401\":" + named("S") + ",\"200\":" + named("X") + ",\"2002\":" + named("C") +
                                 ",\"5402\":{\"0\":{\"203\":1}},\"250\":" + named("D") + "}");
  request(p, "1");
  const auto packets = received(p);
  ASSERT_EQ(packets.size(), 3u) << commands_of(packets);
  EXPECT_EQ(hex(std::span(packets[0]).subspan(10)),
            std::string("F0 ED ") + kNormal + " 00 00 00 00 00 04" + " 01 01 2C " + body_of('B') + " 01 15 19 " +
                body_of('S') + " 01 07 D2 " + body_of('C') + " 01 00 FA " + body_of('D'));
  EXPECT_EQ(hex(std::span(packets[1]).subspan(10)),
            std::string("F0 ED ") + kCard + " 00 00 00 00 00 01" + " 01 07 D2 " + body_of('C'));
  EXPECT_EQ(hex(std::span(packets[2]).subspan(10)),
            std::string("F0 ED ") + kSoul + " 00 00 00 00 00 01" + " 01 15 19 " + body_of('S'));
}

TEST_F(WarehouseView, OtherViewsAndEmptyStores) {
  const std::string bag = "{\"5401\":" + named("S") + ",\"250\":" + named("D") + "}";
  const std::string soul_list = std::string("F0 ED ") + kSoul + " 00 00 00 00 00 01 01 15 19 " + body_of('S');
  const struct {
    const char* what;
    std::string bag;
    std::string view;
    std::vector<std::string> payloads;
  } cases[] = {
      {"view 9: the soul-slot store alone", bag, "9", {soul_list}},
      {"view 3 answers nothing", bag, "3", {}},
      {"a text that is no number answers nothing", bag, "abc", {}},
      {"an empty text answers nothing", bag, "", {}},
      {"empty stores: each list with count 1 and no entry",
       "{}",
       "1",
       {std::string("F0 ED ") + kNormal + " 00 00 00 00 00 01", std::string("F0 ED ") + kCard + " 00 00 00 00 00 01",
        std::string("F0 ED ") + kSoul + " 00 00 00 00 00 01"}},
      {"a bag that cannot be opened answers nothing", "oops", "1", {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = player(n++, c.bag);
    request(p, c.view);
    const auto packets = received(p);
    ASSERT_EQ(packets.size(), c.payloads.size()) << commands_of(packets);
    for (std::size_t i = 0; i < packets.size(); ++i) EXPECT_EQ(hex(std::span(packets[i]).subspan(10)), c.payloads[i]);
  }
}

// The position and the ID text of a stored-pet packet.
struct Listed {
  int position;
  std::string id;
  bool operator==(const Listed&) const = default;
};
Listed listed(const 字节集& packet) {
  封包读取类 r(packet);
  r.跳过(10);
  EXPECT_EQ(r.读短整数(), 0xF0ED);
  EXPECT_EQ(r.读文本(), "pet_store");
  r.跳过(4);
  EXPECT_EQ(r.读短整数(), 1);
  EXPECT_EQ(r.读字节(), 1);
  Listed l{r.读短整数(), ""};
  // The ID text follows its field code 01 32 04, which no field before it can form in a
  // record of only an ID and a position.
  const std::string text(packet.begin(), packet.end());
  const std::string code("\x01\x32\x04", 3);
  const std::size_t at = text.find(code, 40);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) l.id = text.substr(at + 4, static_cast<std::uint8_t>(text[at + 3]));
  return l;
}

TEST_F(WarehouseView, ViewTwoSendsEachStoredPetInPositionOrder) {
  const Player p = player(0);
  cache(p.id, "宠物",
        R"({"21":{"ID":21,"位置":364},"22":{"ID":22,"位置":351},"23":{"ID":23,"位置":5},)"
        R"("24":{"ID":24,"位置":351},"25":{"ID":25,"位置":365},"26":{"ID":26,"位置":350},)"
        R"("27":{"ID":27,"位置":"352"},"28":{"ID":28}})");
  request(p, "2");
  const auto packets = received(p);
  std::vector<Listed> got;
  for (const auto& packet : packets) got.push_back(listed(packet));
  EXPECT_EQ(got, (std::vector<Listed>{{351, "22"}, {351, "24"}, {352, "27"}, {364, "21"}}));
}

TEST_F(WarehouseView, ViewTwoWithoutStoredPetsAnswersNothing) {
  const struct {
    const char* what;
    const char* pets;  // nullptr: no pet document in the cache
  } cases[] = {
      {"only carried pets", R"({"21":{"ID":21,"位置":1}})"},
      {"no pet document", nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = player(n++);
    if (c.pets) cache(p.id, "宠物", c.pets);
    request(p, "2");
    EXPECT_TRUE(sent_nothing(*p.client));
  }
}

}  // namespace
