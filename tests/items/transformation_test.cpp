// Using and ending a transformation card. The attribute arithmetic on a document alone;
// the rest over the real socket: a client in the game sends 00FA and the test reads what
// each client received and what the cache holds of the bag, the character and the task
// list. Cards, pets and attributes come from sample/data.
#include "items/transformation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/text.h"
#include "core/time_helpers.h"
#include "item_fixture.h"
#include "net/packet_writer.h"

namespace {

using namespace items_test;

constexpr const char* kCardStore = "0A 63 61 72 64 5F 73 74 6F 72 65";
// The look refresh as the client reads it: two packets, the second with 73 C6 in its frame.
constexpr const char* kRefreshA221 =
    "4D 5A 00 00 00 00 00 00 00 0F A2 21 0C 65 71 75 69 70 5F 66 61 73 69 6F 6E";
constexpr const char* kRefresh1D48 = "4D 5A 73 C6 00 00 00 00 00 0B 1D 48 C7 19 9E D4 A1 08 9F D0 66";

// Every field a card writes.
const std::vector<std::string> kCardFields = {
    "抗中毒1",     "抗冰冻1",     "抗遗忘1",     "抗昏睡1",     "抗混乱1",     "抗金1",       "抗木1",
    "抗水1",       "抗火1",       "抗土1",       "反击率1",     "反击数1",     "反震率1",     "反震度1",
    "强力遗忘1",   "强力中毒1",   "强力冰冻1",   "强力昏睡1",   "强力混乱1",   "抗物理1",     "抗法术1",
    "物理必杀率1", "物理连击率1", "法术必杀率1", "物理连击次1", "忽视金1",     "忽视木1",     "忽视水1",
    "忽视火1",     "忽视土1",     "忽视遗忘1",   "忽视中毒1",   "忽视冰冻1",   "忽视昏睡1",   "忽视混乱1",
    "附加气血1",   "附加法力1",   "附加速度1",   "附加防御1",   "附加物伤1",   "附加法伤1",   "变身卡气血",
    "变身卡法力",  "变身卡速度",  "变身卡防御",  "变身卡物伤",  "变身卡法伤",
};

std::string payload(const 字节集& packet) { return hex(std::span(packet).subspan(10)); }

std::string gbk_hex(std::string_view text) {
  const std::string gbk = core::utf8_to_gbk(text);
  return hex(std::span(reinterpret_cast<const std::uint8_t*>(gbk.data()), gbk.size()));
}

// The members that differ between two documents (or are new), with their values after.
std::map<std::string, int> changed(const 角色文档& before, const 角色文档& after) {
  std::map<std::string, int> out;
  for (const std::string& name : after.member_names()) {
    const auto* old = before.find(name);
    if (!old || *old != *after.find(name)) out[name] = after.integer(name);
  }
  return out;
}

TEST(CardAttributes, ApplyAddsToTheCardFieldsOrComputesAShare) {
  const 角色文档 base = 角色文档::from_text(
      R"({"气血":999,"附加气血":0,"悟道气血":0,"法力":1000,"附加法力":200,"悟道法力":50,)"
      R"("速度":10,"附加速度":1,"悟道速度":2,"防御":300,"附加防御":100,"悟道防御":-1,)"
      R"("物伤":400,"悟道物伤":0,"变身卡物伤":77,"附加物伤1":5,"抗金1":3,"物理连击数1":4})");
  const struct {
    const char* key;
    int amount;
    std::map<std::string, int> changes;
  } cases[] = {
      {"气血", 15, {{"变身卡气血", 149}, {"附加气血1", 149}}},  // 149.85
      {"气血", -15, {{"变身卡气血", -149}, {"附加气血1", -149}}},  // toward zero
      {"法力", 10, {{"变身卡法力", 120}, {"附加法力1", 120}}},  // without 悟道法力
      {"速度", 50, {{"变身卡速度", 6}, {"附加速度1", 6}}},  // 13 × 50 %
      {"防御", 10, {{"变身卡防御", 39}, {"附加防御1", 39}}},  // 悟道 counts, here −1
      // The share is replaced, the bonus field adds it.
      {"物伤", 10, {{"变身卡物伤", 40}, {"附加物伤1", 45}}},
      {"法伤", 10, {{"变身卡法伤", 0}, {"附加法伤1", 0}}},
      {"抗金", 5, {{"抗金1", 8}}},
      {"抗混乱", 2, {{"抗混乱1", 2}}},
      {"反震度", 6, {{"反震度1", 6}}},
      {"强力冰冻", 6, {{"强力冰冻1", 6}}},
      {"抗法术", 6, {{"抗法术1", 6}}},
      {"物理连击率", 6, {{"物理连击率1", 6}}},
      {"物理连击数", 2, {{"物理连击次1", 2}}},
      {"所有抗性", 4, {{"抗金1", 7}, {"抗木1", 4}, {"抗水1", 4}, {"抗火1", 4}, {"抗土1", 4}}},
      {"所有抗异常", 3, {{"抗遗忘1", 3}, {"抗中毒1", 3}, {"抗冰冻1", 3}, {"抗昏睡1", 3}, {"抗混乱1", 3}}},
      {"忽视所有抗性", 2, {{"忽视金1", 2}, {"忽视木1", 2}, {"忽视水1", 2}, {"忽视火1", 2}, {"忽视土1", 2}}},
      {"忽视所有抗异常",
       1,
       {{"忽视遗忘1", 1}, {"忽视中毒1", 1}, {"忽视冰冻1", 1}, {"忽视昏睡1", 1}, {"忽视混乱1", 1}}},
      {"灵巧", 5, {}},
      {"气血1", 5, {}},
  };
  for (const auto& c : cases) {
    角色文档 d = base;
    变身卡属性(d, c.key, c.amount, true);
    EXPECT_EQ(changed(base, d), c.changes) << c.key << " " << c.amount;
  }
}

TEST(CardAttributes, ResetZeroesEveryCardFieldWhateverTheKey) {
  const 角色文档 plain = 角色文档::from_text(R"({"气血":999,"附加气血":10,"悟道气血":3})");
  角色文档 worn = plain;
  for (const std::string& field : kCardFields) worn.set_int(field, 9);
  std::map<std::string, int> all_zero;
  for (const std::string& field : kCardFields) all_zero[field] = 0;
  ASSERT_EQ(all_zero.size(), 47u);

  for (const char* key : {"气血", "灵巧", ""}) {
    角色文档 d = worn;
    变身卡属性(d, key, 15, false);
    EXPECT_EQ(changed(worn, d), all_zero) << key;
    // The character's own values are only read.
    EXPECT_EQ(d.integer("气血"), 999);
    EXPECT_EQ(d.integer("附加气血"), 10);
    EXPECT_EQ(d.size(), plain.size() + 47);
  }
}

class Transformation : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(test_support::load_sample_table("宠物配置"));
    ASSERT_TRUE(test_support::load_sample_table("变身卡属性"));
    at(2024, 5, 1, 10, 0, 0);
    now_ = 取时间戳();
  }
  void TearDown() override {
    test_support::unload_table("宠物配置");
    test_support::unload_table("变身卡属性");
    ItemTest::TearDown();
  }

  // Character n in the game: its document with these members, its bag, an empty task list.
  Player someone(int n, const std::string& members = "", const std::string& bag = "{}") {
    Player p = player(n, bag);
    character(p.id, members);
    cache(p.id, "任务", "{}");
    return p;
  }

  static std::string card(const std::string& name, int slot) {
    return R"({"0":{"1":")" + name + R"(","74":12,"202":)" + std::to_string(slot) +
           R"(,"40":0,"306":7,"84":7,"203":1,"270":0}})";
  }
  static std::string bag_of(int slot, const std::string& item) {
    return "{\"" + std::to_string(slot) + "\":" + item + "}";
  }

  // 00FA: the slot (int16) and the target (int32).
  static void use(const Player& sender, int slot, int target) {
    封包写入类 w;
    w.写短整数(0x00FA, true);
    w.写短整数(slot, true);
    w.写整数(target, true);
    ASSERT_TRUE(sender.client->send_packet(w.取字节集()));
  }
  // Character n in the game, transformed by 超级青蛙卡 from card slot 2010; what the
  // client received of it is read.
  Player transformed(int n, const std::string& members = "") {
    const Player p = someone(n, members, bag_of(2010, card("超级青蛙卡", 2010)));
    use(p, 2010, p.id);
    received(p);
    return p;
  }
  static void end(const Player& p) {
    logic([&] { 变身结束(p.connection); });
  }

  配置表 doc(const Player& p) { return cached(p.id, "角色"); }
  配置表 tasks(const Player& p) { return cached(p.id, "任务"); }
  std::string doc_text(const Player& p) { return 文档缓存().get(key(p.id, "角色")).value_or("<absent>"); }
  std::string tasks_text(const Player& p) { return 文档缓存().get(key(p.id, "任务")).value_or("<absent>"); }

  std::int32_t now_ = 0;
};

