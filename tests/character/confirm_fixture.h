// Characters in the game that answer confirm boxes and send the requests that ask them:
// the request fixture with the item and shop tables of sample/ loaded.
#pragma once

#include <string>
#include <string_view>

#include "session/client_table.h"
#include "request_fixture.h"
#include "support/sample_data.h"

namespace character_test {

class ConfirmTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
  }
  void TearDown() override {
    for (const char* table : kTables) test_support::unload_table(table);
    RequestTest::TearDown();
  }

  static std::string answer(std::string_view text) { return "51 00 " + text8(text); }

  // A question pending as a box of that countdown leaves it.
  static void pend(net::ConnectionId c, 确定记录 record, std::int32_t seconds = 30) {
    logic([&] { 客户表().置确定(c, record, seconds); });
  }
  static 确定记录 pending(net::ConnectionId c) {
    确定记录 record;
    logic([&] {
      record = 客户表().取确定(c);
      确定记录 back = record;
      客户表().置确定(c, back, 30);
    });
    return record;
  }

  static constexpr const char* kTables[] = {"道具配置", "叠加配置", "野生配置"};
};

}  // namespace character_test
