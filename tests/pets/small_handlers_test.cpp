// Renaming a pet (2050), switching (D0FA) and taking out (F908 5) its heavenly books,
// taking out a demon stone (F908 4), viewing another player's pet (F908 34) and the
// valuables' destruction (8094), over a real session.
#include "pets/care/small_handlers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "pet_fixture.h"
#include "support/stalled_cache.h"

namespace {

// Player 0 is online through client_ in these tests. A case lays the documents in the cache, sends
// a request as hex, then compares the replies in words and the cached documents afterwards.
class PetHandlers : public pets_test::PetTest {
 protected:
  void SetUp() override {
    PetTest::SetUp();
    // A fatal failure or skip in the base SetUp only returns from that function, so it has to be
    // checked here before the tables and the client are set up.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : kTables) ASSERT_TRUE(test_support::load_sample_table(table)) << table;
    client_ = &online(id(0));
    at(2026, 3, 1, 12, 0, 0);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after SetUp stopped early, so this can name a table that was
    // not loaded.
    for (const char* table : kTables) test_support::unload_table(table);
    PetTest::TearDown();
  }
  // The save writes rows to 数据, which outlive the cached documents; those in the tests' ID range
  // are removed here.
  void clear() override {
    PetTest::clear();
    sql_->exec("DELETE FROM `数据` WHERE " + id_range_sql());
  }

  // The order of arrival is kept, so comparing with a list checks the order of the replies as well
  // as their content.
  std::vector<std::string> sent(const std::string& request) { return pet_packets(replies(*client_, request)); }
  // Pet 7 at position 1 with the members given.
  void pet(const std::string& members) {
    // This replaces the player's whole pet document, so nothing carries over from an earlier case.
    // The members are raw JSON without a leading comma.
    cache(id(0), "宠物", R"({"7":{"ID":7,"原名":"青蛙","名字":"小蛙","位置":1)" +
                             (members.empty() ? "" : "," + members) + "}}");
  }
  配置表 pet_now() { return cached(id(0), "宠物").object("7"); }

