// The cache client against the test Memcached: what goes in comes out unchanged, the
// wire carries GBK for keys and values, and keys that would break the protocol never
// leave the process.
#include "core/cache_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/text.h"
#include "support/outages.h"
#include "support/services.h"
#include "support/system_log.h"

namespace {

class CacheClientTest : public testing::Test {
 protected:
  void SetUp() override {
    auto s = test_support::services();
    if (!s) GTEST_SKIP() << "Memcached not configured";
    port_ = s->cache_port;
    ASSERT_TRUE(cache_.open("127.0.0.1", port_));
  }
  // Keys of this test, apart from other tests on the same cache.
  std::string key(const std::string& name) const { return "缓存测试" + name + std::to_string(getpid()); }

  std::string port_;
  core::CacheClient cache_;
};

struct TextCase {
  const char* name;
  std::string value;
};

// Quotes, backslashes, an ellipsis and GBK characters whose second byte is 0x5C ('\').
const TextCase kTexts[] = {
    {"quotes", R"({"名字":"it's \"q\""})"},
    {"backslash", R"(a\b\\c\)"},
    {"ellipsis", "等等…"},
    {"second_byte_5C", "乗淺璡"},  // 81 5C, 9C 5C, AD 5C
    {"empty", ""},
    {"ascii", "plain"},
};

TEST_F(CacheClientTest, ValuesComeBackUnchangedAndTravelAsGbk) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.name);
    std::string k = key(c.name);
    ASSERT_TRUE(cache_.set(k, c.value));
    EXPECT_EQ(cache_.get(k), c.value);
    // What the login front end and the tools see under the GBK key.
    EXPECT_EQ(test_support::raw_cache_get(port_, core::utf8_to_gbk(k)), core::utf8_to_gbk(c.value));
    cache_.remove(k);
  }
}

TEST_F(CacheClientTest, ReadsWhatAnotherPeerStoredInGbk) {
  std::string k = key("peer");
  ASSERT_TRUE(test_support::raw_cache_set(port_, core::utf8_to_gbk(k), "\xC3\xFB\xD7\xD6\x81\x5C"));  // 名字乗
  EXPECT_EQ(cache_.get_text(k), "名字乗");
  cache_.remove(k);
}