TEST_F(Transformation, OnOneselfFromEitherBag) {
  const struct {
    const char* what;
    int slot;
    std::string fashion;
    const char* commands;
    std::string emptied;  // payload of the first packet
    int look;
    int look1;
  } cases[] = {
      {"the card bag, no fashion", 2010, "", "F0ED F0DD FFE7 A221 1D48 F071 F0ED",
       "F0 ED " + std::string(kCardStore) + " 00 00 00 00 00 01 01 07 DA", 6101, 6101},
      {"the bag, a fashion worn", 50, R"(,"时装":777)", "FFF5 F0DD FFE7 A221 1D48 F071 F0ED", "FF F5 00 01 32 00 00", 777, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = someone(n++, R"("气血":999,"附加气血":0)" + c.fashion, bag_of(c.slot, card("超级青蛙卡", c.slot)));
    use(p, c.slot, p.id);

    const auto packets = received(p);
    ASSERT_EQ(commands_of(packets), c.commands);
    EXPECT_EQ(payload(packets[0]), c.emptied);
    // The bonus panel already holds the card's share of 气血: its first field, 00 07 03.
    封包写入类 head;
    head.写整数(p.id, true);
    // The look update went to the map, the user on it too, before the user's batch.
    EXPECT_EQ(payload(packets[2]).substr(0, 44), "FF E7 " + hex(head.取字节集()) + " 00 23 00 07 03 00 00 00 95");
    EXPECT_EQ(hex(packets[3]), kRefreshA221);
    EXPECT_EQ(hex(packets[4]), kRefresh1D48);
    // The task panel's line of the card, in the same batch.
    EXPECT_EQ(payload(packets[5]).substr(0, 12), "F0 71 00 01 ");
    EXPECT_EQ(payload(packets[6]), "F0 ED " + std::string(kCardStore) + " 00 00 00 00 00 01");

    EXPECT_FALSE(bag(p).has(std::to_string(c.slot)));
    const 配置表 d = doc(p);
    EXPECT_EQ(d.text("变身卡名字"), "超级青蛙卡");
    EXPECT_EQ(d.integer("变身卡时间戳"), now_ + 43200);
    EXPECT_EQ(d.integer("时装"), c.look);
    EXPECT_EQ(d.integer("时装1"), c.look1);
    EXPECT_EQ(d.integer("变身卡气血"), 149);
    EXPECT_EQ(d.integer("附加气血1"), 149);
    EXPECT_EQ(d.integer("抗金1"), 5);
    EXPECT_EQ(d.integer("物理连击次1"), 1);

    const 配置表 task = tasks(p).object("千变万化");
    EXPECT_EQ(task.member_names(), (std::vector<std::string>{"名字", "介绍", "奖励", "窗口", "min"}));
    EXPECT_EQ(task.text("名字"), "千变万化");
    EXPECT_EQ(task.text("介绍"),
              "你使用了#R超级青蛙卡(水)#n，变身卡效果持续时间#R12小时#n，此效果下线后不消失，但仍然计时");
    EXPECT_EQ(task.text("奖励"), "#B气血#n增加:#R15#n%\r\n#B抗金#n增加:#R5#n%\r\n#B物理连击数#n增加:#R1#n%");
    EXPECT_EQ(task.text("窗口"), "超级青蛙卡，剩余#R12小时");
    ASSERT_NE(task.find("min"), nullptr);
    EXPECT_TRUE(task.find("min")->is_double());
    EXPECT_EQ(task.number("min"), 720.0);
  }
}

TEST_F(Transformation, OnAnotherPlayerInTheGame) {
  const Player user = someone(0, "", bag_of(2005, card("超级白矖卡", 2005)));
  const Player target = someone(1, R"("法力":1000,"附加法力":200,"悟道法力":50)");
  const std::string user_doc = doc_text(user);
  use(user, 2005, target.id);

  // Both are on one map: the user sees the target's new look too.
  EXPECT_EQ(commands_of(received(user)), "F0ED F0DD F0ED");
  const auto seen = received(target);
  ASSERT_EQ(commands_of(seen), "F0DD FFE7 A221 1D48 F071");
  EXPECT_EQ(hex(seen[2]), kRefreshA221);
  EXPECT_EQ(hex(seen[3]), kRefresh1D48);

  const 配置表 d = doc(target);
  EXPECT_EQ(d.text("变身卡名字"), "超级白矖卡");
  EXPECT_EQ(d.integer("时装"), 6102);
  EXPECT_EQ(d.integer("变身卡法力"), 120);
  EXPECT_EQ(d.integer("附加法力1"), 120);
  for (const char* field : {"抗遗忘1", "抗中毒1", "抗冰冻1", "抗昏睡1", "抗混乱1"}) EXPECT_EQ(d.integer(field), 3);
  EXPECT_EQ(tasks(target).text("//千变万化.介绍"),
            "你使用了#R超级白矖卡(木)#n，变身卡效果持续时间#R12小时#n，此效果下线后不消失，但仍然计时");
  // The user only gave the card.
  EXPECT_FALSE(bag(user).has("2005"));
  EXPECT_EQ(doc_text(user), user_doc);
  EXPECT_EQ(tasks_text(user), "{}");
}

TEST_F(Transformation, APetWithoutLookOrAttributesStillTakesTheCard) {
  const Player p = someone(0, "", bag_of(60, card("超级狸猫卡", 60)));
  use(p, 60, p.id);
  EXPECT_EQ(commands_of(received(p)), "FFF5 F0DD FFE7 A221 1D48 F071 F0ED");
  EXPECT_FALSE(bag(p).has("60"));
  const 配置表 d = doc(p);
  EXPECT_EQ(d.text("变身卡名字"), "超级狸猫卡");
  EXPECT_EQ(d.integer("时装"), 0);
  EXPECT_EQ(d.integer("附加气血1"), 0);
  EXPECT_EQ(tasks(p).text("//千变万化.介绍"),
            "你使用了#R超级狸猫卡(无)#n，变身卡效果持续时间#R12小时#n，此效果下线后不消失，但仍然计时");
  EXPECT_TRUE(tasks(p).has("//千变万化.奖励"));
  EXPECT_EQ(tasks(p).text("//千变万化.奖励"), "");
}

// Only a card the sender holds in the bag or the card bag: anything else is dropped
// without a word, and nothing changes.
TEST_F(Transformation, WhatIsNoUsableCardIsRefusedSilently) {
  const struct {
    const char* what;
    int slot;
    std::string bag;
  } cases[] = {
      {"a card worn in slot 1", 1, bag_of(1, card("超级青蛙卡", 1))},
      {"a card in the warehouse", 201, bag_of(201, card("超级青蛙卡", 201))},
      {"a card above the card bag", 2501, bag_of(2501, card("超级青蛙卡", 2501))},
      {"an item of another kind", 50, bag_of(50, R"({"0":{"1":"回春散","74":2,"203":3,"270":0,"306":1}})")},
      {"an empty slot", 50, bag_of(51, card("超级青蛙卡", 51))},
      {"a card without a name", 50, bag_of(50, R"({"0":{"1":"","74":12,"203":1,"270":0,"306":1}})")},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Player p = someone(n++, "", c.bag);
    const std::string before = doc_text(p);
    use(p, c.slot, p.id);
    EXPECT_TRUE(sent_nothing(*p.client));
    EXPECT_EQ(bag_text(p), c.bag);
    EXPECT_EQ(doc_text(p), before);
    EXPECT_EQ(tasks_text(p), "{}");
  }
}

TEST_F(Transformation, ATargetMustBeInTheGameAndNotTransformed) {
  const std::string card_bag = bag_of(2002, card("超级青蛙卡", 2002));
  const std::string transformed = R"({"千变万化":{"名字":"千变万化","min":720.0}})";
  const Player user = someone(0, "", card_bag);

  // Documents of a character who is not in the game, and of one in the game without a task list.
  const int away = id(6);
  character(away);
  cache(away, "任务", "{}");
  const Player no_tasks = player(2);
  const Player transformed_other = someone(3);
  cache(transformed_other.id, "任务", transformed);

  const struct {
    const char* what;
    int target;
    std::string tip;  // empty: no reply at all
  } cases[] = {
      {"target 0", 0, ""},
      {"a character not in the game", away, ""},
      {"no character at all", id(7), ""},
      {"a target whose task list is not in the cache", no_tasks.id, ""},
      {"another player already transformed", transformed_other.id,
       "#Y他身上已经存在变身卡，对方取消千变万化任务消除变身后才可以为他使用哦"},
  };
  const std::string away_doc = cached(away, "角色").dump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    use(user, 2002, c.target);
    if (c.tip.empty()) {
      EXPECT_TRUE(sent_nothing(*user.client));
    } else {
      const auto packets = received(user);
      ASSERT_EQ(commands_of(packets), "1FE5");
      EXPECT_EQ(tip_text(packets[0]), c.tip);
    }
    EXPECT_EQ(bag_text(user), card_bag);
  }
  EXPECT_EQ(cached(away, "角色").dump(), away_doc);
  EXPECT_EQ(cached(away, "任务").dump(), "{}");
  EXPECT_FALSE(cached(id(7), "角色").has("变身卡名字"));
  EXPECT_FALSE(doc(no_tasks).has("变身卡名字"));
  EXPECT_FALSE(doc(transformed_other).has("变身卡名字"));
  EXPECT_TRUE(sent_nothing(*no_tasks.client));
  EXPECT_TRUE(sent_nothing(*transformed_other.client));

  // The user himself, already transformed.
  cache(user.id, "任务", transformed);
  use(user, 2002, user.id);
  const auto packets = received(user);
  ASSERT_EQ(commands_of(packets), "1FE5");
  EXPECT_EQ(tip_text(packets[0]), "#Y你身上已经存在变身卡，取消千变万化任务消除变身后在次使用哦");
  EXPECT_EQ(bag_text(user), card_bag);
  EXPECT_FALSE(doc(user).has("变身卡名字"));
}

