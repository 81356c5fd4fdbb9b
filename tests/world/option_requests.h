// The two requests of the dialog flow as the client sends them: clicking an NPC (1036),
// which shows its dialog and records its options, and picking an option (3038); and a
// fixture whose players drive that flow over the socket on the sample world.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "items/item_fixture.h"
#include "net/bytes_text.h"
#include "net/hex_bytes.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "sample_world.h"
#include "world/dialog_packets.h"
#include "world/map_cache.h"

namespace world_test {

inline 字节集 click_request(std::int32_t npc) {
  封包写入类 w;
  w.写短整数(0x1036, true);
  w.写整数(npc, true);
  w.写字节(0);
  return w.取字节集();
}

inline 字节集 option_request(std::int32_t npc, std::string_view text) {
  封包写入类 w;
  w.写短整数(0x3038, true);
  w.写整数(npc, true);
  w.写文本(text);
  return w.取字节集();
}

// A dialog (2037) as the client reads it: the NPC id it carries and its options.
struct ShownDialog {
  std::int32_t npc = 0;
  std::vector<std::string> options;
};
inline std::optional<ShownDialog> shown_dialog(const 字节集& packet) {
  if (net_test::command_code(packet) != 0x2037) return std::nullopt;
  封包读取类 r(packet);
  r.跳过(10 + 2);
  ShownDialog d;
  d.npc = r.读整数();
  r.跳过(4 + 2);
  d.options = 取对话选项(r.读文本_短长度(static_cast<std::int16_t>(r.读短整数())));
  return d;
}

// Where the sample puts the NPC: on its map, or a guard on its floor of the nine-storey
// tower (the tower table loaded); map 0 when it stands nowhere.
inline 坐标记录 sample_place(std::int32_t npc) {
  constexpr std::int32_t kDemonTowerMap = 40000;
  坐标记录 at;
  for (const auto& [name, entry] : 地图缓存().取快照()->地图表) {
    if (地图缓存().取NPC坐标(entry->ID, npc, at)) return at;
  }
  const core::TableSnapshot tower = core::取数据表("九层妖塔");
  for (const std::string& floor : tower->member_names()) {
    const 配置表 guards = tower->object(floor);
    if (!guards.is_object(std::to_string(npc))) continue;
    const 配置表 guard = guards.object(std::to_string(npc));
    return {guard.integer("X"), guard.integer("Y"), 0, kDemonTowerMap};
  }
  return at;
}

// Players of the item tests on the sample world with its map cache built.
class DialogTest : public items_test::ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(world_.enter(settings_.monster_cache_port));
    地图缓存().创建();
  }
  void TearDown() override {
    world_.leave();
    ItemTest::TearDown();
  }

  // The player clicks the NPC (1036) and is shown its dialog.
  void click(const Player& p, std::int32_t npc) {
    ASSERT_TRUE(p.client->send_packet(click_request(npc)));
    ASSERT_EQ(net_test::commands_of(received(p)), "2037");
  }
  // The server sends the player a dialog of the NPC offering the options of content.
  void offer(const Player& p, std::int32_t npc, const std::string& content) {
    logic([&] { 组合npc对话框(p.connection, npc, "", 6000, content); });
    ASSERT_EQ(net_test::commands_of(received(p)), "2037");
  }
  // The player picks the option (3038); what came back.
  std::vector<字节集> ask(const Player& p, std::int32_t npc, std::string_view text) {
    EXPECT_TRUE(p.client->send_packet(option_request(npc, text)));
    return received(p);
  }

  SampleWorldScope world_;
};

}  // namespace world_test
