// Characters in the game with appearance stores: the five rows of the test's ids cleared
// before and after, the stores held in memory forgotten, a small "时装配置" of the test's
// own, and helpers that lay rows, load them and read them back.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "character/request_fixture.h"
#include "core/config.h"
#include "fashion/store_memory.h"
#include "net/packet_reader.h"
#include "support/concurrency.h"
#include "support/wait_limits.h"

namespace fashion_test {

// Icons, sexes and looks of the names the tests use.
inline constexpr const char* kTable = R"({
  "千秋梦": {"图标": 3201, "性别": 1, "外观": 52001},
  "龙吟水": {"图标": 3202, "性别": 2, "外观": 52002},
  "浪漫玫瑰": {"图标": 3301, "外观": 53001},
  "小绯": {"图标": 3401, "外观": 54001},
  "吉祥结": {"图标": 3501, "外观": 55001}
})";

// Custom pieces: equipment position, icon and fixed store position under 基础属性.
inline constexpr const char* kItems = R"({
  "云容丝·红": {"基础属性": {"装备位置": 33, "40": 7101, "位置": 5001}},
  "云容衣·白": {"基础属性": {"装备位置": 34, "40": 7102, "位置": 5002}},
  "云容裳·黄": {"基础属性": {"装备位置": 35, "40": 7103, "位置": 5003}},
  "赤风剑·深蓝": {"基础属性": {"装备位置": 36, "40": 7104, "位置": 5004}},
  "莹雪翅·粉": {"基础属性": {"装备位置": 38, "40": 7105, "位置": 5005}},
  "相思丝·黑": {"基础属性": {"装备位置": 33, "40": 7106, "位置": 5006}},
  "飞星袴·黑": {"基础属性": {"装备位置": 35, "40": 7201, "位置": 5101}},
  "倾舞裳·白": {"基础属性": {"装备位置": 35, "40": 7107}}
})";

class FashionTest : public character_test::RequestTest {
 protected:
  static constexpr const char* kTables[] = {"时装", "特效", "跟宠", "队标", "自定义时装"};

