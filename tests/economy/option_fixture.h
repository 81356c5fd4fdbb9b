// Players who pick an option of a dialog the server sent them under NPC 0 (item and
// welfare dialogs stand on no map): the option is offered as such a dialog would offer
// it, then sent as the client sends it (3038).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "items/item_use_fixture.h"
#include "world/dialog_packets.h"
#include "world/option_requests.h"

namespace economy_test {

class OptionTest : public items_test::ItemUse {
 protected:
  // A dialog of NPC 0 offering that one option.
  static void offer(const Player& p, const std::string& option) {
    logic([&] { 组合npc对话框(p.connection, 0, "", 6000, "[" + option + "]"); });
    ASSERT_EQ(items_test::commands_of(until_marker(p)), "2037");
  }
  // The option sent under NPC 0; what came back after the close (103B) every option gets.
  static std::vector<字节集> choose(const Player& p, std::string_view text) {
    EXPECT_TRUE(p.client->send_packet(world_test::option_request(0, text)));
    std::vector<字节集> packets = until_marker(p);
    EXPECT_FALSE(packets.empty());
    if (!packets.empty()) packets.erase(packets.begin());
    return packets;
  }
  static std::vector<字节集> pick(const Player& p, const std::string& text) {
    offer(p, text);
    return choose(p, text);
  }
  // Offered and picked, the option answers with those tips alone and leaves the bag as it
  // was, byte for byte.
  void expect_refused(const Player& p, const std::string& option, const std::vector<std::string>& tips) {
    const std::string before = bag_text(p);
    const auto packets = pick(p, option);
    EXPECT_EQ(items_test::tips_of(packets), tips);
    EXPECT_EQ(packets.size(), tips.size()) << items_test::commands_of(packets);
    EXPECT_EQ(bag_text(p), before);
  }
};

}  // namespace economy_test