TEST_F(Transformation, AReplayedRequestFindsTheSlotEmpty) {
  const Player p = transformed(0, R"("气血":999)");
  end(p);
  received(p);
  const std::string bag_after = bag_text(p);
  const std::string doc_after = doc_text(p);

  use(p, 2010, p.id);
  EXPECT_TRUE(sent_nothing(*p.client));
  EXPECT_EQ(bag_text(p), bag_after);
  EXPECT_EQ(doc_text(p), doc_after);
  EXPECT_FALSE(tasks(p).has("千变万化"));
}

TEST_F(Transformation, EndTakesTheCardOffAndRemovesTheTask) {
  const Player p = transformed(0, R"("气血":999)");
  ASSERT_TRUE(tasks(p).has("千变万化"));

  end(p);
  const auto packets = received(p);
  ASSERT_EQ(commands_of(packets), "A221 1D48 FFE7 1FE5 F071 F0DD");
  EXPECT_EQ(hex(packets[0]), kRefreshA221);
  EXPECT_EQ(hex(packets[1]), kRefresh1D48);
  EXPECT_EQ(payload(packets[2]).substr(24, 20), "00 07 03 00 00 00 00");
  EXPECT_EQ(tip_text(packets[3]), "#Y千变万化清除成功");
  EXPECT_EQ(payload(packets[4]), "F0 71 00 01 08 " + gbk_hex("千变万化"));

  const 配置表 d = doc(p);
  for (const std::string& field : kCardFields) EXPECT_EQ(d.integer(field), 0) << field;
  EXPECT_FALSE(d.has("变身卡名字"));
  EXPECT_EQ(d.integer("变身卡时间戳"), now_ + 43200);
  EXPECT_EQ(d.integer("时装"), 0);
  EXPECT_EQ(d.integer("时装1"), 0);
  EXPECT_EQ(d.integer("气血"), 999);
  EXPECT_FALSE(tasks(p).has("千变万化"));
}