  static constexpr const char* kTables[] = {"道具配置", "叠加配置"};
  test_support::ProtocolClient* client_ = nullptr;
};

// A refused name gets one message and leaves 小蛙 in place, while a position without a pet gets no
// answer at all. An accepted name, even the empty one, brings the pet's refresh packets before the
// success message.
TEST_F(PetHandlers, Renaming) {
  const struct {
    const char* what;
    const char* members;
    int position;
    const char* name;
    std::vector<std::string> replies;
    const char* name_after;
  } cases[] = {
      {"a new name", "", 1, "阿福", {"FFE3 7 mount", "FFE3 7 panel", "FFE7 7", "5001 宠物名字修改成功！"}, "阿福"},
      {"the empty name", "", 1, "", {"FFE3 7 mount", "FFE3 7 panel", "FFE7 7", "5001 宠物名字修改成功！"}, ""},
      {"a fashion colour", R"("变色":3)", 1, "阿福", {"5001 穿戴时装的宠物无法改名！"}, "小蛙"},
      {"mark-up in the name", "", 1, "阿#R福", {"1FE5 角色中包含非法字符"}, "小蛙"},
      {"seven hanzi are 14 bytes", "", 1, "一二三四五六七", {"1FE5 名字长度不符"}, "小蛙"},
      {"no pet at the position", "", 2, "阿福", {}, "小蛙"},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pet(c.members);
    // The position is one byte, built from a single digit, and the name follows it.
    EXPECT_EQ(sent("20 50 0" + std::to_string(c.position) + " " + text8(c.name)), c.replies);
    EXPECT_EQ(pet_now().text("名字"), c.name_after);
    // The size check shows that a request for the empty position 2 did not create an entry.
    EXPECT_EQ(cached(id(0), "宠物").size(), 1u);
  }
}

// 狂暴 has only 灵气, so it also covers a book whose other members are absent.
constexpr const char* kBooks = R"("亲密":30000,"天书":{"破天":{"灵气":50,"限制":0,"不启用":0},"狂暴":{"灵气":9}})";

// The request's last byte is the value stored in 不启用: 01 switches the book off and 00 switches it
// on again.
TEST_F(PetHandlers, SwitchingABook) {
  character(id(0));
  pet(kBooks);
  EXPECT_EQ(sent("D0 FA 01 " + text8("破天") + " 01"), (std::vector<std::string>{"2EF7 7"}));
  EXPECT_EQ(pet_now().integer("//天书.破天.不启用"), 1);
  EXPECT_EQ(sent("D0 FA 01 " + text8("破天") + " 00"), (std::vector<std::string>{"2EF7 7"}));
  EXPECT_EQ(pet_now().integer("//天书.破天.不启用"), 0);
  // A book the pet lacks is not made; a position without a pet changes nothing.
  const std::string before = cached(id(0), "宠物").dump();
  EXPECT_TRUE(sent("D0 FA 01 " + text8("魔引") + " 01").empty());
  EXPECT_TRUE(sent("D0 FA 02 " + text8("破天") + " 01").empty());
  EXPECT_EQ(cached(id(0), "宠物").dump(), before);
}

TEST_F(PetHandlers, TakingOutABook) {
  character(id(0));
  pet(kBooks);
  cache(id(0), "背包", "{}");
  const auto got = sent(f908(5, {"1", "破天"}));
  // The grant's own packets, then the pet's.
  ASSERT_GE(got.size(), 4u);
  // Just the last four packets are compared, since the number of packets from the item grant is
  // not fixed here.
  EXPECT_EQ(std::vector<std::string>(got.end() - 4, got.end()),
            (std::vector<std::string>{"2EF7 7", "FFE3 7 mount", "FFE3 7 panel", "FFE7 7"}));
  // Taking a book out costs 50000 intimacy and may go below zero: 30000 - 50000 = -20000.
  EXPECT_EQ(pet_now().integer("亲密"), -20000);
  EXPECT_FALSE(pet_now().has("//天书.破天"));
  EXPECT_EQ(bag_units(id(0), "破天"), 1);
  // Field 270 of the granted book holds a negative time ten days ahead, 864000 seconds. The
  // comparison is exact, so the handler and this line must read the same second.
  EXPECT_EQ(cached(id(0), "背包").integer("//41.0.270"), -(取时间戳() + 10 * 86400));

  // A full bag keeps the book in the pet, and the intimacy.
  std::string full = "{";
  // Slots 41 to 165, 125 in all, are each taken by another item, leaving no free slot for the
  // book.
  for (int slot = 41; slot <= 165; ++slot) {
    full += (slot == 41 ? "\"" : ",\"") + std::to_string(slot) + R"(":{"0":{"1":"青锋剑","31":1,"203":1,"270":0}})";
  }
  cache(id(0), "背包", full + "}");
  EXPECT_EQ(sent(f908(5, {"1", "狂暴"})), (std::vector<std::string>{"1FE5 背包不足"}));
  // Still the value left by the first book: the check for room has to come before the cost and the
  // removal, or a full bag would lose the player both.
  EXPECT_EQ(pet_now().integer("亲密"), -20000);
  EXPECT_TRUE(pet_now().has("//天书.狂暴"));
  // A book the pet lacks: nothing.
  cache(id(0), "背包", "{}");
  EXPECT_TRUE(sent(f908(5, {"1", "魔引"})).empty());
  EXPECT_TRUE(sent(f908(5, {"3", "狂暴"})).empty());
}

