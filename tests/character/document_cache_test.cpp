// The document cache as the game sees it, against the test Memcached: a held character's
// eight documents are served from memory and written behind in order, the other keys go
// to Memcached, and what the writer still holds is what readers of a key get.
#include "character/document_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>

#include "core/text.h"
#include "support/services.h"
#include "support/system_log.h"
#include "support/wait_limits.h"

namespace {

using namespace std::chrono_literals;
using character::DocumentCache;
using character::LoadedDocument;

class DocumentCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    auto s = test_support::services();
    if (!s) GTEST_SKIP() << "Memcached not configured";
    port_ = s->cache_port;
    ASSERT_TRUE(cache_.open("127.0.0.1", port_));
    ASSERT_TRUE(memcached_.open("127.0.0.1", port_));
    clear();
  }
  void TearDown() override {
    if (port_.empty()) return;
    cache_.open("127.0.0.1", port_);
    EXPECT_TRUE(cache_.wait_written(test_support::kWaitLimit));
    clear();
  }
  void clear() {
    for (std::string_view suffix : character::kDocumentSuffixes) memcached_.remove(key(suffix));
    memcached_.remove(std::to_string(kId) + "对话");
  }
  static std::string key(std::string_view suffix) { return std::to_string(kId) + std::string(suffix); }

  // Holds the character with the given 角色 text; the stores empty. from_cache: the texts
  // are what Memcached holds already.
  bool hold(const std::string& role, bool from_cache) {
    std::array<LoadedDocument, 8> documents;
    documents[0] = {role, from_cache};
    for (std::size_t kind = 1; kind < 8; ++kind) documents[kind] = {"{}", from_cache};
    return cache_.hold(kId, documents);
  }

  // Negative ids never meet a real character.
  static inline const int kId = -1'700'000'000 - static_cast<int>(getpid() % 100000);
  std::string port_;
  DocumentCache cache_;
  core::CacheClient memcached_;  // the cache as the tools see it
};