TEST_F(Transformation, AFashionPutOnMeanwhileStaysOn) {
  const Player p = transformed(0);
  角色文档 d = doc(p);
  d.set_int("时装", 888);
  cache(p.id, "角色", d.dump());

  end(p);
  received(p);
  EXPECT_EQ(doc(p).integer("时装"), 888);
  EXPECT_EQ(doc(p).integer("时装1"), 6101);
  EXPECT_FALSE(doc(p).has("变身卡名字"));
}

TEST_F(Transformation, EndWithoutACardOrWithoutAttributes) {
  const std::string task = R"({"千变万化":{"名字":"千变万化","min":720.0}})";
  // No card name: the tip, and nothing changes.
  const Player none = someone(0, R"("抗金1":9,"时装":6101,"时装1":6101)");
  cache(none.id, "任务", task);
  const std::string none_doc = doc_text(none);
  end(none);
  const auto refused = received(none);
  ASSERT_EQ(commands_of(refused), "1FE5");
  EXPECT_EQ(tip_text(refused[0]), "#R千变万化清除失败");
  EXPECT_EQ(doc_text(none), none_doc);
  EXPECT_TRUE(tasks(none).has("千变万化"));

  // A card whose pet has no attributes put none on, so the fields of other sources stay.
  const Player bare = someone(1, R"("变身卡名字":"超级松鼠卡","抗金1":9,"变身卡气血":7)");
  cache(bare.id, "任务", task);
  end(bare);
  EXPECT_EQ(commands_of(received(bare)), "A221 1D48 FFE7 1FE5 F071 F0DD");
  const 配置表 d = doc(bare);
  EXPECT_FALSE(d.has("变身卡名字"));
  EXPECT_EQ(d.integer("抗金1"), 9);
  EXPECT_EQ(d.integer("变身卡气血"), 7);
  EXPECT_FALSE(tasks(bare).has("千变万化"));
}

}  // namespace
