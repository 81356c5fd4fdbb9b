// 内丹 breakthroughs end to end: a character in the game sends B3D9 or B181 from its
// client; the tests read the replies and the cached document. The clock is fixed and
// moved a second before each request, so the one-second guard shows only where a test
// wants it.
#include "character/inner_elixir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "character/computation.h"
#include "request_fixture.h"

namespace {

using namespace std::chrono_literals;
using character_test::RequestTest;

constexpr const char* kBreakthroughTip = "1FE5 突破内丹介数，获得相性值#R1点#n，属性值#R5点";

// B180: complete flag, layer and stage of the next breakthrough, its attribute and 相性
// points.
std::string elixir_panel(const char* fields) { return std::string("4D 5A 00 00 00 00 00 00 00 09 B1 80 ") + fields; }

class InnerElixir : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    at(2024, 5, 1, 12, 0, 0);
  }

  // A level-10 character on the track, its derived values computed and its 气血 down to
  // 1, so that the refill shows.
  角色文档 on_track(int layer, int stage, int essence) {
    角色文档 d = character(id(0), R"("等级":10,"内丹相性点":3,"内丹属性点":15)");
    d.set_int("内丹层数", layer);
    d.set_int("内丹介数", stage);
    d.set_int("现有内丹精气点", essence);
    计算角色(d, true);
    d.set_int("气血", 1);
    cache(id(0), "角色", d.dump());
    return d;
  }
  std::vector<字节集> request(test_support::ProtocolClient& client, const char* command) {
    core::clock::advance(1s);
    return replies(client, command);
  }
  static std::vector<std::string> shown(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const 字节集& p : packets) {
      out.push_back(net_test::command_code(p) == 0xB180 ? net_test::hex(p) : describe(p));
    }
    return out;
  }
};

TEST_F(InnerElixir, BreakthroughMovesOneStageAndShowsTheNext) {
  test_support::ProtocolClient& client = online(id(0));
  const struct {
    const char* what;
    const char* command;
    int layer, stage;
    int new_layer, new_stage;
    bool tip;
    const char* panel;
  } cases[] = {
      {"a stage within the layer", "B3 D9", 2, 4, 2, 5, true, "00 03 01 00 05 00 01"},
      {"the layer's last stage leads to the next layer, untold", "B1 81", 2, 5, 3, 1, false, "00 03 02 00 05 00 01"},
      {"into the panel's top", "B1 81", 5, 4, 5, 5, true, "01 05 05 00 00 00 00"},
      {"past the panel's top the track goes on", "B3 D9", 5, 5, 6, 1, false, "00 06 02 00 05 00 01"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const 角色文档 before = on_track(k.layer, k.stage, 25'000);
    std::vector<std::string> expected;
    if (k.tip) expected.push_back(kBreakthroughTip);
    expected.push_back("FFF7 panel");
    expected.push_back(elixir_panel(k.panel));
    EXPECT_EQ(shown(request(client, k.command)), expected);

    const 配置表 after = cached(id(0), "角色");
    EXPECT_EQ(after.integer("内丹层数"), k.new_layer);
    EXPECT_EQ(after.integer("内丹介数"), k.new_stage);
    EXPECT_EQ(after.integer("现有内丹精气点"), 15'000);
    EXPECT_EQ(after.integer("内丹相性点"), 4);
    EXPECT_EQ(after.integer("内丹属性点"), 20);
    // Stored recomputed: the breakthrough's points are free to allocate, the pools full.
    EXPECT_EQ(after.integer("剩余属性") - before.integer("剩余属性"), 5);
    EXPECT_EQ(after.integer("剩余相性") - before.integer("剩余相性"), 1);
    EXPECT_EQ(after.integer("气血"), after.integer("最大气血"));
  }
}

TEST_F(InnerElixir, TooLittleEssenceIsToldAndNothingStored) {
  test_support::ProtocolClient& client = online(id(0));
  on_track(2, 4, 9'999);
  const std::string before = 文档缓存().get(key(id(0), "角色")).value_or("");
  EXPECT_EQ(shown(request(client, "B3 D9")), std::vector<std::string>{"1FE5 内丹精气不足，无法突破内丹"});
  EXPECT_EQ(文档缓存().get(key(id(0), "角色")).value_or(""), before);
}

TEST_F(InnerElixir, OnlyOneRequestASecondIsServed) {
  test_support::ProtocolClient& client = online(id(0));
  on_track(1, 2, 50'000);
  EXPECT_EQ(request(client, "B3 D9").size(), 3u);
  // Within the same second, by either command: dropped without a word.
  core::clock::advance(999ms);
  EXPECT_TRUE(replies(client, "B1 81").empty());
  EXPECT_EQ(cached(id(0), "角色").integer("内丹介数"), 3);
  EXPECT_EQ(request(client, "B1 81").size(), 3u);
  EXPECT_EQ(cached(id(0), "角色").integer("内丹介数"), 4);
}

}  // namespace