TEST(DocumentKey, OnlyTheEightDocumentsOfAnIdAsWrittenAreDocumentKeys) {
  struct Case {
    const char* key;
    std::optional<std::pair<int, std::size_t>> parsed;
  };
  const Case cases[] = {
      {"12角色", std::pair{12, 0}},    {"-5hy", std::pair{-5, 7}},  {"0邮件", std::pair{0, 6}},
      {"2147483647背包", std::pair{2147483647, 2}},
      {"007角色", std::nullopt},       {"-0角色", std::nullopt},    {"+5角色", std::nullopt},
      {"2147483648角色", std::nullopt}, {"12对话", std::nullopt},   {"12角色x", std::nullopt},
      {"角色", std::nullopt},          {"在线", std::nullopt},      {"900000账号", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto k = DocumentCache::document_key(c.key);
    ASSERT_EQ(k.has_value(), c.parsed.has_value());
    if (k) {
      EXPECT_EQ(std::pair(k->character_id, k->kind), *c.parsed);
    }
  }
}

// Held: reads come from memory (the same snapshot each time, no parse), whatever
// Memcached holds; writes are seen at once and reach Memcached behind, as GBK. Other keys
// of the same id go to Memcached as they are asked.
TEST_F(DocumentCacheTest, HeldDocumentsAreServedFromMemoryAndWrittenBehind) {
  ASSERT_TRUE(memcached_.set(key("角色"), R"({"ID":1,"等级":3})"));
  ASSERT_TRUE(hold(R"({"ID":1,"等级":3})", true));
  EXPECT_TRUE(cache_.held(kId));
  ASSERT_TRUE(memcached_.set(key("角色"), R"({"ID":1,"等级":99})"));  // behind the server's back
  const character::DocumentRead first = cache_.read_document(key("角色"));
  const character::DocumentRead again = cache_.read_document(key("角色"));
  ASSERT_TRUE(first.found());
  EXPECT_EQ(first.document.get(), again.document.get());
  EXPECT_EQ(first.document->integer("等级"), 3);
  EXPECT_EQ(cache_.get(key("角色")), R"({"ID":1,"等级":3})");
  EXPECT_EQ(cache_.get(key("宠物")), "{}");

  core::JsonTable changed = *first.document;
  changed.set_text("称谓", "小龙");
  ASSERT_TRUE(cache_.replace_document(key("角色"), std::move(changed)).stored());
  EXPECT_EQ(cache_.read_document(key("角色")).document->text("称谓"), "小龙");
  EXPECT_NE(cache_.read_document(key("角色")).version, first.version);
  ASSERT_TRUE(cache_.wait_written(test_support::kWaitLimit));
  EXPECT_EQ(test_support::raw_cache_get(port_, core::utf8_to_gbk(key("角色"))),
            core::utf8_to_gbk(R"({"ID":1,"等级":3,"称谓":"小龙"})"));
  // Texts written as texts are kept as they are written.
  ASSERT_TRUE(cache_.set(key("任务"), R"({ "a" : 1 })"));
  EXPECT_EQ(cache_.get(key("任务")), R"({ "a" : 1 })");
  EXPECT_EQ(cache_.read_document(key("任务")).document->integer("a"), 1);

  ASSERT_TRUE(cache_.set(std::to_string(kId) + "对话", "x"));
  EXPECT_EQ(memcached_.get(std::to_string(kId) + "对话"), "x");
  EXPECT_EQ(cache_.stats().characters, 1u);
  cache_.release(kId);
  EXPECT_FALSE(cache_.held(kId));
}

// A character put back from the snapshots read earlier gets them as they were, shared and
// not copied, even after a write replaced one of them; putting back writes nothing.
TEST_F(DocumentCacheTest, HoldSnapshotsPutsBackWhatWasRead) {
  ASSERT_TRUE(hold(R"({"ID":1,"等级":3})", true));
  std::array<std::shared_ptr<const core::JsonTable>, 8> snapshots;
  for (std::size_t kind = 0; kind < 8; ++kind) {
    snapshots[kind] = cache_.read_document(key(character::kDocumentSuffixes[kind])).document;
  }
  core::JsonTable changed = *snapshots[0];
  changed.set_int("等级", 4);
  ASSERT_TRUE(cache_.replace_document(key("角色"), changed).stored());
  ASSERT_TRUE(cache_.wait_written(test_support::kWaitLimit));
  const std::uint64_t written = cache_.stats().writer.writes;

  cache_.release(kId);
  ASSERT_TRUE(cache_.hold_snapshots(kId, snapshots));
  const character::DocumentRead role = cache_.read_document(key("角色"));
  EXPECT_EQ(role.document.get(), snapshots[0].get());
  EXPECT_EQ(role.document->integer("等级"), 3);
  ASSERT_TRUE(cache_.wait_written(test_support::kWaitLimit));
  EXPECT_EQ(cache_.stats().writer.writes, written);

  // A document without a snapshot is absent, as after a load that found none.
  cache_.release(kId);
  snapshots[2] = nullptr;
  EXPECT_FALSE(cache_.hold_snapshots(kId, snapshots));
  EXPECT_TRUE(cache_.read_document(key("背包")).absent());
  EXPECT_EQ(cache_.read_document(key("角色")).document.get(), snapshots[0].get());
}

// What a load read from the database is written to Memcached; what it found there is not
// written again. A write made to the character's keys during its load (which went to
// Memcached) wins over the older text the load read; a removal gives way to the
// database's text.
TEST_F(DocumentCacheTest, HoldKeepsWritesMadeDuringTheLoad) {
  cache_.begin_load(kId);
  ASSERT_TRUE(cache_.set(key("角色"), R"({"ID":1,"等级":8})"));
  ASSERT_TRUE(memcached_.set(key("背包"), R"({"41":{}})"));
  EXPECT_TRUE(cache_.remove(key("背包")));
  std::array<LoadedDocument, 8> documents;
  documents[0] = {R"({"ID":1,"等级":2})", true};     // read before the write above
  documents[2] = {R"({"42":{}})", false};           // from the row
  for (std::size_t kind : {1, 3, 4, 5, 6, 7}) documents[kind] = {"{}", false};
  ASSERT_TRUE(cache_.hold(kId, documents));
  cache_.end_load(kId);
  EXPECT_EQ(cache_.read_document(key("角色")).document->integer("等级"), 8);
  EXPECT_EQ(cache_.get(key("背包")), R"({"42":{}})");
  ASSERT_TRUE(cache_.wait_written(test_support::kWaitLimit));
  EXPECT_EQ(memcached_.get(key("背包")), R"({"42":{}})");
  EXPECT_EQ(memcached_.get(key("邮件")), "{}");
  cache_.release(kId);
}

// The logout's removal: by version while held (a write in between keeps the key), by
// text once the character is let go.
TEST_F(DocumentCacheTest, RemoveIfUnchangedComparesWhatWasRead) {
  ASSERT_TRUE(hold(R"({"ID":1})", false));
  const character::DocumentRead read = cache_.read_document(key("宠物"));
  EXPECT_EQ(cache_.remove_if_unchanged(key("宠物"), read.version, "{}"), DocumentCache::RemoveResult::removed);
  EXPECT_EQ(cache_.remove_if_unchanged(key("宠物"), read.version, "{}"), DocumentCache::RemoveResult::absent);
  const character::DocumentRead bag = cache_.read_document(key("背包"));
  ASSERT_TRUE(cache_.set(key("背包"), R"({"41":{}})"));
  EXPECT_EQ(cache_.remove_if_unchanged(key("背包"), bag.version, "{}"), DocumentCache::RemoveResult::changed);
  cache_.release(kId);
  ASSERT_TRUE(cache_.wait_written(test_support::kWaitLimit));
  EXPECT_FALSE(memcached_.exists(key("宠物")));
  EXPECT_EQ(cache_.remove_if_unchanged(key("背包"), std::nullopt, "{}"), DocumentCache::RemoveResult::changed);
  EXPECT_EQ(cache_.remove_if_unchanged(key("背包"), std::nullopt, R"({"41":{}})"),
            DocumentCache::RemoveResult::removed);
  EXPECT_FALSE(memcached_.exists(key("背包")));
}

// A character let go while its writes wait (Memcached does not answer): its keys read as
// the queue will leave them, later writes queue behind, and Memcached ends as the last.
TEST_F(DocumentCacheTest, KeysOfACharacterLetGoReadAsTheirQueuedWrites) {
  ASSERT_TRUE(hold(R"({"ID":1})", false));
  ASSERT_TRUE(cache_.open("127.0.0.1", test_support::closed_port()));
  ASSERT_TRUE(cache_.set(key("任务"), R"({"t":{}})"));
  ASSERT_TRUE(cache_.remove(key("宠物")));
  cache_.release(kId);
  EXPECT_EQ(cache_.get(key("任务")), R"({"t":{}})");
  EXPECT_FALSE(cache_.exists(key("宠物")));
  EXPECT_TRUE(cache_.add(key("宠物"), R"({"1":{}})").stored());
  EXPECT_TRUE(cache_.add(key("任务"), "{}").not_stored());
  EXPECT_TRUE(cache_.replace(key("技能"), R"({"9":{}})").stored());
  EXPECT_EQ(cache_.unwritten(), std::vector<std::int32_t>{kId});
  EXPECT_FALSE(cache_.wait_written(200ms));
  EXPECT_NE(cache_.unwritten_reason(kId).find("缓存写入失败"), std::string::npos);

  ASSERT_TRUE(cache_.open("127.0.0.1", port_));
  ASSERT_TRUE(cache_.wait_written(test_support::kWaitLimit));
  EXPECT_EQ(memcached_.get(key("任务")), R"({"t":{}})");
  EXPECT_EQ(memcached_.get(key("宠物")), R"({"1":{}})");
  EXPECT_EQ(memcached_.get(key("技能")), R"({"9":{}})");
  EXPECT_TRUE(cache_.unwritten().empty());
}

// A document Memcached could never take (past its item limit) is refused as Memcached
// would refuse it: the caller is told, the held one stays, a line is logged.
TEST_F(DocumentCacheTest, ADocumentPastTheItemLimitIsRefused) {
  ASSERT_TRUE(hold(R"({"ID":1})", false));
  core::JsonTable big;
  big.set_text("a", std::string(core::CacheWriter::kItemLimit, 'x'));
  const std::size_t lines = test_support::system_log_count("缓存写入失败:" + key("背包") + " 超过");
  const core::CacheWrite refused = cache_.set_document(key("背包"), big);
  EXPECT_TRUE(refused.failed());
  EXPECT_TRUE(refused.too_large);
  EXPECT_EQ(cache_.get(key("背包")), "{}");
  EXPECT_EQ(test_support::system_log_count("缓存写入失败:" + key("背包") + " 超过"), lines + 1);
  cache_.release(kId);
}

// Holding off: nothing is held, every key goes to Memcached.
TEST_F(DocumentCacheTest, WithHoldingOffEveryReadGoesToMemcached) {
  cache_.set_holding(false);
  EXPECT_FALSE(hold(R"({"ID":1})", false));
  EXPECT_FALSE(cache_.held(kId));
  ASSERT_TRUE(memcached_.set(key("角色"), R"({"ID":1,"等级":5})"));
  EXPECT_EQ(cache_.read_document(key("角色")).document->integer("等级"), 5);
  ASSERT_TRUE(cache_.set_document(key("角色"), core::JsonTable::from_text(R"({"ID":1,"等级":6})")));
  EXPECT_EQ(memcached_.get(key("角色")), R"({"ID":1,"等级":6})");
}

}  // namespace
