// Two players' requests in one instant, for the tests of offers that only one may take.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "net/bytes_text.h"
#include "support/protocol_client.h"

namespace economy_test {

// Sends the request from both clients before either is answered, then reads each client's
// packets up to the answer of a marker request (B1 02) sent after it, so both requests
// have run. 答 is the marker's answer as hex.
inline void send_at_once(test_support::ProtocolClient& a, test_support::ProtocolClient& b,
                         const std::string& request, const std::string& 答) {
  ASSERT_TRUE(a.send_packet_hex(request));
  ASSERT_TRUE(b.send_packet_hex(request));
  for (test_support::ProtocolClient* c : {&a, &b}) {
    ASSERT_TRUE(c->send_packet_hex("B1 02"));
    bool marked = false;
    while (auto p = c->read_packet()) {
      if (net_test::hex(*p) == 答) {
        marked = true;
        break;
      }
    }
    EXPECT_TRUE(marked);
  }
}

}  // namespace economy_test