TEST_F(CacheClientTest, BytesTravelAsTheyStandAndExpire) {
  // A zero byte, a lone lead byte of GBK and bytes no text holds: a text read would change them.
  const std::vector<std::uint8_t> bytes = {0x4D, 0x5A, 0x00, 0x81, 0xFF, 0xA0, 0x02, 0x80};
  const std::string k = key("bytes");
  ASSERT_TRUE(cache_.set_bytes(k, bytes, 600));
  const core::CacheRead read = cache_.read_bytes(k);
  ASSERT_TRUE(read.found());
  EXPECT_EQ(read.value, std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(test_support::raw_cache_get(port_, core::utf8_to_gbk(k)), std::string(bytes.begin(), bytes.end()));
  const auto ttl = test_support::raw_cache_ttl(port_, core::utf8_to_gbk(k));
  ASSERT_TRUE(ttl.has_value());
  EXPECT_GT(*ttl, 590);
  EXPECT_LE(*ttl, 600);
  cache_.remove(k);
  EXPECT_TRUE(cache_.read_bytes(k).absent());
}

TEST_F(CacheClientTest, AbsentKeyReadsAsNothing) {
  std::string k = key("absent");
  cache_.remove(k);
  EXPECT_TRUE(cache_.read(k).absent());
  EXPECT_FALSE(cache_.get(k).has_value());
  EXPECT_EQ(cache_.get_text(k), "");
  EXPECT_FALSE(cache_.exists(k));
  EXPECT_FALSE(cache_.remove(k));
}

TEST_F(CacheClientTest, AddAndReplaceStoreOnlyOnTheirSide) {
  std::string k = key("add");
  cache_.remove(k);
  EXPECT_TRUE(cache_.replace(k, "r").not_stored());
  EXPECT_FALSE(cache_.exists(k));
  EXPECT_TRUE(cache_.add(k, "a").stored());
  EXPECT_TRUE(cache_.add(k, "b").not_stored());
  EXPECT_EQ(cache_.get_text(k), "a");
  EXPECT_TRUE(cache_.replace(k, "c").stored());
  EXPECT_EQ(cache_.get_text(k), "c");
  EXPECT_TRUE(cache_.remove(k));
  EXPECT_FALSE(cache_.exists(k));
}

TEST_F(CacheClientTest, CountersStartFromAnAbsentKey) {
  std::string k = key("在线");
  cache_.remove(k);
  EXPECT_EQ(cache_.increment(k), 1u);
  EXPECT_EQ(cache_.increment(k), 2u);
  EXPECT_EQ(cache_.decrement(k), 1u);
  EXPECT_EQ(cache_.decrement(k), 0u);
  EXPECT_EQ(cache_.decrement(k), 0u);  // stops at 0
  cache_.remove(k);
  EXPECT_EQ(cache_.decrement(k), 0u);
  EXPECT_EQ(cache_.get_text(k), "0");
  cache_.remove(k);
}

TEST_F(CacheClientTest, GetManyAnswersEachKeyInItsPlace) {
  std::string a = key("多a"), b = key("多b"), absent = key("多absent"), peer = key("多peer");
  ASSERT_TRUE(cache_.set(a, "甲"));
  ASSERT_TRUE(cache_.set(b, ""));
  cache_.remove(absent);
  ASSERT_TRUE(test_support::raw_cache_set(port_, core::utf8_to_gbk(peer), "\xC3\xFB\xD7\xD6\x81\x5C"));  // 名字乗

  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::optional<std::string>> values;
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"hits and a miss, in the order asked", {b, absent, peer, a}, {"", std::nullopt, "名字乗", "甲"}},
      {"a key asked twice", {a, b, a}, {"甲", "", "甲"}},
      {"only misses", {absent, absent}, {std::nullopt, std::nullopt}},
      {"unusable keys among usable ones", {"", a, "a b", b + "\r\ndelete " + core::utf8_to_gbk(a), b},
       {std::nullopt, "甲", std::nullopt, std::nullopt, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cache_.get_many(c.keys), c.values);
  }
  EXPECT_EQ(cache_.get_text(a), "甲");  // the smuggled delete never reached the server
  for (const std::string& k : {a, b, peer}) cache_.remove(k);
}

TEST_F(CacheClientTest, GetManyReadsMoreThanOneBufferAndLeavesTheClientUsable) {
  // Character documents are tens of kilobytes; a few hundred of them fill many reads.
  constexpr int kKeys = 300;
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) {
    keys.push_back(key("大" + std::to_string(i)));
    if (i % 7 == 3) {
      cache_.remove(keys.back());
    } else {
      ASSERT_TRUE(cache_.set(keys.back(), std::to_string(i) + std::string(20000, 'x') + "尾"));
    }
  }
  std::vector<std::optional<std::string>> values = cache_.get_many(keys);
  ASSERT_EQ(values.size(), keys.size());
  for (int i = 0; i < kKeys; ++i) {
    if (i % 7 == 3) {
      EXPECT_FALSE(values[i].has_value()) << i;
    } else {
      EXPECT_EQ(values[i], std::to_string(i) + std::string(20000, 'x') + "尾") << i;
    }
  }
  // The handles go back to the pool with nothing left unread on them.
  for (int round = 0; round < 3; ++round) EXPECT_EQ(cache_.get_text(keys[0]), values[0]);
  for (const std::string& k : keys) cache_.remove(k);
}

struct KeyCase {
  const char* name;
  std::string key;
  bool usable;
};

TEST_F(CacheClientTest, KeysThatWouldBreakTheProtocolAreRefused) {
  std::string victim = key("victim");
  ASSERT_TRUE(cache_.set(victim, "kept"));
  const KeyCase cases[] = {
      {"empty", "", false},
      {"blank", "a b", false},
      {"second command", key("x") + "\r\ndelete " + core::utf8_to_gbk(victim), false},
      {"tab", "tab\there", false},
      {"251 bytes", std::string(251, 'k'), false},
      {"250 bytes", std::string(250, 'k'), true},
      {"250 bytes in GBK", std::string(248, 'k') + "角", true},
      {"251 bytes in GBK", std::string(249, 'k') + "角", false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cache_.set(c.key, "v").stored(), c.usable);
    EXPECT_EQ(cache_.get(c.key).has_value(), c.usable);
    EXPECT_EQ(cache_.increment(c.key).has_value(), false);  // "v" is no number
    EXPECT_EQ(cache_.remove(c.key), c.usable);
  }
  EXPECT_EQ(cache_.get_text(victim), "kept");
  cache_.remove(victim);
}