  void SetUp() override {
    RequestTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const auto& info : core::data_table_list()) {
      if (info.name == "时装配置" && table_number_ == 0) table_number_ = info.number;
      if (info.name == "道具配置" && items_number_ == 0) items_number_ = info.number;
    }
    ASSERT_NE(table_number_, 0);
    ASSERT_NE(items_number_, 0);
    old_table_ = *core::取数据表(table_number_);
    old_items_ = *core::取数据表(items_number_);
    core::replace_data_table(table_number_, core::JsonTable::from_text(kTable));
    core::replace_data_table(items_number_, core::JsonTable::from_text(kItems));
    at(2026, 3, 1, 12, 0, 0);
  }
  void TearDown() override {
    if (table_number_ != 0) core::replace_data_table(table_number_, old_table_);
    if (items_number_ != 0) core::replace_data_table(items_number_, old_items_);
    RequestTest::TearDown();
  }
  // Writes in flight first, so that none lands after the rows are gone.
  void clear() override {
    RequestTest::clear();
    EXPECT_TRUE(fashion::等待外观写完(test_support::kWaitLimit));
    logic([] { fashion::重置外观仓库(); });
    for (const char* table : kTables) sql_->exec(std::string("DELETE FROM `") + table + "` WHERE " + id_range_sql());
  }

  // A row of a name table (data, 穿戴) or of 自定义时装 (zidingyi, chuandai).
  void row(const std::string& table, int character_id, const std::string& first, const std::string& second = "") {
    const bool custom = table == "自定义时装";
    ASSERT_TRUE(sql_->exec("INSERT INTO `" + table + "` (id, " + (custom ? "zidingyi, chuandai" : "data, `穿戴`") +
                           ") VALUES (" + std::to_string(character_id) + ", '" + first + "', '" + second + "')"))
        << sql_->error();
  }
  // The two columns after id of the character's row; empty when there is none.
  std::vector<std::string> stored(const std::string& table, int character_id) {
    const bool custom = table == "自定义时装";
    auto rows = sql_->query(std::string("SELECT ") + (custom ? "zidingyi, chuandai" : "data, `穿戴`") + " FROM `" +
                            table + "` WHERE id = " + std::to_string(character_id));
    return rows.empty() ? std::vector<std::string>{} : rows.front();
  }
  // Reads the character's rows into memory and waits until they are held.
  void load(int character_id) {
    bool done = false;
    logic([&] { fashion::载入外观后(0, character_id, [&done] { done = true; }); });
    ASSERT_TRUE(test_support::eventually([&] {
      bool held = false;
      logic([&] { held = done; });
      return held;
    }));
  }
  static void settle() { ASSERT_TRUE(fashion::等待外观写完(test_support::kWaitLimit)); }

  // The name (field 1) of an item record, the reader moved past the record.
  static std::string record_name(封包读取类& r) {
    r.跳过(6);
    std::string name;
    for (int field = 0; field < 24; ++field) {
      const std::int32_t id = r.读短整数();
      const std::int32_t type = r.读字节();
      if (type == 4) {
        const std::string text = r.读文本();
        if (id == 1) name = text;
      } else {
        r.跳过(type == 3 ? 4 : type == 2 || type == 7 ? 2 : 1);
      }
    }
    return name;
  }
  // An appearance packet in a few words: "F0ED <label> <count bytes> <position>:<name>|-"
  // for store lists, "FFF5 <position>:<name>" or "FFF5 empty <position>" for bag packets,
  // "A221 <action>", the catalogue's command, or the grant fixture's words.
  static std::string fashion_packet(const 字节集& packet) {
    封包读取类 r(packet);
    r.跳过(10);
    const std::int32_t command = r.读短整数();
    if (command == 0xF0ED) {
      std::string out = "F0ED " + r.读文本();
      r.跳过(4);
      out += " " + r.读十六进制(2);
      // The reader counts one past the last byte as remaining.
      while (r.取剩余长度() > 1) {
        const std::int32_t occupied = r.读字节();
        const std::int32_t position = r.读短整数();
        out += " " + std::to_string(position) + ":" + (occupied != 0 ? record_name(r) : "-");
      }
      return out;
    }
    if (command == 0xFFF5) {
      r.读短整数();
      const std::int32_t position = r.读字节();
      // The position alone, or with the empty body 00 00: the bag position emptied.
      if (r.取剩余长度() <= 3) return "FFF5 empty " + std::to_string(position);
      return "FFF5 " + std::to_string(position) + ":" + record_name(r);
    }
    if (command == 0xA221) return "A221 " + r.读文本();
    if (command == 0x1FE5 || command == 0xFFF7) return describe(packet);
    char four[8];
    std::snprintf(four, sizeof four, "%04X", command);
    return four;
  }
  static std::vector<std::string> fashion_packets(const std::vector<字节集>& packets) {
    std::vector<std::string> out;
    for (const auto& p : packets) out.push_back(fashion_packet(p));
    return out;
  }
  std::vector<std::string> sent(test_support::ProtocolClient& client, const std::string& request) {
    return fashion_packets(replies(client, request));
  }
  // The same without what goes to the whole map (FF F9, 2F FD), which leaves at the
  // map's broadcast tick and may come after the reading ends.
  std::vector<std::string> sent_to_self(test_support::ProtocolClient& client, const std::string& request) {
    std::vector<std::string> out;
    for (const std::string& p : sent(client, request)) {
      if (p != "FFF9" && p != "2FFD") out.push_back(p);
    }
    return out;
  }
  // A custom piece record as the purchase writes it.
  static std::string piece(const std::string& name, int position, int icon, int sex = 2) {
    return R"({"装备位置":)" + std::to_string(position) + R"(,"名称":")" + name + R"(","性别":)" + std::to_string(sex) +
           R"(,"图标":)" + std::to_string(icon) + "}";
  }

  int table_number_ = 0;
  int items_number_ = 0;
  core::JsonTable old_table_;
  core::JsonTable old_items_;
};

}  // namespace fashion_test
