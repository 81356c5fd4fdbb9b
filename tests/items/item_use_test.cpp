// Using an item (202C) over the real socket: a client in the game sends the request and
// reads what it caused, the test reads the bag, character, task and skill documents the
// handler left in Memcached.
#include "items/item_use.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "item_use_fixture.h"
#include "items/item_use_effects.h"

namespace {

using namespace items_test;

// 4 base fields: the bag would refuse the stack back.
std::string thin_stack(const std::string& name, int amount) {
  // The stack lies under "0" inside its slot, with the name in field 1 and the amount in field
  // 203; that is why the tests read an amount as //41.0.203.
  return R"({"0":{"1":")" + name + R"(","203":)" + std::to_string(amount) + R"(,"270":0,"31":0}})";
}

// Requests that must end without a word. The slot rows sit just outside both ends of the bag, 40
// and 166, and asking 7 of 5 is refused instead of being cut down to 5. The bag is compared as
// whole text, so a stack that was taken out and not put back would show.
TEST_F(ItemUse, SilentEndsSendNothingAndKeepTheBag) {
  const struct {
    const char* what;
    std::string bag;
    int slot;
    int amount;
  } cases[] = {
      {"amount 0", bag_of(slot(41, stack_json("如意刷道令", 5))), 41, 0},
      {"slot 40 is worn equipment", bag_of(slot(40, stack_json("如意刷道令", 5))), 40, 1},
      {"slot 166 is past the bag", bag_of(slot(166, stack_json("如意刷道令", 5))), 166, 1},
      {"7 of a stack of 5", bag_of(slot(41, stack_json("如意刷道令", 5))), 41, 7},
      {"an empty slot", bag_of(slot(42, stack_json("如意刷道令", 5))), 41, 1},
      {"a name no row knows", bag_of(slot(41, stack_json("回春散", 5))), 41, 1},
      {"an equipment box, no equipment of its level in the table", bag_of(slot(41, stack_json("完美装备盒子", 5))), 41,
       1},
      {"a stack the bag would not store back", bag_of(slot(41, thin_stack("如意刷道令", 5))), 41, 1},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache(p.id, "背包", c.bag);
    const std::string before = bag_text(p);
    // An empty command list is a firm result here, not a timeout: the marker reply arrived and
    // nothing came before it.
    EXPECT_EQ(commands_of(use(p, c.slot, c.amount)), "");
    EXPECT_EQ(bag_text(p), before);
  }
}

// These rows answer with a hint or open a window on the client and spend nothing, even though two
// units of three are asked.
TEST_F(ItemUse, TipAndWindowRowsKeepTheItem) {
  const struct {
    const char* name;
    std::string tip;    // a 1F E5 tip, or
    std::string reply;  // the payload after the frame
  } cases[] = {
      {"藏宝箱", "#Y请使用钥匙打开宝箱哦，奖励取决于钥匙类型", ""},
      {"精怪诱饵", "请到#R东海渔村#n(#Y玉真子#n)处使用", ""},
      {"喇叭", "", "23 A9 00 61 0C 48 6F 72 6E 44 6C 67 3D C0 AE B0 C8"},
      // A pet chest: the claim window 4E 25, "#I宠物|九尾狐(神兽)$1#I".
      {"九尾狐宝箱", "", "23 A9 4E 25 17 23 49 B3 E8 CE EF 7C BE C5 CE B2 BA FC 28 C9 F1 CA DE 29 24 31 23 49"},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cache(p.id, "背包", bag_of(slot(41, stack_json(c.name, 3))));
    const std::string before = bag_text(p);
    const auto packets = use(p, 41, 2);
    ASSERT_EQ(packets.size(), 1u) << commands_of(packets);
    // Just one of tip and reply is filled per row, and an empty tip means that the raw payload is
    // compared.
    if (c.tip.empty()) {
      EXPECT_EQ(payload(packets[0]), c.reply);
    } else {
      EXPECT_EQ(command_code(packets[0]), 0x1FE5);
      EXPECT_EQ(tip_text(packets[0]), c.tip);
    }
    EXPECT_EQ(bag_text(p), before);
  }
}

// The firework plays its effect (1361) where the player stands and closes the item and
// bag windows; the bag stays as it was.
TEST_F(ItemUse, AFireworkPlaysWhereThePlayerStandsAndStays) {
  const Player p = player(0, bag_of(slot(41, stack_json("人气烟花·盛世繁花", 2))));
  // The position has to be set before the request, because the effect packet is expected to carry
  // it.
  logic([&] {
    坐标记录 target;
    客户表().置坐标(p.connection, 坐标记录{30, 40, 0, 5000}, target, false);
  });
  const std::string before = bag_text(p);
  const auto packets = use(p, 41, 1);
  ASSERT_EQ(packets.size(), 3u) << commands_of(packets);
  // The player's id as four bytes, high byte first, the form in which it appears in the effect
  // packet.
  char id[16];
  std::snprintf(id, sizeof id, "%02X %02X %02X %02X", p.id >> 24 & 0xFF, p.id >> 16 & 0xFF, p.id >> 8 & 0xFF,
                p.id & 0xFF);
  // After the id come the effect 1361 as 00 00 05 51 and, further on, the position set above: x 30
  // as 00 00 00 1E and y 40 as 00 00 00 28.
  EXPECT_EQ(payload(packets[0]), std::string("B2 5B ") + id +
                                     " 00 00 05 51 00 00 00 00 00 00 00 1E 00 00 00 28 00 00 00 01 00 00 00 00 00 00 00 00");
  // Eleven characters are the first four bytes. They are the same in both window packets, so this
  // line pins the kind of message and leaves its window name open; the next line pins the other
  // message in full.
  EXPECT_EQ(payload(packets[1]).substr(0, 11), "23 A9 00 62");
  EXPECT_EQ(payload(packets[2]), "23 A9 00 62 06 42 61 67 44 6C 67");
  EXPECT_EQ(bag_text(p), before);
}

// The requested amount must fit the stack, as the silent 7 of 5 shows for this same item, but it
// does not set the cost: three asked of five leaves four. The slot update comes before the notice.
TEST_F(ItemUse, AOnceRowSpendsOneUnitAndItsNoticeFollowsTheSlot) {
  const struct {
    const char* what;
    int stack;
    int amount;
    int left;  // 0: the slot is emptied
  } cases[] = {
      {"3 of 5 asked, one spent", 5, 3, 4},
      {"the whole stack asked, one spent", 2, 2, 1},
      {"the last unit empties the slot", 1, 1, 0},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache(p.id, "背包", bag_of(slot(41, stack_json("如意刷道令", c.stack))));
    const auto packets = use(p, 41, c.amount);
    ASSERT_EQ(packets.size(), 2u) << commands_of(packets);
    if (c.left == 0) {
      // The slot number, hex 29 for 41, with nothing behind it tells the client that the slot is
      // now empty.
      EXPECT_EQ(payload(packets[0]), "FF F5 00 01 29 00 00");
      EXPECT_FALSE(bag(p).has("41"));
    } else {
      EXPECT_EQ(command_code(packets[0]), 0xFFF5);
      EXPECT_EQ(slot_of(packets[0]), 41);
      EXPECT_EQ(bag(p).integer("//41.0.203"), c.left);
    }
    EXPECT_EQ(tip_text(packets[1]), "所有玩家都免费开通如意刷道,无需购买道具!");
  }
}

// Four books a day are allowed. A counter of 3 still lets one through and becomes 4; a counter of
// 4 refuses, and then the book, the counter and the experience all stay as they were.
TEST_F(ItemUse, ExperienceBookCountsADayAndSpendsOne) {
  const struct {
    const char* what;
    int used_today;
    int books_left;
    int counter_after;
  } cases[] = {
      {"the first use of the day", 0, 2, 1},
      {"the fourth use", 3, 2, 4},
      {"the fifth is refused", 4, 3, 4},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Field 25: the experience one book gives.
    cache(p.id, "背包", bag_of(slot(41, R"({"0":{"1":"经验心得","203":3,"270":0,"31":0,"306":1,"25":1000}})")));
    // The 道武 counter is already at its limit of 4, so the test also shows that it neither blocks
    // the experience book nor moves with it.
    character(p.id, R"("等级":30,"道武心经用量":4,"经验心经用量":)" + std::to_string(c.used_today));
    const auto packets = use(p, 41, 2);
    EXPECT_EQ(bag(p).integer("//41.0.203"), c.books_left);
    const 配置表 doc = cached(p.id, "角色");
    EXPECT_EQ(doc.integer("经验心经用量"), c.counter_after);
    EXPECT_EQ(doc.integer("道武心经用量"), 4);
    // One book's worth, whatever the amount.
    EXPECT_EQ(doc.integer("经验"), c.counter_after == c.used_today ? 0 : 1000);
    // An unchanged counter marks the refused case, which sends its tip and nothing else; the
    // packet order below applies to granted uses.
    if (c.counter_after == c.used_today) {
      ASSERT_EQ(packets.size(), 1u) << commands_of(packets);
      EXPECT_EQ(tip_text(packets[0]), "你今日使用#R经验心经#n已上限，无法再次使用");
      continue;
    }
    // The slot first, the daily views last.
    ASSERT_GE(packets.size(), 3u) << commands_of(packets);
    EXPECT_EQ(command_code(packets.front()), 0xFFF5);
    // Only the two ends of the sequence are fixed, so the packets between them may vary in number.
    // The size check above keeps this index in range.
    EXPECT_EQ(command_code(packets[packets.size() - 2]), 0x5008);
    EXPECT_EQ(command_code(packets.back()), 0x5005);
  }
}

// 道行 stops at 2,000,000,000 while the statistics take the whole gain: 1,999,999,000 plus 5,000 is
// cut to the cap, yet both statistics fields rise by 5,000. In the last row a value of 1,000 is
// scaled to 500, and there the statistics follow the scaled figure.
TEST_F(ItemUse, DaowuBookSpendsOneAndGrantsIts道行UpToTheCap) {
  const struct {
    const char* what;
    const char* character;
    int value;  // field 62
    int daoxing_after;
    int statistics_after;
  } cases[] = {
      {"level 0, no 道行: the value whole", R"("等级":0,"道行":0)", 1000, 1000, 1000},
      {"up to the cap, the statistics by the full gain", R"("等级":2000,"道行":1999999000)", 5000, 2000000000, 5000},
      {"far above the norm: scaled down", R"("等级":10,"道行":574)", 1000, 574 + 500, 500},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache(p.id, "背包",
          bag_of(slot(41, R"({"0":{"1":"道武心得","203":5,"270":0,"31":0,"306":1,"20":)" + std::to_string(c.value) +
                              R"(,"62":)" + std::to_string(c.value) + "}}")));
    // The leading comma joins this counter to the row's own fields; without it the document would
    // not parse.
    character(p.id, std::string(c.character) + R"(,"道武心经用量":0)");
    const auto packets = use(p, 41, 3);
    EXPECT_EQ(bag(p).integer("//41.0.203"), 4);
    const 配置表 doc = cached(p.id, "角色");
    EXPECT_EQ(doc.integer("道武心经用量"), 1);
    EXPECT_EQ(doc.integer("道行"), c.daoxing_after);
    EXPECT_EQ(doc.integer("统计道天"), c.statistics_after);
    EXPECT_EQ(doc.integer("统计月天"), c.statistics_after);
    // The tip names the gain before the cap, 5,000 in the second row, although just 1,000 of it
    // fitted.
    EXPECT_EQ(tips_of(packets), std::vector<std::string>{"你获得了#R" + std::to_string(c.statistics_after) + "#n天道行"});
  }
}

TEST_F(ItemUse, DaowuGainForAPetGoesToThatPetOnly) {
  const Player p = player(0);
  cache(p.id, "宠物", R"({"1":{"ID":1,"名字":"青岚灵狐","等级":0,"武学":0},"2":{"ID":2,"名字":"白矖","等级":0,"武学":7}})");
  // Called directly instead of through an item, so until_marker() collects the packets in place of
  // use().
  logic([&] { 获得道武心得(p.connection, 300, "宠物", 1); });
  EXPECT_EQ(tips_of(until_marker(p)), std::vector<std::string>{"你的#R青岚灵狐#n获得了#R300点武学"});
  const 配置表 pets = cached(p.id, "宠物");
  EXPECT_EQ(pets.integer("//1.武学"), 300);
  // The second pet starts at 7 rather than 0, so both an added gain and a reset would be noticed.
  EXPECT_EQ(pets.integer("//2.武学"), 7);

  // No such pet, or another target: nothing granted, nothing sent.
  logic([&] {
    获得道武心得(p.connection, 300, "宠物", 9);
    获得道武心得(p.connection, 300, "坐骑", 1);
  });
  EXPECT_EQ(commands_of(until_marker(p)), "");
  // Still 300 from the first call: neither the unknown pet id nor the unknown target fell back to
  // pet 1.
  EXPECT_EQ(cached(p.id, "宠物").integer("//1.武学"), 300);
}

// The pet has to be granted before the pack is paid for. With eight pets carried the grant fails
// and both packs stay; with a free place one pack goes.
TEST_F(ItemUse, ACustomPetPackIsSpentOnlyForItsPet) {
  const Player p = player(0);
  std::string full = "{";
  // Eight pets in places 1 to 8 fill the carrying limit.
  for (int place = 1; place <= 8; ++place) {
    if (place > 1) full += ",";
    full += "\"" + std::to_string(place) + "\":{\"ID\":" + std::to_string(place) + ",\"名字\":\"狐\",\"位置\":" +
            std::to_string(place) + "}";
  }
  full += "}";
  character(p.id);
  // Eight carried: the grant's tip, and the pack stays.
  cache(p.id, "宠物", full);
  cache(p.id, "背包", bag_of(slot(41, stack_json("青岚灵狐礼包", 2))));
  const std::string before = bag_text(p);
  std::string tips;
  // All texts are joined, and a packet that is no tip adds "<not a tip>", so the comparison also
  // fails if anything besides the refusal is sent.
  for (const auto& packet : use(p, 41, 1)) tips += tip_text(packet);
  EXPECT_EQ(tips, "#n宠物携带上限");
  EXPECT_EQ(bag_text(p), before);

  // A free place: the pet of the pack in its "是否秒10" mode (1: every skill aims at ten),
  // then one pack leaves the bag.
  cache(p.id, "宠物", R"({"1":{"ID":1,"名字":"狐","位置":1}})");
  // The slot update FFF5 comes last, after the packets of the new pet, which shows the pack
  // leaving the bag once the grant has worked.
  EXPECT_EQ(commands_of(use(p, 41, 1)), "FFE3 FFE3 A004 5001 FFF5");
  EXPECT_EQ(cached(p.id, "背包").integer("//41.0.203"), 1);
  const 配置表 pets = cached(p.id, "宠物");
  ASSERT_EQ(pets.size(), 2u);
  // The seeded pet is the first member and the new one the second; the size was asserted first so
  // that this index exists.
  const 配置表 fox = pets.object(pets.member_names()[1]);
  EXPECT_EQ(fox.text("原名"), "青岚灵狐");
  // Place 1 is taken by the seeded pet, so the new one gets 2.
  EXPECT_EQ(fox.integer("位置"), 2);
  for (const std::string& skill : fox.object("基础技能").member_names()) {
    // The target is raised to ten while the level stays 0: the pack sets what the skill aims at
    // and does not train it.
    EXPECT_EQ(fox.integer("//基础技能." + skill + ".目标"), 10) << skill;
    EXPECT_EQ(fox.integer("//基础技能." + skill + ".等级"), 0) << skill;
  }
}

// Calls the limit check itself, without a book in the bag. Each kind looks at its own counter
// alone, so 4 on one side does not stop the other, and an allowed call has already counted the use
// when it returns.
TEST_F(ItemUse, DailyLimitCountsTheTwoBooksApart) {
  const Player p = player(0);
  const struct {
    const char* what;
    const char* kind;
    std::string counters;
    bool allowed;
    int experience_after;
    int dao_after;
  } cases[] = {
      {"道行 with the experience book used up", "道行", R"("经验心经用量":4,"道武心经用量":0)", true, 4, 1},
      {"经验 with the 道武 book used up", "经验", R"("经验心经用量":1,"道武心经用量":4)", true, 2, 4},
      {"the fifth 道武 book", "道行", R"("经验心经用量":0,"道武心经用量":4)", false, 0, 4},
      {"another kind", "宠物", R"("经验心经用量":0,"道武心经用量":0)", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    character(p.id, c.counters);
    bool allowed = false;
    logic([&] { allowed = 使用心得(p.connection, c.kind); });
    const auto packets = until_marker(p);
    EXPECT_EQ(allowed, c.allowed);
    const 配置表 doc = cached(p.id, "角色");
    EXPECT_EQ(doc.integer("经验心经用量"), c.experience_after);
    EXPECT_EQ(doc.integer("道武心经用量"), c.dao_after);
    // Two rows are refused, but only the one at its limit is told why; the unknown kind gets false
    // with no packet and no counter changed.
    const bool refused_by_limit = !c.allowed && std::string(c.kind) == "道行";
    ASSERT_EQ(packets.size(), refused_by_limit ? 1u : 0u) << commands_of(packets);
    if (refused_by_limit) {
      EXPECT_EQ(tip_text(packets[0]), "你今日使用#R道武心经#n已上限，无法再次使用");
    }
  }
}

TEST_F(ItemUse, DeathExemptionIsCreatedThenRaised) {
  const Player p = player(0, bag_of(slot(41, stack_json("天神护佑", 3))));
  // An empty task document is enough to start from, but it has to exist: the next test leaves it
  // out and the item is not used.
  cache(p.id, "任务", "{}");
  // The task panel shows the count.
  EXPECT_EQ(commands_of(use(p, 41, 2)), "FFF5 F071");
  配置表 task = cached(p.id, "任务").object("天神庇佑");
  EXPECT_EQ(task.text("名字"), "天神庇佑");
  EXPECT_EQ(task.text("介绍"), "天神庇佑可豁免死亡惩罚的神器道具");
  // Two units were asked, yet one is spent and one exemption given.
  EXPECT_EQ(task.integer("免死次数"), 1);
  EXPECT_EQ(task.text("窗口"), "#Y免死次数：1");

  EXPECT_EQ(commands_of(use(p, 41, 1)), "FFF5 F071");
  // Read again from the cache, since the object held from before the second use does not follow
  // the change.
  task = cached(p.id, "任务").object("天神庇佑");
  EXPECT_EQ(task.integer("免死次数"), 2);
  // The text differs in form as well as number: once the count has been raised, a second #Y stands
  // before it, which the first text lacks.
  EXPECT_EQ(task.text("窗口"), "#Y免死次数：#Y2");
  EXPECT_EQ(bag(p).integer("//41.0.203"), 1);
}

// Without a task document there is nowhere to keep the count, so the use must end silently before
// the last unit is taken.
TEST_F(ItemUse, DeathExemptionWithoutATaskStoreKeepsTheItem) {
  const Player p = player(0, bag_of(slot(41, stack_json("天神护佑", 1))));
  const std::string before = bag_text(p);
  EXPECT_EQ(commands_of(use(p, 41, 1)), "");
  EXPECT_EQ(bag_text(p), before);
}

// The first request empties the slot, so the second must find nothing and end silently. If both
// passed the stack check before either one spent, the count would reach 2 for a single item.
TEST_F(ItemUse, TwoRequestsForTheLastUnitInOneSegmentGiveOneEffect) {
  const Player p = player(0, bag_of(slot(41, stack_json("天神护佑", 1))));
  cache(p.id, "任务", "{}");
  // The ten bytes that payload() skips on received packets, written by hand here; they end in the
  // length, 5, for the command, the slot and the two amount bytes.
  const std::string frame = "4D 5A 00 00 00 00 00 00 00 05 " + request(41, 1);
  // Both frames go out in one send, as separate sends could let the first finish before the second
  // arrives.
  ASSERT_TRUE(p.client->send_raw_hex(frame + " " + frame));
  const auto packets = until_marker(p);
  EXPECT_EQ(commands_of(packets), "FFF5 F071");
  ASSERT_FALSE(packets.empty());
  EXPECT_EQ(payload(packets[0]), "FF F5 00 01 29 00 00");
  EXPECT_EQ(cached(p.id, "任务").integer("//天神庇佑.免死次数"), 1);
}

// The daily limit is 100: a counter of 100 refuses even with a chest in the bag, while 99 passes
// and the missing chest becomes the reason. The bag must be unchanged in each row, keys and chests
// alike.
TEST_F(ItemUse, KeysRefuseWithTheirTipsAndNeverSpendWithoutTheReward) {
  const struct {
    const char* what;
    int opened_today;
    std::string bag;
    std::string tip;  // empty: nothing is sent
  } cases[] = {
      {"100 chests today", 100, bag_of(slot(41, stack_json("金钥匙", 2)) + "," + slot(42, stack_json("藏宝箱", 1))),
       "你今日开启藏宝箱已满#R100次#n，无法开启#R藏宝箱#n"},
      {"no chest", 99, bag_of(slot(41, stack_json("金钥匙", 2))), "你背包没有藏宝箱了！"},
      {"a chest, but the reward is not here yet", 0,
       bag_of(slot(41, stack_json("水晶钥匙", 2)) + "," + slot(42, stack_json("藏宝箱", 1, 1))), ""},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cache(p.id, "背包", c.bag);
    character(p.id, R"("使用钥匙":)" + std::to_string(c.opened_today));
    const std::string before = bag_text(p);
    const auto packets = use(p, 41, 1);
    ASSERT_EQ(packets.size(), c.tip.empty() ? 0u : 1u) << commands_of(packets);
    if (!c.tip.empty()) {
      EXPECT_EQ(tip_text(packets[0]), c.tip);
    }
    EXPECT_EQ(bag_text(p), before);
  }
}

// The unit is found by name, not by the slot in the request: slot 41 is named and keeps its 3,
// while slot 42 drops from 2 to 1. The reward is also for one unit, so 星砂积分袋 gives 1,000 and not
// 3,000.
TEST_F(ItemUse, CustomBoostTakesOneUnitByNameUnboundFirst) {
  const struct {
    const char* what;
    const char* name;
    // The character field that receives the gain; it can bear another name than the boost, as 悟道灵气
    // does for the 阴德 row.
    const char* balance;
    int granted;
  } cases[] = {
      {"阴德", "冥符阴德券", "悟道灵气", 200},
      {"积分", "星砂积分袋", "积分", 1000},
      {"道行, unscaled at level 0", "玄机道行丹", "道行", 300},
      {"转生: one rebirth", "轮回转世丹", "转生", 1},
  };
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The used slot is bound; the unit comes from the unbound stack, whatever the amount.
    cache(p.id, "背包", bag_of(slot(41, stack_json(c.name, 3, 1)) + "," + slot(42, stack_json(c.name, 2))));
    character(p.id);
    const auto packets = use(p, 41, 3);
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(command_code(packets[0]), 0xFFF5);
    EXPECT_EQ(bag(p).integer("//41.0.203"), 3);
    EXPECT_EQ(bag(p).integer("//42.0.203"), 1);
    EXPECT_EQ(cached(p.id, "角色").integer(c.balance), c.granted);
  }
}

TEST_F(ItemUse, BanditTokensSpendOneAndGrant道行DrawnInTheirRange) {
  const struct {
    const char* name;
    int low, high;
  } cases[] = {{"强盗领赏令", 365, 700}, {"强盗领赏令（双倍）", 700, 1400}};
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The draw is not scripted here, so twenty rounds give a result outside the range more chances
    // to show.
    for (int round = 0; round < 20; ++round) {
      // Written anew each round so that 道行 starts without earlier gains and its value afterwards
      // is the single draw.
      character(p.id);
      cache(p.id, "背包", bag_of(slot(41, stack_json(c.name, 5))));
      const auto packets = use(p, 41, 3);
      ASSERT_FALSE(packets.empty());
      EXPECT_EQ(command_code(packets[0]), 0xFFF5);
      EXPECT_EQ(bag(p).integer("//41.0.203"), 4);
      const std::int32_t 道行 = cached(p.id, "角色").integer("道行");
      // Both ends belong to the range, so 365 and 700 are valid results for the plain token.
      EXPECT_GE(道行, c.low);
      EXPECT_LE(道行, c.high);
    }
  }
}

// The character's 门派 decides which skill is lifted: 114 for school 3 and 214 for school 5. The
// skill document holds just that one skill, with its target at 5 so that the rise to 10 is
// visible.
TEST_F(ItemUse, AttackBookLiftsTheSchoolsAttackSkill) {
  const struct {
    int school;
    const char* skill;
  } cases[] = {{3, "114"}, {5, "214"}};
  const Player p = player(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.school);
    cache(p.id, "背包", bag_of(slot(41, stack_json("攻击技能秒10技能书", 1))));
    character(p.id, R"("等级":150,"门派":)" + std::to_string(c.school));
    cache(p.id, "技能", std::string(R"({")") + c.skill + R"(":{"ID":)" + c.skill + R"(,"等级":200,"目标":5}})");
    // The packets are not examined, but use() still has to return before the documents are read,
    // since its marker reply shows that the request has been handled.
    use(p, 41, 1);
    EXPECT_EQ(cached(p.id, "技能").integer(std::string("//") + c.skill + ".目标"), 10);
    EXPECT_FALSE(bag(p).has("41"));
  }
}

}  // namespace
