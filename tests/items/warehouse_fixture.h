// Characters in the game that move items, money and pets between what they carry and
// their stores over their own socket, with the bag, character and pet documents in the
// test Memcached. Store lists (F0 ED) are described in a few words beside the bag
// packets, so a test reads as the packets the player gets.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "equipment_fixture.h"
#include "support/sample_data.h"

namespace items_test {

class WarehouseTest : public EquipmentTest {
 protected:
  void SetUp() override {
    EquipmentTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("叠加配置"));
  }
  void TearDown() override {
    test_support::unload_table("叠加配置");
    EquipmentTest::TearDown();
  }

  // A stack of the sample's stackable 回春散 with that amount, binding and field 31.
  static 物品文档 pills(int amount, int bound = 0, int kind = 0) {
    return item("回春散", {{"203", amount}, {"270", bound}, {"31", kind}});
  }
  // A transformation card as the card grant makes it.
  static 物品文档 card(const char* name = "超级青蛙卡") {
    物品文档 base;
    base.set_text("1", name);
    base.set_int("74", 12);
    base.set_int("40", 8101);
    base.set_int("306", 7654321);
    base.set_int("84", 7654321);
    base.set_int("203", 1);
    base.set_int("270", 0);
    物品文档 it;
    it.set_object("0", base);
    return it;
  }
  // A bag with the item in every slot from first to last, and the items given.
  static std::string full_bag(int first, int last, std::initializer_list<std::pair<int, 物品文档>> items = {}) {
    配置表 bag;
    for (int slot = first; slot <= last; ++slot) bag.set_object(std::to_string(slot), item("青锋剑"));
    for (const auto& [slot, it] : items) bag.set_object(std::to_string(slot), it);
    return bag.dump();
  }

  // F0 ED as "F0ED <store> <count> <first slot>", the slot followed by " -" when the
  // entry is an emptied slot or pet place; other packets as describe_item gives them.
  static std::string describe_store(const 字节集& packet) {
    if (net_test::command_code(packet) != 0xF0ED) return describe_item(packet);
    封包读取类 r(packet);
    r.跳过(12);
    std::string out = "F0ED " + r.读文本();
    r.跳过(4);
    out += " " + std::to_string(r.读短整数());
    if (r.取剩余长度() <= 0) return out;
    const int flag = r.读字节();
    out += " " + std::to_string(r.读短整数());
    if (flag == 0 || r.取剩余长度() <= 0) out += " -";
    return out;
  }
  std::vector<std::string> ask(test_support::ProtocolClient& client, const std::string& payload) {
    std::vector<std::string> out;
    for (const auto& p : replies(client, payload)) out.push_back(describe_store(p));
    return out;
  }

  // The amount in each slot of the stored bag that holds an item, by slot.
  std::map<int, int> amounts(int character_id) {
    std::map<int, int> out;
    const 配置表 b = bag(character_id);
    for (const std::string& slot : b.member_names()) {
      out[std::stoi(slot)] = b.integer("//" + slot + ".0.203");
    }
    return out;
  }
};

}  // namespace items_test
