// Characters in the game for the chat tests: the server's display name "S", a fixed
// clock, and readers of the chat packet (3F FF) and its link text.
#pragma once

#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "core/config.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

namespace social_test {

class ChatTest : public character_test::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    core::replace_main_config(配置表::from_text(R"({"aaa":{"name":"S"},"gs":{"name":"测试"}})"));
    at(2026, 5, 1, 12, 0, 0);
    logic([&] { now_ = 取时间戳(); });
  }
  void TearDown() override {
    core::replace_main_config(配置表());
    RequestTest::TearDown();
  }

  // The packets a call appends to a batch of its own.
  static std::vector<字节集> built(const std::function<void(发送缓冲&)>& call) {
    发送缓冲 batch;
    logic([&] { call(batch); });
    std::vector<字节集> packets;
    const auto bytes = batch.取内容();
    std::size_t at = 0;
    while (at + 10 <= bytes.size()) {
      const std::size_t length = std::size_t{bytes[at + 8]} << 8 | bytes[at + 9];
      packets.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 10 + length));
      at += 10 + length;
    }
    return packets;
  }

  // The chat packet's channel, speaker, text and link text ("-" when it carries no link).
  struct Line {
    int channel = 0;
    int speaker = 0;
    std::string text;
    std::string link;
  };
  static Line line_of(const 字节集& packet) {
    封包读取类 r(packet);
    r.跳过(12);
    Line l;
    l.channel = r.读短整数();
    l.speaker = r.读整数();
    r.读文本();
    l.text = r.读文本_短长度();
    r.跳过(4 + 2);
    r.读文本();
    r.跳过(4 + 2);
    l.link = r.读短整数() == 1 ? r.读文本() : "-";
    return l;
  }

  // Requests sent in one go, then the marker request: once its reply is in, the session
  // has handled every one of them. What came back before it is dropped.
  static void pipeline(test_support::ProtocolClient& client, const std::vector<std::string>& requests) {
    for (const std::string& r : requests) ASSERT_TRUE(client.send_packet_hex(r));
    ASSERT_TRUE(client.send_packet_hex("B1 02"));
    while (auto p = client.read_packet()) {
      if (net_test::hex(*p) == kMarkerReply) return;
    }
    ADD_FAILURE() << "the marker reply never came";
  }

  std::int32_t now_ = 0;
};

}  // namespace social_test