// The value is what the stone adds to the pet's total for its attribute; in these cases attribute
// 8 goes with 妖石防御, 7 with 妖石气血 and 10 with 妖石法伤.
std::string stone(const char* name, int level, int value, int attribute) {
  return std::string(R"({"名字":")") + name + R"(","等级":)" + std::to_string(level) + R"(,"灵气":6000,"属性值":)" +
         std::to_string(value) + R"(,"属性ID":)" + std::to_string(attribute) + "}";
}

// Removal takes the stone's value off the matching total: 妖石防御 40 - 26 = 14, while the other two
// totals equal their stone's value and fall to 0.
TEST_F(PetHandlers, TakingOutAStone) {
  const std::string three = R"("妖石防御":40,"妖石气血":90,"妖石法伤":9,"妖石":{"12":)" + stone("风寂云清", 2, 26, 8) +
                            R"(,"13":)" + stone("凝香幻彩", 1, 90, 7) + R"(,"14":)" + stone("雷极弧光", 1, 9, 10) +
                            "}";
  const struct {
    const char* what;
    std::string members;
    const char* name;
    const char* slots;  // the names left in 12, 13, 14 order
    const char* key;
    int key_after;
  } cases[] = {
      {"the first of three", three, "风寂云清", "凝香幻彩 雷极弧光", "妖石防御", 14},
      {"the last of three", three, "雷极弧光", "风寂云清 凝香幻彩", "妖石法伤", 0},
      {"the middle one", three, "凝香幻彩", "风寂云清 雷极弧光", "妖石气血", 0},
      {"an incomplete stone after it is dropped",
       R"("妖石防御":26,"妖石":{"12":)" + stone("风寂云清", 2, 26, 8) + R"(,"13":{"名字":"残石"},"14":)" +
           stone("雷极弧光", 1, 9, 10) + "}",
       "风寂云清", "雷极弧光", "妖石防御", 0},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pet(c.members);
    const auto got = sent(f908(4, {"1", c.name}));
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], "5001 移除妖石成功!");
    EXPECT_EQ(got[1], "FFE3 7 mount") << "every pet is sent again";
    const 配置表 after = pet_now();
    // Empty slots are skipped, so this compares which stones are left and their order, not the
    // slot numbers they ended up in.
    std::string left;
    for (const char* slot : {"12", "13", "14"}) {
      if (!after.has(std::string("//妖石.") + slot)) continue;
      left += (left.empty() ? "" : " ") + after.text(std::string("//妖石.") + slot + ".名字");
    }
    EXPECT_EQ(left, c.slots);
    EXPECT_EQ(after.integer(c.key), c.key_after);
    settle();
  }
}

// The removal reaches the 数据 row through the character's save, not at the next period.
TEST_F(PetHandlers, ATakenOutStoneIsGoneFromTheDatabase) {
  stored_row(id(0));
  // The row starts with an empty pet document, so whatever is found in it later was written by the
  // save.
  ASSERT_TRUE(sql_->exec("INSERT INTO `数据` (id, `宠物json`) VALUES (" + std::to_string(id(0)) + ", '{}')"))
      << sql_->error();
  character(id(0));
  for (const char* suffix : {"任务", "技能", "邮件", "守护", "hy", "背包"}) cache(id(0), suffix, "{}");
  pet(R"("妖石防御":26,"妖石":{"12":)" + stone("风寂云清", 2, 26, 8) + "}");
  const std::vector<std::string> got = sent(f908(4, {"1", "风寂云清"}));
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "5001 移除妖石成功!");
  // The reply comes before the save has finished; without this wait the query could still read the
  // empty document.
  settle();
  const auto rows = sql_->query("SELECT `宠物json` FROM `数据` WHERE id = " + std::to_string(id(0)));
  ASSERT_EQ(rows.size(), 1u);
  const 配置表 stored = 配置表::from_text(rows[0][0]);
  // The name proves that the pet was saved. Without it, the check for the missing stone would also
  // pass on the untouched row.
  EXPECT_EQ(stored.text("//7.名字"), "小蛙");
  EXPECT_FALSE(stored.has("//7.妖石.12"));
  EXPECT_EQ(stored.integer("//7.妖石防御"), 0);
}