TEST_F(CacheClientTest, ManyThreadsShareOneClient) {
  std::string k = key("threads");
  cache_.remove(k);
  constexpr int kThreads = 8, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::string own = k + std::to_string(t);
      for (int i = 0; i < kEach; ++i) {
        cache_.increment(k);
        cache_.set(own, std::to_string(i));
        if (cache_.get_text(own) != std::to_string(i)) ADD_FAILURE() << "thread " << t << " read another value";
      }
      cache_.remove(own);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(cache_.get_text(k), std::to_string(kThreads * kEach));
  cache_.remove(k);
}

// A cache that does not answer is no absent key: a caller that falls back to the
// database for an absent key must be able to tell. Every failure is logged, but an
// outage makes one line a second, not one per request.
TEST(CacheClientDown, EveryOperationFailsAndTheFailureIsNoAbsentKey) {
  core::CacheClient never_opened;
  EXPECT_TRUE(never_opened.read("k").failed());
  EXPECT_TRUE(never_opened.set("k", "v").failed());
  core::CacheClient cache;
  ASSERT_TRUE(cache.open("127.0.0.1", test_support::closed_port()));
  const std::size_t reads_before = test_support::system_log_count("缓存读取失败:");
  core::CacheRead read = cache.read("下线k");
  EXPECT_TRUE(read.failed());
  EXPECT_FALSE(read.error.empty());
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(cache.get("k").has_value());
  EXPECT_EQ(test_support::system_log_count("缓存读取失败:下线k "), 1u);
  EXPECT_EQ(test_support::system_log_count("缓存读取失败:"), reads_before + 1);
  core::CacheWrite write = cache.set("k", "v");
  EXPECT_TRUE(write.failed());
  EXPECT_FALSE(write.error.empty());
  EXPECT_TRUE(cache.add("k", "v").failed());
  EXPECT_TRUE(cache.replace("k", "v").failed());
  EXPECT_FALSE(cache.exists("k"));
  EXPECT_FALSE(cache.remove("k"));
  EXPECT_FALSE(cache.increment("k").has_value());
  const std::vector<std::string> keys = {"k", "l"};
  EXPECT_EQ(cache.get_many(keys), (std::vector<std::optional<std::string>>(2)));
}

// A cache started with -M refuses what does not fit instead of evicting: the write
// fails with a line in the log, and what was stored stays readable.
TEST(CacheClientFull, WritesPastTheMemoryFailAndNothingIsEvicted) {
  test_support::PrivateMemcached small({"-m", "8", "-M", "-I", "1m"});
  ASSERT_TRUE(small.start());
  core::CacheClient cache;
  ASSERT_TRUE(cache.open("127.0.0.1", small.port()));
  const std::string value(100 * 1024, 'x');
  int stored = 0;
  core::CacheWrite refused{.status = core::CacheWrite::Status::stored, .error = {}};
  for (int i = 0; i < 200 && refused.stored(); ++i) {
    refused = cache.set("满" + std::to_string(i), value);
    if (refused.stored()) ++stored;
  }
  ASSERT_TRUE(refused.failed()) << "8 MiB took 200 values of 100 KiB";
  EXPECT_GT(stored, 10);
  EXPECT_GE(test_support::system_log_count("缓存写入失败:满" + std::to_string(stored) + " "), 1u);
  for (int i = 0; i < stored; ++i) ASSERT_EQ(cache.get("满" + std::to_string(i)), value) << i;
  // Too large for an item is refused the same way.
  EXPECT_TRUE(cache.set("大", std::string(2 * 1024 * 1024, 'y')).failed());
  // The connection is still good: a small write after a removal goes in.
  ASSERT_TRUE(cache.remove("满0"));
  EXPECT_TRUE(cache.set("小", "v").stored());
}

TEST(CacheClientOpen, RefusesAnAddressWithoutAPort) {
  core::CacheClient cache;
  for (const char* port : {"", "x", "0", "70000", "11211 "}) {
    SCOPED_TRACE(port);
    EXPECT_FALSE(cache.open("127.0.0.1", port));
    EXPECT_FALSE(cache.set("k", "v"));
  }
}

}  // namespace
