// The writer that puts entries into Memcached behind the thread that changes them: each
// key ends as its last write, writes waiting for a key fold into the newest, a cache that
// does not answer keeps the writes (readable through pending) until it is back, and a
// value past the item limit is dropped.
#include "core/cache_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/text.h"
#include "support/services.h"
#include "support/system_log.h"

namespace {

using namespace std::chrono_literals;

core::CacheWriter::Value text(std::string t) { return {std::make_shared<const std::string>(std::move(t)), nullptr}; }

class CacheWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    auto s = test_support::services();
    if (!s) GTEST_SKIP() << "Memcached not configured";
    port_ = s->cache_port;
    ASSERT_TRUE(cache_.open("127.0.0.1", port_));
  }
  void TearDown() override {
    for (const std::string& k : keys_) check_.remove(k);
  }
  std::string key(const std::string& name) {
    keys_.push_back("写后" + name + std::to_string(getpid()));
    return keys_.back();
  }
  // The cache as another client sees it.
  std::optional<std::string> seen(const std::string& k) {
    if (!check_open_) check_open_ = check_.open("127.0.0.1", port_);
    return check_.get(k);
  }

  std::string port_;
  core::CacheClient cache_;
  core::CacheClient check_;
  bool check_open_ = false;
  std::vector<std::string> keys_;
};

// Stores and removals of one key, in every order that matters: the cache ends as the
// last of them, whatever the writer sent in between.
TEST_F(CacheWriterTest, EachKeyEndsAsItsLastWrite) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::string>> writes;  // nullopt: remove
    std::optional<std::string> last;
  };
  const Case cases[] = {
      {"one store", {"甲"}, "甲"},
      {"stores", {"甲", "乙", "丙"}, "丙"},
      {"store then remove", {"甲", std::nullopt}, std::nullopt},
      {"remove then store", {std::nullopt, "乙"}, "乙"},
      {"many", {"1", "2", std::nullopt, "4", "5", std::nullopt, "7"}, "7"},
  };
  core::CacheWriter writer(cache_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string k = key(std::to_string(&c - cases));
    ASSERT_TRUE(cache_.set(k, "旧"));
    for (const auto& w : c.writes) {
      if (w) {
        writer.store(k, text(*w), 7);
      } else {
        writer.remove(k, 7);
      }
    }
    // What waits is what the cache will hold.
    const std::optional<core::CacheWriter::Pending> pending = writer.pending(k);
    if (pending) {
      EXPECT_EQ(pending->value ? std::optional(pending->value->utf8()) : std::nullopt, c.last);
    }
    ASSERT_TRUE(writer.wait_idle(5s));
    EXPECT_EQ(seen(k), c.last);
    EXPECT_FALSE(writer.waiting(k));
  }
  EXPECT_TRUE(writer.waiting_owners().empty());
}

// A document is serialised by the writer and travels as GBK, like any text.
TEST_F(CacheWriterTest, DocumentsAreWrittenAsTheirCompactText) {
  core::CacheWriter writer(cache_);
  const std::string k = key("文档");
  auto document = std::make_shared<core::JsonTable>();
  document->set_text("名字", "小龙");
  document->set_int("等级", 3);
  writer.store(k, {nullptr, document}, 1);
  ASSERT_TRUE(writer.wait_idle(5s));
  EXPECT_EQ(seen(k), R"({"名字":"小龙","等级":3})");
  EXPECT_EQ(test_support::raw_cache_get(port_, core::utf8_to_gbk(k)), core::utf8_to_gbk(R"({"名字":"小龙","等级":3})"));
}

// The cache does not answer: the writes wait, fold into the newest of each key, are
// readable through pending and counted against their owner; once it answers again the
// newest of each key goes in and the writer says it has recovered.
TEST_F(CacheWriterTest, WritesWaitForACacheThatDoesNotAnswerAndFoldIntoTheNewest) {
  core::CacheClient down;
  ASSERT_TRUE(down.open("127.0.0.1", test_support::closed_port()));
  core::CacheWriter writer(down);
  std::atomic<int> recovered = 0;
  writer.on_recovered([&] { ++recovered; });
  const std::string a = key("甲"), b = key("乙");
  for (int i = 1; i <= 20; ++i) writer.store(a, text(std::to_string(i)), 5);
  writer.store(b, text("一"), 6);
  writer.remove(b, 6);
  EXPECT_FALSE(writer.wait_idle(300ms));
  EXPECT_EQ(writer.pending(a)->value->utf8(), "20");
  EXPECT_FALSE(writer.pending(b)->value.has_value());
  EXPECT_EQ(writer.waiting_owners(), (std::vector<std::int32_t>{5, 6}));
  EXPECT_FALSE(writer.last_error(5).empty());
  const core::CacheWriter::Stats during = writer.stats();
  EXPECT_EQ(during.keys_waiting, 2u);
  EXPECT_GE(during.failures, 1u);
  EXPECT_GE(during.folded, 19u);

  ASSERT_TRUE(cache_.set(b, "旧"));
  ASSERT_TRUE(down.open("127.0.0.1", port_));
  ASSERT_TRUE(writer.wait_idle(10s));
  EXPECT_EQ(seen(a), "20");
  EXPECT_EQ(seen(b), std::nullopt);
  EXPECT_EQ(recovered.load(), 1);
  EXPECT_TRUE(writer.waiting_owners().empty());
  EXPECT_TRUE(writer.last_error(5).empty());
}

// A value the cache could never take is not sent: it is logged and dropped, the key keeps
// what it held, and the queue does not stall on it.
TEST_F(CacheWriterTest, AValuePastTheItemLimitIsDroppedAndLogged) {
  core::CacheWriter writer(cache_);
  const std::string big = key("大"), small = key("小");
  ASSERT_TRUE(cache_.set(big, "原来"));
  writer.store(big, text(std::string(core::CacheWriter::kItemLimit + 1, 'x')), 3);
  writer.store(small, text("随后"), 3);
  ASSERT_TRUE(writer.wait_idle(5s));
  EXPECT_EQ(seen(big), "原来");
  EXPECT_EQ(seen(small), "随后");
  EXPECT_EQ(writer.stats().too_large, 1u);
  EXPECT_EQ(test_support::system_log_count("缓存写入失败:" + big + " 超过"), 1u);
}

}  // namespace