// In each of these cases the pet document must come out unchanged. An empty 原名 makes the pet
// unreadable and is the one case that is answered; the third case's stone has no 等级 member at all.
TEST_F(PetHandlers, AStoneThatCannotComeOut) {
  const std::string one = R"("妖石":{"12":)" + stone("风寂云清", 2, 26, 8) + "}";
  const struct {
    const char* what;
    std::string pets;
    const char* position;
    const char* name;
    std::vector<std::string> replies;
  } cases[] = {
      {"an unreadable pet", R"({"7":{"ID":7,"原名":"","位置":1,)" + one + "}}", "1", "风寂云清",
       {"1FE5 读入宠物信息失败!请联系gm!"}},
      {"no stone of that name", R"({"7":{"ID":7,"原名":"青蛙","位置":1,)" + one + "}}", "1", "炫影霜星", {}},
      {"a stone of level 0", R"({"7":{"ID":7,"原名":"青蛙","位置":1,"妖石":{"12":{"名字":"风寂云清"}}}})", "1",
       "风寂云清", {}},
      {"no pet at the position", R"({"7":{"ID":7,"原名":"青蛙","位置":1,)" + one + "}}", "2", "风寂云清", {}},
  };
  character(id(0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache(id(0), "宠物", c.pets);
    EXPECT_EQ(sent(f908(4, {c.position, c.name})), c.replies);
    // The expected text is parsed and dumped again, so differences in formatting do not count.
    EXPECT_EQ(cached(id(0), "宠物").dump(), 配置表::from_text(c.pets).dump());
  }
}

TEST_F(PetHandlers, ViewingAPet) {
  character(id(0));
  pet("");
  const std::string self = 整数到十六进制文本(id(0));
  // The argument is the pet's ID, a colon and the owner's ID in hexadecimal.
  const auto found = replies(*client_, f908(34, {"7:" + self}));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(payload(found[0]).substr(0, 5), "90 17");
  // Lower-case digits read alike.
  std::string lower = self;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(replies(*client_, f908(34, {"7:" + lower})).size(), 1u);
  EXPECT_EQ(sent(f908(34, {"7:" + 整数到十六进制文本(id(1))})), (std::vector<std::string>{"1FE5 该宠物主人不在线!"}));
  // A pet that the online owner does not have gets the same answer as an owner who is offline; an
  // argument without a colon gets none.
  EXPECT_EQ(sent(f908(34, {"8:" + self})), (std::vector<std::string>{"1FE5 该宠物主人不在线!"}));
  EXPECT_TRUE(sent(f908(34, {"7"})).empty());
}

// An owner out of the game has the pets only in the cache, which the worker pool asks:
// with the cache stalled the viewer waits for its answer and nobody else does.
TEST_F(PetHandlers, ViewingThePetOfAnOwnerOutOfTheGameHoldsNobodyElse) {
  using namespace std::chrono_literals;
  character(id(0));
  // Player 1 is given a pet document but is not brought online, so the view has to fetch it from
  // the cache.
  cache(id(1), "宠物", R"({"7":{"ID":7,"原名":"青蛙","名字":"小蛙","位置":1}})");
  // This player comes online before the stall, so that only the view runs into it.
  test_support::ProtocolClient& other = online(id(2));
  test_support::StalledDocumentCache memcached(settings_.cache_port);
  ASSERT_TRUE(memcached.ok());
  memcached.stall();

  // The cache client gives up on its own after five seconds: once the view waits on a
  // worker, the limit stays well below that, and the viewer, still unanswered after the
  // reply, shows that the reply did not come behind the view.
  ASSERT_TRUE(client_->send_packet_hex(f908(34, {"7:" + 整数到十六进制文本(id(1))})));
  // A busy worker shows that the view has reached the pool; asking for the time any earlier could
  // pass before the view had started.
  ASSERT_TRUE(test_support::eventually([] { return core::线程池().取忙碌线程数() > 0; }))
      << "the view never reached a worker";
  ASSERT_TRUE(other.send_packet_hex("A0 30"));
  const auto time = other.read_packet();
  ASSERT_TRUE(time.has_value()) << "another player waited on the cache";
  EXPECT_EQ(net_test::command_code(*time), 0xA031);
  EXPECT_TRUE(client_->arrived().empty()) << "the viewer was answered before the cache";

  memcached.resume();
  // The view was requested first, so its answer is the first packet read here, ahead of anything
  // B1 02 brings.
  const auto viewed = replies(*client_, "B1 02");
  ASSERT_FALSE(viewed.empty());
  EXPECT_EQ(payload(viewed[0]).substr(0, 5), "90 17");
}

// The fighting pet and the ridden mount stay; an assisting pet, or the fighting ghost
// pet, is destroyed and its duty cleared.
TEST_F(PetHandlers, DestroyingAPetOrAnItem) {
  const std::string pets =
      R"({"5":{"ID":5,"原名":"青蛙","位置":1},"6":{"ID":6,"原名":"青蛙","位置":2},"7":{"ID":7,"原名":"青蛙","位置":3},)"
      R"("8":{"ID":8,"原名":"青蛙","位置":4},"10":{"ID":10,"原名":"幽影","位置":5,"类型":6}})";
  // The part of the answer shared by all destroyed pets; destroying() puts the 2FED with the pet's
  // ID in front.
  const std::vector<std::string> destroyed = {"1FE5 成功销毁宠物", "23A9", "23A9", "8093"};
  const auto destroying = [&](int pet) {
    std::vector<std::string> replies{"2FED " + std::to_string(pet)};
    replies.insert(replies.end(), destroyed.begin(), destroyed.end());
    return replies;
  };
  const struct {
    const char* what;
    // After 80 94 comes the kind, 1 for a pet and 2 for a bag item, then four bytes with the pet's
    // ID or the slot: 0A is pet 10, 29 is slot 41 and 2B is the empty slot 43.
    const char* request;
    std::vector<std::string> replies;
    int pet_gone;
    // The default stands for duties left as they were, so only the cases that clear one spell it
    // out.
    const char* duties = "5 7 6 10";  // 参战, 掠阵, 乘骑, 鬼宠参战 afterwards
  } cases[] = {
      {"the fighting pet", "80 94 01 00 00 00 05", {}, 0},
      {"the ridden mount", "80 94 01 00 00 00 06", {}, 0},
      {"a pet of no one's", "80 94 01 00 00 00 09", {}, 0},
      {"a pet without a duty", "80 94 01 00 00 00 08", destroying(8), 8},
      {"the assisting pet", "80 94 01 00 00 00 07", destroying(7), 7, "5 0 6 10"},
      {"the fighting ghost pet", "80 94 01 00 00 00 0A", destroying(10), 10, "5 7 6 0"},
      {"a slot below 10", "80 94 02 00 00 00 09", {}, 0},
      {"an empty slot", "80 94 02 00 00 00 2B", {}, 0},
      {"an item of the bag", "80 94 02 00 00 00 29", {"FFF5", "1FE5 成功销毁道具", "8093"}, 0},
      {"another kind", "80 94 03 00 00 00 07", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The duties are laid again for each case, because an earlier one may have cleared one of
    // them.
    character(id(0), R"("参战":5,"乘骑":6,"掠阵":7,"鬼宠参战":10)");
    cache(id(0), "宠物", pets);
    // A worn item in 9; 42 stays on the valuables list.
    cache(id(0), "背包",
          R"({"9":{"0":{"1":"青锋剑","31":1,"203":1}},"41":{"0":{"1":"青锋剑","31":1,"203":1}},)"
          R"("42":{"0":{"1":"布衣","31":1,"202":3,"203":1}}})");
    // The raw packets are kept because the words for both 23 A9 packets are the same; only their
    // bytes tell which dialog each one names.
    const auto got = replies(*client_, c.request);
    EXPECT_EQ(pet_packets(got), c.replies);
    EXPECT_EQ(cached(id(0), "宠物").size(), c.pet_gone != 0 ? 4u : 5u);
    EXPECT_EQ(duties(), c.duties);
    if (c.pet_gone != 0) {
      EXPECT_FALSE(cached(id(0), "宠物").has(std::to_string(c.pet_gone)));
      ASSERT_GE(got.size(), 4u);
      EXPECT_EQ(payload(got[2]), "23 A9 00 62 " + text8("ItemDelDlg"));
      EXPECT_EQ(payload(got[3]), "23 A9 00 62 " + text8("SubmitPetDlg"));
    }
    // The case is recognised by its label, so rewording "an item of the bag" in the table means
    // changing it here too. In the other cases slot 41 must keep its item.
    EXPECT_EQ(cached(id(0), "背包").has("41"), std::string(c.what) != "an item of the bag");
    EXPECT_TRUE(cached(id(0), "背包").has("9"));
  }
}

}  // namespace
