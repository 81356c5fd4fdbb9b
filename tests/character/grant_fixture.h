// Characters in the game for the grant tests: the online fixture of the network tests
// with the bag cleared as well, a run directory of the test's own, and the packets a
// player's client received, read until a marker tip the test sends after the call.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/executor.h"
#include "net/bytes_text.h"
#include "session/client_table.h"
#include "net/online_fixture.h"
#include "net/packet_reader.h"
#include "net/tips.h"
#include "support/paths.h"

namespace character_test {

// One bag slot's item for the test bags: a stack of the named item, bound when "270" is 1.
inline std::string item_stack(const char* name, int count, int bound = 0) {
  return std::string(R"({"0":{"1":")") + name + R"(","31":1,"203":)" + std::to_string(count) + R"(,"270":)" +
         std::to_string(bound) + "}}";
}

class GrantTest : public net_test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    old_run_dir_ = core::run_directory();
    core::set_run_directory(run_dir_.path());
  }
  void TearDown() override {
    if (!old_run_dir_.empty()) core::set_run_directory(old_run_dir_);
    OnlineTest::TearDown();
  }
  void clear() override {
    OnlineTest::clear();
    for (int i = 0; i < kCount; ++i) 文档缓存().remove(key(id(i), "背包"));
    sql_->exec("DELETE FROM `角色` WHERE " + id_range_sql());
  }

  // The character's row, so that its name finds its id.
  void stored_row(int character_id) {
    ASSERT_TRUE(sql_->exec("INSERT INTO `角色` (id, name, sid) VALUES (" + std::to_string(character_id) + ", '检" +
                           std::to_string(character_id) + "', 's')"))
        << sql_->error();
  }

  // Units of the named item in the character's cached bag, over all its slots.
  static int bag_units(int character_id, std::string_view name) {
    int units = 0;
    const 配置表 bag = cached(character_id, "背包");
    for (const std::string& slot : bag.member_names()) {
      if (bag.text("//" + slot + ".0.1") == name) units += bag.integer("//" + slot + ".0.203");
    }
    return units;
  }

  // A connection with no character bound to it.
  net::ConnectionId anonymous(std::unique_ptr<test_support::ProtocolClient>& client) {
    std::vector<net::ConnectionId> before = net::tcp_server().connection_ids();
    client = std::make_unique<test_support::ProtocolClient>(server_.port());
    net::ConnectionId c = 0;
    EXPECT_TRUE(test_support::eventually([&] {
      for (net::ConnectionId id : net::tcp_server().connection_ids()) {
        if (std::find(before.begin(), before.end(), id) == before.end()) c = id;
      }
      return c != 0;
    }));
    return c;
  }

  static net::ConnectionId connection_of(int character_id) {
    net::ConnectionId c = 0;
    logic([&] { c = 客户表().ID取客户(character_id); });
    return c;
  }

  // Runs the call on the logic executor, then returns every packet the client got from
  // it: a marker tip sent right after ends the reading, so nothing waits for silence.
  static std::vector<字节集> packets_of(test_support::ProtocolClient& client, net::ConnectionId c,
                                        const std::function<void()>& call) {
    logic([&] {
      call();
      文本提示(c, kEnd);
    });
    std::vector<字节集> packets;
    while (auto p = client.read_packet()) {
      if (describe(*p) == std::string("1FE5 ") + kEnd) return packets;
      packets.push_back(*p);
    }
    ADD_FAILURE() << "the marker tip never came";
    return packets;
  }

  // A packet in a few words: the command, then the tip text, "code=value" of a one-field
  // panel update (the value read in the width its type gives), or "panel" for the whole
  // panel.
  static std::string describe(const 字节集& packet) {
    封包读取类 r(packet);
    r.跳过(10);
    const std::uint16_t command = static_cast<std::uint16_t>(r.读短整数());
    const std::string head = net_test::hex(std::span(packet).subspan(10, 2));
    std::string out(head.substr(0, 2) + head.substr(3, 2));
    switch (command) {
      case 0x1FE5:
      case 0x5000:
      case 0x5001:
        return out + " " + r.读文本_短长度();
      case 0xFFF7: {
        r.读整数();
        if (r.读短整数() != 1) return out + " panel";
        const std::string code = r.读十六进制(3);
        // The value's width is the code's type byte: 02 and 07 int16, 01 and 06 a byte.
        const std::string type = code.substr(4);
        const std::int64_t value = type == "02" || type == "07"   ? std::int64_t{r.读短整数()}
                                   : type == "01" || type == "06" ? std::int64_t{r.读字节()}
                                                                  : std::int64_t{r.读整数()};
        return out + " " + code + "=" + std::to_string(value);
      }
      default:
        return out;
    }
  }
  static std::vector<std::string> described(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const auto& p : packets) out.push_back(describe(p));
    return out;
  }

  static constexpr const char* kEnd = "测试结束";
  test_support::TempDir run_dir_;
  std::string old_run_dir_;
};

}  // namespace character_test
