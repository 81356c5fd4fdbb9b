// Characters in the game that wear, take off and swap equipment over their own socket:
// bags made of the sample item templates, put into the test Memcached, and the replies
// read up to a marker request, described in a few words so a test reads as the
// sequence of packets the player gets.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "character/bag_store.h"
#include "character/request_fixture.h"
#include "core/config.h"
#include "items/item_packet.h"
#include "net/bytes_text.h"
#include "net/packet_reader.h"
#include "support/sample_data.h"

namespace items_test {

class EquipmentTest : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("道具配置"));
    ASSERT_TRUE(test_support::load_sample_table("技能配置"));
  }
  void TearDown() override {
    test_support::unload_table("道具配置");
    test_support::unload_table("技能配置");
    RequestTest::TearDown();
  }
  void clear() override {
    RequestTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "技能"));
  }

  // The item a grant makes of the sample template, its name first so the packets show
  // it, with the fields given changed or added.
  static 物品文档 item(std::string_view name, std::initializer_list<std::pair<const char*, int>> fields = {}) {
    物品文档 base;
    base.set_text("1", name);
    const 配置表 templates = *core::取数据表("道具配置");
    const 配置表 row = templates.object("//" + std::string(name));
    EXPECT_FALSE(row.empty()) << "no sample template " << name;
    for (const std::string& field : row.member_names()) {
      if (field != "单位") base.set_value(field, *row.find(field));
    }
    base.set_int("203", 1);
    base.set_int("207", 500);
    base.set_int("270", 0);
    base.set_int("306", 1234567);
    for (const auto& [field, value] : fields) base.set_int(field, value);
    物品文档 item;
    item.set_object("0", base);
    return item;
  }

  // A bag document of items by slot.
  static std::string bag_of(std::initializer_list<std::pair<int, 物品文档>> items) {
    配置表 bag;
    for (const auto& [slot, it] : items) bag.set_object(std::to_string(slot), it);
    return bag.dump();
  }

  // The character with its skill store, so every change shows the skill list (7FEB).
  void player_with_skills(int character_id, const std::string& members) {
    character(character_id, members);
    cache(character_id, "技能", R"({"11":{"ID":11,"等级":10,"类型":1,"名称":"测试术"}})");
  }

  static std::string request(std::string_view command, int first, int second) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*s %02X %02X", static_cast<int>(command.size()), command.data(), first & 0xFF,
                  second & 0xFF);
    return text;
  }

  // FF F5 in a few words: "FFF5 <slot> <name>" for one slot ("-" when empty), "FFF5 list
  // <count>" for more; other packets as the grant tests describe them.
  static std::string describe_item(const 字节集& packet) {
    if (net_test::command_code(packet) != 0xFFF5) return describe(packet);
    封包读取类 r(packet);
    r.跳过(12);
    const int count = r.读短整数();
    if (count != 1) return "FFF5 list " + std::to_string(count);
    const int slot = r.读字节();
    if (r.读短整数() == 0) return "FFF5 " + std::to_string(slot) + " -";
    r.跳过(4);  // group "0" (00 01), its field count
    if (r.读十六进制(3) != "000104") return "FFF5 " + std::to_string(slot) + " ?";
    return "FFF5 " + std::to_string(slot) + " " + r.读文本();
  }
  static std::vector<std::string> items_described(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const auto& p : packets) out.push_back(describe_item(p));
    return out;
  }

  // What one request made the client receive, described.
  std::vector<std::string> send(test_support::ProtocolClient& client, const std::string& payload) {
    return items_described(replies(client, payload));
  }

  // The reply of a request by character 0 with that document and bag, which must leave
  // both as they were.
  std::vector<std::string> send_changing_nothing(test_support::ProtocolClient& client, const std::string& player,
                                                 const std::string& layout, const std::string& payload) {
    player_with_skills(id(0), player);
    cache(id(0), "背包", layout);
    const std::string bag_before = stored(id(0), "背包");
    const std::string document_before = stored(id(0), "角色");
    std::vector<std::string> reply = send(client, payload);
    EXPECT_EQ(stored(id(0), "背包"), bag_before);
    EXPECT_EQ(stored(id(0), "角色"), document_before);
    return reply;
  }

  配置表 bag(int character_id) { return cached(character_id, "背包"); }
  配置表 document(int character_id) { return cached(character_id, "角色"); }
  std::string stored(int character_id, const char* suffix) {
    return 文档缓存().get(key(character_id, suffix)).value_or("<absent>");
  }
};

}  // namespace items_test
