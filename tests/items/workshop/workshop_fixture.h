// Players at the equipment workshop over their own socket: the sample's item, equipment,
// stacking and range tables loaded, the white tables and the stone table laid into the
// test's run directory, bags and documents in the test Memcached. Replies are described
// in a few words, the workshop's own packets with their fields.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/random.h"
#include "items/equipment_fixture.h"
#include "support/sample_data.h"

namespace workshop_test {

class WorkshopTest : public items_test::EquipmentTest {
 protected:
  void SetUp() override {
    EquipmentTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    for (const char* kind : {"武器", "帽子", "衣服", "鞋子", "项链", "玉佩", "手镯"}) {
      lay("data/装备/白色/" + std::string(kind) + ".json");
    }
    lay("data/道具/妖石属性.json");
  }
  void TearDown() override {
    core::random::reset();
    for (const char* table : kTables) test_support::unload_table(table);
    EquipmentTest::TearDown();
  }

  void lay(const std::string& relative) { run_dir_.write(relative, test_support::sample_file(relative)); }

  // 80 08: the slot, the operation and, when given, the argument text.
  static std::string op(int slot, int operation, const char* argument = nullptr) {
    char head[32];
    std::snprintf(head, sizeof head, "80 08 %s %02X", be16(slot).c_str(), operation & 0xFF);
    std::string out = head;
    if (argument != nullptr) out += " " + text8(argument);
    return out;
  }

  // The workshop's packets with their fields: "A0E7 <flag> <effect>", "23A9 <code>
  // <text>"; the rest as the equipment tests describe them ("FFF5 <slot> ?" is an item whose
  // group "0" does not begin with its name: stones, crystals, granted items).
  static std::string describe_workshop(const 字节集& packet) {
    const int command = net_test::command_code(packet);
    if (command != 0xA0E7 && command != 0x23A9) return describe_item(packet);
    封包读取类 r(packet);
    r.跳过(12);
    if (command == 0xA0E7) {
      const int flag = r.读字节();
      return "A0E7 " + std::to_string(flag) + " " + r.读文本();
    }
    const int code = r.读短整数();
    return "23A9 " + std::to_string(code) + " " + r.读文本();
  }
  std::vector<std::string> ask(test_support::ProtocolClient& client, const std::string& payload) {
    std::vector<std::string> out;
    for (const 字节集& p : replies(client, payload)) out.push_back(describe_workshop(p));
    return out;
  }

  // Character 0 in the game with that much money and that bag (level 80 unless given);
  // its client, connected at the first call and kept for the next cases of a table.
  test_support::ProtocolClient& at_workshop(long long money, const std::string& bag_json, int level = 80) {
    player_with_skills(id(0), R"("等级":)" + std::to_string(level) + R"(,"游戏币":)" + std::to_string(money));
    cache(id(0), "背包", bag_json);
    if (client_ == nullptr) client_ = &online(id(0));
    return *client_;
  }
  long long money() { return document(id(0)).integer64("游戏币"); }

  test_support::ProtocolClient* client_ = nullptr;
  static constexpr const char* kTables[] = {"叠加配置", "装备配置", "武器", "帽子", "衣服", "鞋子", "绿装", "套装", "共鸣", "手镯", "项链"};
};

// A bag member "slot":{...}.
inline std::string in(int slot, const std::string& item_json) {
  return "\"" + std::to_string(slot) + "\":" + item_json;
}
inline std::string layout(const std::vector<std::string>& members) {
  std::string out = "{";
  for (std::size_t i = 0; i < members.size(); ++i) out += (i ? "," : "") + members[i];
  return out + "}";
}
// A stack of a plain item.
inline std::string stack(const std::string& name, int amount, int bound = 0) {
  return R"({"0":{"1":")" + name + R"(","74":6,"203":)" + std::to_string(amount) + R"(,"270":)" +
         std::to_string(bound) + R"(,"306":5,"40":1}})";
}

}  // namespace workshop_test
