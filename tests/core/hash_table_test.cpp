/*
 * Checks 哈希表类, a chained hash table whose keys and values are integers, texts or byte sets,
 * through its public calls. A table comes from 创建 or 载入字节集; before either, an object answers with
 * defaults and stores nothing. Integer keys go to bucket key mod bucket count and new entries to
 * the front of their chain, so several tests compare lists in exact order. 到字节集 writes that same
 * order into a flat form that is checked byte by byte. Copied objects share one counted table,
 * which the last tests follow through copying, releasing and recreating.
 */
#include "core/hash_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using 键值 = 哈希表类::键值;
using 字节集 = 哈希表类::字节集;

// Keys come back in table order: ascending buckets, and within a bucket from the front of the
// chain. Callers compare the result without sorting, so a change in chain or bucket order fails
// them.
std::vector<键值> keys_of(const 哈希表类& table) {
  std::vector<键值> keys;
  table.取所有键(keys);
  return keys;
}

std::vector<键值> ints(std::initializer_list<std::int32_t> values) { return {values.begin(), values.end()}; }

// Little-endian words and raw bytes, for writing saved forms by hand.
字节集 words(std::initializer_list<std::int32_t> values) {
  字节集 out;
  for (std::int32_t v : values) {
    // The unsigned cast gives negative numbers their two's complement bytes: -1 becomes FF FF FF
    // FF, and 24 becomes 18 00 00 00.
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  return out;
}

// The left side is taken by value, so pieces can be chained and kMark itself stays unchanged.
字节集 operator+(字节集 a, const 字节集& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const 字节集 kMark = {'h', 'a', 's', 'h'};

// The first byte has weight 1 and each later one 31 times the weight before it, modulo 2^32. A
// text and a byte set with equal bytes hash alike, and an integer is its own hash, read as
// unsigned.
TEST(HashTable, HashOfKeys) {
  EXPECT_EQ(哈希表类::取哈希值(std::string("abc")), 98'274u);  // 97 + 31*98 + 961*99
  EXPECT_EQ(哈希表类::取哈希值(std::string("中")), 0xD6u + 31u * 0xD0u);  // its GBK bytes
  EXPECT_EQ(哈希表类::取哈希值(std::string()), 0u);
  EXPECT_EQ(哈希表类::取哈希值(字节集{97, 98, 99}), 98'274u);
  EXPECT_EQ(哈希表类::取哈希值(-1), 0xFFFFFFFFu);
}

// The threshold is the bucket count times 0.75, rounded down: 11 gives 8, 23 gives 17. A new key
// that finds the table at its threshold first grows it to twice the buckets plus one, so the 9th
// entry brings 23 buckets and the 18th brings 47.
TEST(HashTable, GrowsAtItsLoadLimit) {
  哈希表类 table;
  ASSERT_TRUE(table.创建(哈希表类::整数型, 哈希表类::整数型));
  EXPECT_EQ(table.bucket_count(), 11);
  EXPECT_EQ(table.growth_threshold(), 8);
  struct Step {
    std::int32_t entries, buckets, threshold;
  } steps[] = {{8, 11, 8}, {9, 23, 17}, {17, 23, 17}, {18, 47, 35}, {35, 47, 35}, {36, 95, 71}};
  std::int32_t added = 0;
  for (const auto& s : steps) {
    for (; added < s.entries; ++added) ASSERT_EQ(table.置值(added * 7, added), 0);
    EXPECT_EQ(table.取数量(), s.entries);
    EXPECT_EQ(table.bucket_count(), s.buckets) << s.entries << " entries";
    EXPECT_EQ(table.growth_threshold(), s.threshold) << s.entries << " entries";
  }
  // Looks up the keys again after three growths, since an entry left in its old bucket would no
  // longer be found.
  for (std::int32_t i = 0; i < added; ++i) EXPECT_EQ(table.取值(i * 7), 键值(i));
}

// 置值 returns 0 for an added key and 1 for a replaced value. A missing key reads as 0 here, so only
// 是否存在 can tell it from a stored 0.
TEST(HashTable, SetReplacesOrAdds) {
  哈希表类 table;
  ASSERT_TRUE(table.创建(哈希表类::文本型, 哈希表类::整数型));
  EXPECT_EQ(table.置值(std::string("甲"), 1), 0);
  EXPECT_EQ(table.置值(std::string("甲"), 2), 1);
  EXPECT_EQ(table.取数量(), 1);
  EXPECT_EQ(table.取值(std::string("甲")), 键值(2));
  EXPECT_TRUE(table.是否存在(std::string("甲")));
  EXPECT_FALSE(table.是否存在(std::string("乙")));
  EXPECT_EQ(table.取值(std::string("乙")), 键值(0));
}

TEST(HashTable, ChainOrderIsNewestFirst) {
  哈希表类 table;
  ASSERT_TRUE(table.创建(哈希表类::整数型, 哈希表类::整数型));
  for (std::int32_t k : {1, 12, 23}) table.置值(k, k);  // all in bucket 1
  EXPECT_EQ(keys_of(table), ints({23, 12, 1}));
  // Removing 12 takes out the middle of the chain 23, 12, 1, so its neighbours must be joined
  // again.
  EXPECT_TRUE(table.删除(12));
  EXPECT_FALSE(table.删除(12));
  EXPECT_EQ(keys_of(table), ints({23, 1}));
  EXPECT_EQ(table.取数量(), 2);
}

TEST(HashTable, GrowthMovesEachChainToTheFrontInTurn) {
  哈希表类 table;
  ASSERT_TRUE(table.创建(哈希表类::整数型, 哈希表类::整数型));
  // 1, 254 and 507 share a bucket at 11 and at 23 buckets; the move reverses their chain.
  for (std::int32_t k : {1, 254, 507, 2, 3, 4, 5, 6}) table.置值(k, 0);
  EXPECT_EQ(keys_of(table), ints({507, 254, 1, 2, 3, 4, 5, 6}));
  // The ninth key meets the threshold of 8, so the table grows before 7 is stored. The old chain
  // is walked as 507, 254, 1 and each entry is put at the front of its new chain, which leaves 1
  // first. The three keys stay together because they differ by multiples of 253, which is 11 times
  // 23.
  table.置值(7, 0);
  EXPECT_EQ(keys_of(table), ints({1, 254, 507, 2, 3, 4, 5, 6, 7}));
}

TEST(HashTable, ValuesAndTheirKeys) {
  哈希表类 table;
  ASSERT_TRUE(table.创建(哈希表类::整数型, 哈希表类::文本型));
  table.置值(1, std::string("红"));
  table.置值(12, std::string("蓝"));
  table.置值(23, std::string("红"));
  EXPECT_TRUE(table.是否存在值(std::string("蓝")));
  EXPECT_FALSE(table.是否存在值(std::string("绿")));
  // The list starts with a stray 99 to show that the call empties it before filling it.
  std::vector<键值> keys{键值(99)};
  EXPECT_EQ(table.取值对应键(std::string("红"), keys), 2);
  EXPECT_EQ(keys, ints({23, 1}));
  std::vector<键值> values;
  EXPECT_EQ(table.取所有值(values), 3);
  EXPECT_EQ(values, (std::vector<键值>{std::string("红"), std::string("蓝"), std::string("红")}));
  EXPECT_EQ(table.取值(2), 键值(std::string()));
}

TEST(HashTable, ClearKeepsTheBuckets) {
  哈希表类 table;
  ASSERT_TRUE(table.创建(哈希表类::整数型, 哈希表类::整数型));
  for (std::int32_t k = 0; k < 9; ++k) table.置值(k, k);
  table.清空();
  EXPECT_EQ(table.取数量(), 0);
  EXPECT_EQ(table.bucket_count(), 23);
  EXPECT_EQ(table.growth_threshold(), 17);
  EXPECT_TRUE(keys_of(table).empty());
  // The result 0 means 3 was added as new, so its entry from before the clearing is really gone.
  EXPECT_EQ(table.置值(3, 4), 0);
}

// A load factor above 1 is accepted, as chains can hold more entries than there are buckets. A
// tiny positive one is refused just like zero.
TEST(HashTable, CreationRefusals) {
  struct Case {
    std::int32_t buckets;
    float load;
    bool ok;
  } cases[] = {{11, 0.75f, true}, {1, 0.75f, true}, {0, 0.75f, false},  {-1, 0.75f, false},
               {11, 0.0f, false}, {11, 0.0000001f, false}, {11, -1.0f, false}, {11, 2.0f, true}};
  for (const auto& c : cases) {
    哈希表类 table;
    ASSERT_TRUE(table.创建(哈希表类::整数型, 哈希表类::整数型));
    table.置值(1, 1);
    EXPECT_EQ(table.创建(哈希表类::整数型, 哈希表类::整数型, c.buckets, c.load), c.ok) << c.buckets << " " << c.load;
    EXPECT_EQ(table.取数量(), c.ok ? 0 : 1);  // a refused creation keeps the old table
  }
}

TEST(HashTable, SingleBucketTableWorks) {
  哈希表类 table;
  ASSERT_TRUE(table.创建(哈希表类::整数型, 哈希表类::整数型, 1, 0.75f));
  // 1 times 0.75 rounds down to 0, so even the first entry meets the threshold.
  EXPECT_EQ(table.growth_threshold(), 0);
  EXPECT_EQ(table.置值(5, 1), 0);  // grows to 3 buckets first
  EXPECT_EQ(table.bucket_count(), 3);
  EXPECT_EQ(table.取值(5), 键值(1));
}

TEST(HashTable, WithoutATable) {
  哈希表类 table;
  // The list is filled beforehand so that the check further down proves it is emptied even when
  // there is no table to read.
  std::vector<键值> out{键值(1)};
  EXPECT_EQ(table.取数量(), 0);
  EXPECT_EQ(table.置值(1, 2), -1);
  EXPECT_EQ(table.取值(1), 键值(0));
  EXPECT_FALSE(table.是否存在(1));
  EXPECT_FALSE(table.是否存在值(2));
  EXPECT_FALSE(table.删除(1));
  EXPECT_EQ(table.取所有键(out), 0);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(table.到字节集().empty());
  EXPECT_EQ(table.增加引用(), 0);
  EXPECT_EQ(table.释放引用(), 0);
  EXPECT_FALSE(table.查询接口().second);
  table.清空();
}

TEST(HashTable, KeysAndValuesOfAnotherKindAreRefused) {
  哈希表类 table;
  ASSERT_TRUE(table.创建(哈希表类::整数型, 哈希表类::文本型));
  EXPECT_EQ(table.置值(std::string("1"), std::string("x")), -1);
  EXPECT_EQ(table.置值(1, 2), -1);
  EXPECT_EQ(table.取数量(), 0);
  // A lookup with the wrong kind of key gives the default of the table's value kind, here an empty
  // text.
  EXPECT_EQ(table.取值(std::string("1")), 键值(std::string()));
}

struct SavedCase {
  const char* name;
  哈希表类::类型 key_kind, value_kind;
  std::vector<std::pair<键值, 键值>> entries;
  字节集 expected;
};

class SavedForm : public testing::TestWithParam<SavedCase> {};

// The expected bytes are written by hand, so a mistake made alike in saving and loading still
// fails. The loaded table gets the entry count plus 11 buckets.
TEST_P(SavedForm, MatchesByteForByteAndLoadsBack) {
  const auto& c = GetParam();
  哈希表类 table;
  ASSERT_TRUE(table.创建(c.key_kind, c.value_kind));
  for (const auto& [k, v] : c.entries) table.置值(k, v);
  字节集 saved = table.到字节集();
  EXPECT_EQ(saved, c.expected);

  哈希表类 loaded;
  ASSERT_TRUE(loaded.载入字节集(saved));
  EXPECT_EQ(loaded.取数量(), static_cast<std::int32_t>(c.entries.size()));
  EXPECT_EQ(loaded.bucket_count(), static_cast<std::int32_t>(c.entries.size()) + 11);
  for (const auto& [k, v] : c.entries) EXPECT_EQ(loaded.取值(k), v);
}

// The head is 16 bytes: the mark, key kind, value kind and count. An 8-byte slot pair per entry
// follows, then the data of texts and byte sets. Integers sit in their slot; other kinds store an
// offset from the start of the whole form, so with one entry the data begins at 16 + 8 = 24. In
// the Integers case 12 precedes 1 because both are in bucket 1 and 12 is newer.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedForm,
    testing::Values(
        SavedCase{"EmptyIntegers", 哈希表类::整数型, 哈希表类::整数型, {}, kMark + words({3, 3, 0})},
        // 5 -> "ab": the slot pair (5, 24), then "ab" and a zero at offset 24: 27 bytes.
        SavedCase{"IntegerToText",
                  哈希表类::整数型,
                  哈希表类::文本型,
                  {{5, std::string("ab")}},
                  kMark + words({3, 10, 1, 5, 24}) + 字节集{'a', 'b', 0}},
        SavedCase{"Integers", 哈希表类::整数型, 哈希表类::整数型, {{1, -1}, {12, 7}},
                  kMark + words({3, 3, 2, 12, 7, 1, -1})},
        // Texts are saved as GBK.
        SavedCase{"ChineseText", 哈希表类::整数型, 哈希表类::文本型, {{2, std::string("中")}},
                  kMark + words({3, 10, 1, 2, 24}) + 字节集{0xD6, 0xD0, 0}},
        // Key data before value data; a byte set as 1, its length, its bytes.
        SavedCase{"TextToBytes",
                  哈希表类::文本型,
                  哈希表类::字节集型,
                  {{std::string("k"), 字节集{1, 2}}},
                  kMark + words({10, 11, 1, 24, 26}) + 字节集{'k', 0} + words({1, 2}) + 字节集{1, 2}},
        SavedCase{"BytesToInteger", 哈希表类::字节集型, 哈希表类::整数型, {{字节集{}, 9}},
                  kMark + words({11, 3, 1, 24, 9}) + words({1, 0})}),
    [](const testing::TestParamInfo<SavedCase>& info) { return std::string(info.param.name); });

TEST(HashTable, SavesInTableOrderAndReloadsWithMoreBuckets) {
  哈希表类 table;
  ASSERT_TRUE(table.创建(哈希表类::整数型, 哈希表类::整数型));
  for (std::int32_t k = 0; k < 30; ++k) table.置值(k * 13, -k);
  字节集 saved = table.到字节集();
  ASSERT_EQ(saved.size(), 16u + 8u * 30u);
  std::vector<键值> keys = keys_of(table);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Only the lowest byte of the key is compared, which little-endian order puts first in its
    // slot: 377 is seen as 121.
    EXPECT_EQ(saved[16 + 8 * i], static_cast<std::uint8_t>(std::get<std::int32_t>(keys[i])));
  }
  哈希表类 loaded;
  ASSERT_TRUE(loaded.载入字节集(saved));
  // 30 entries plus 11; the table that was saved had grown to 47 buckets.
  EXPECT_EQ(loaded.bucket_count(), 41);
  for (std::int32_t k = 0; k < 30; ++k) EXPECT_EQ(loaded.取值(k * 13), 键值(-k));
}

// The saved count of 2 is the number of slot pairs read, not of distinct keys, so the loaded table
// may hold fewer.
TEST(HashTable, LoadingADuplicateKeyKeepsTheLaterValue) {
  哈希表类 table;
  ASSERT_TRUE(table.载入字节集(kMark + words({3, 3, 2, 1, 10, 1, 20})));
  EXPECT_EQ(table.取数量(), 1);
  EXPECT_EQ(table.取值(1), 键值(20));
}

TEST(HashTable, LoadingTextGivesItBackAsUtf8) {
  哈希表类 table;
  ASSERT_TRUE(table.载入字节集(kMark + words({10, 3, 1, 24, 8}) + 字节集{0xD6, 0xD0, 0}));
  EXPECT_EQ(table.取值(std::string("中")), 键值(8));
  EXPECT_EQ(keys_of(table), (std::vector<键值>{std::string("中")}));
}

// Each form breaks one rule. For example, a count of 2 needs 16 + 16 = 32 bytes where 24 are
// given, and a byte set of length 9 at offset 24 would end at 41 in a form of 34 bytes.
TEST(HashTable, LoadRefusals) {
  struct Case {
    const char* why;
    字节集 bytes;
  } cases[] = {
      {"too short", kMark + words({3, 3})},
      {"no mark", 字节集{'h', 'a', 's', 'x'} + words({3, 3, 0})},
      {"unknown key kind", kMark + words({4, 3, 0})},
      {"unknown value kind", kMark + words({3, 12, 0})},
      {"negative count", kMark + words({3, 3, -1})},
      {"slots past the end", kMark + words({3, 3, 2, 1, 1})},
      {"text offset past the end", kMark + words({3, 10, 1, 5, 99})},
      {"negative text offset", kMark + words({3, 10, 1, 5, -4})},
      {"text without its zero", kMark + words({3, 10, 1, 5, 24}) + 字节集{'a', 'b'}},
      {"byte set longer than the data", kMark + words({3, 11, 1, 5, 24}) + words({1, 9}) + 字节集{1, 2}},
      {"byte set with a negative length", kMark + words({3, 11, 1, 5, 24}) + words({1, -1})},
      {"byte set head cut off", kMark + words({3, 11, 1, 5, 24}) + words({1})},
  };
  for (const auto& c : cases) {
    哈希表类 table;
    ASSERT_TRUE(table.创建(哈希表类::整数型, 哈希表类::整数型));
    table.置值(1, 1);
    EXPECT_FALSE(table.载入字节集(c.bytes)) << c.why;
    EXPECT_EQ(table.取值(1), 键值(1)) << c.why;  // the old table stays
  }
}

TEST(HashTable, CopiesShareOneTable) {
  auto first = std::make_unique<哈希表类>();
  ASSERT_TRUE(first->创建(哈希表类::整数型, 哈希表类::整数型));
  first->置值(1, 2);
  哈希表类 copy = *first;
  EXPECT_EQ(copy.查询接口().first, first->查询接口().first);
  copy.置值(3, 4);
  EXPECT_EQ(first->取值(3), 键值(4));
  // Destroying the first object drops only its own reference, so the copy still reads the shared
  // table.
  first.reset();
  EXPECT_EQ(copy.取值(1), 键值(2));
  EXPECT_EQ(copy.增加引用(), 2);  // the copy's own reference and this one
  EXPECT_EQ(copy.释放引用(), 1);
  EXPECT_EQ(copy.释放引用(), 0);  // the last reference frees the table
  EXPECT_FALSE(copy.查询接口().second);
  EXPECT_EQ(copy.取数量(), 0);
}

// Counts run as follows: two objects make 2, 增加引用 makes 3, 释放 on one object leaves 2, and 释放引用
// leaves 1. Creating again gives up only the caller's share, so the other object keeps the old
// table and its entry.
TEST(HashTable, ReleaseAndRecreate) {
  哈希表类 a;
  ASSERT_TRUE(a.创建(哈希表类::整数型, 哈希表类::整数型));
  哈希表类 b = a;
  EXPECT_EQ(a.增加引用(), 3);
  b.释放();
  EXPECT_EQ(b.取数量(), 0);
  EXPECT_EQ(a.释放引用(), 1);  // gives back the one it took
  a.置值(1, 1);
  b = a;
  ASSERT_TRUE(a.创建(哈希表类::整数型, 哈希表类::整数型));  // a moves to a new table
  EXPECT_EQ(a.取数量(), 0);
  EXPECT_EQ(b.取数量(), 1);
  EXPECT_EQ(b.增加引用(), 2);
  EXPECT_EQ(b.释放引用(), 1);
}

// Copying, moving and destroying change the shared count from four threads at once. A lost update
// would leave the final count wrong or free the table early.
TEST(HashTable, CopiesMayBeDroppedOnManyThreads) {
  哈希表类 table;
  ASSERT_TRUE(table.创建(哈希表类::整数型, 哈希表类::整数型));
  std::vector<std::thread> pool;
  for (int t = 0; t < 4; ++t) {
    pool.emplace_back([copy = table]() mutable {
      for (int i = 0; i < 10'000; ++i) {
        哈希表类 more = copy;
        哈希表类 moved = std::move(more);
      }
    });
  }
  for (auto& t : pool) t.join();
  // After the joins only this object's reference is left, so taking one more must give 2.
  EXPECT_EQ(table.增加引用(), 2);
  EXPECT_EQ(table.释放引用(), 1);
}

}  // namespace
