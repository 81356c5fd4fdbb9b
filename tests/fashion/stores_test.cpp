// The appearance stores held per character: what an object opened on them sees, how the
// free position is found per label and class, and what reaches the rows.
#include <gtest/gtest.h>

#include <string>

#include "fashion/stores.h"
#include "fashion_fixture.h"

namespace fashion_test {
namespace {

class StoresTest : public FashionTest {
 protected:
  // A store document with the positions first..last taken by "千秋梦".
  static std::string taken(int first, int last) {
    std::string out = "{";
    for (int p = first; p <= last; ++p) out += (p == first ? "\"" : ",\"") + std::to_string(p) + R"(":"千秋梦")";
    return out + "}";
  }
};

TEST_F(StoresTest, NoRowGivesEmptyStoresAndTheFirstSaveInsertsTheRow) {
  load(id(0));
  logic([&] {
    fashion::时装类 store;
    store.打开(id(0));
    EXPECT_EQ(store.取所有().dump(), "{}");
    EXPECT_EQ(store.取穿戴(), "");
    EXPECT_EQ(store.搜寻空位("fasion_store"), 4001);
    store.置时装(4001, "千秋梦");
    store.保存();
  });
  settle();
  EXPECT_EQ(stored("时装", id(0)), (std::vector<std::string>{R"({"4001":"千秋梦"})", ""}));
  // Nothing else was written.
  EXPECT_TRUE(stored("特效", id(0)).empty());
  EXPECT_TRUE(stored("自定义时装", id(0)).empty());
}

TEST_F(StoresTest, FreePositionFollowsTheLabelAndTheClass) {
  row("时装", id(0), taken(4001, 4025));
  row("队标", id(0), R"({"4501":"吉祥结","5401":"吉祥结"})");
  load(id(0));
  logic([&] {
    fashion::时装类 fashion_store;
    fashion_store.打开(id(0));
    fashion::特效类 effects;
    effects.打开(id(0));
    fashion::跟宠类 pets;
    pets.打开(id(0));
    fashion::队标类 icons;
    icons.打开(id(0));
    struct Case {
      const char* what;
      std::int32_t got;
      std::int32_t want;
    };
    const Case cases[] = {
        {"4001-4025 taken, 4026 free", fashion_store.搜寻空位("fasion_store"), 0},
        {"fashion class, team icon label", fashion_store.搜寻空位("team_icon_store"), 0},
        {"fashion class, custom label", fashion_store.搜寻空位("custom_store"), 5001},
        {"effect class, follow pet label", effects.搜寻空位("follow_pet_store"), 0},
        {"effect class, own label", effects.搜寻空位("effect_store"), 4501},
        {"follow pet class, effect label", pets.搜寻空位("effect_store"), 0},
        {"follow pet class, own label", pets.搜寻空位("follow_pet_store"), 5201},
        {"team icon class, effect label, its own store", icons.搜寻空位("effect_store"), 4502},
        {"team icon class, own label", icons.搜寻空位("team_icon_store"), 5402},
        {"unknown label", icons.搜寻空位("fashion_store"), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  });
}

TEST_F(StoresTest, NamesAreFoundInMemberOrderAndRemovalOfAFreePositionChangesNothing) {
  row("时装", id(0), R"({"4003":"龙吟水","4001":"千秋梦","4002":"龙吟水"})", "千秋梦");
  load(id(0));
  logic([&] {
    fashion::时装类 store;
    store.打开(id(0));
    EXPECT_EQ(store.取穿戴(), "千秋梦");
    std::int32_t position = -7;
    EXPECT_EQ(store.取时装("龙吟水", position), 1);
    EXPECT_EQ(position, 4003);
    position = -7;
    EXPECT_EQ(store.取时装("云裳", position), 0);
    EXPECT_EQ(position, -7);
    EXPECT_EQ(store.取位置时装("4001"), "千秋梦");
    EXPECT_EQ(store.取位置时装("//4001"), "");
    store.删时装(4010);
    EXPECT_EQ(store.取所有().dump(), R"({"4003":"龙吟水","4001":"千秋梦","4002":"龙吟水"})");
  });
}

TEST_F(StoresTest, CustomStoreOverTheFashionObject) {
  row("时装", id(0), R"({"4001":"千秋梦"})", "龙吟水");
  row("自定义时装", id(0), R"({"5001":{"名称":"云容丝·红","装备位置":33,"性别":2,"图标":7},"5002":{"名称":"云容衣·白","装备位置":34,"性别":2,"图标":8}})",
      R"({"35":{"名称":"云容裳·黄","装备位置":35,"性别":2,"图标":9}})");
  load(id(0));
  logic([&] {
    fashion::时装类 store;
    store.打开(id(0));
    store.打开_自定义(id(0));
    EXPECT_EQ(store.取所有().size(), 2u);
    EXPECT_TRUE(store.取所有().has("5002"));
    EXPECT_EQ(store.取穿戴(), "龙吟水");
    EXPECT_EQ(store.取穿戴部件(35).text("名称"), "云容裳·黄");
    EXPECT_EQ(store.取穿戴部件(36).dump(), "{}");
    std::int32_t position = -1;
    EXPECT_EQ(store.查找自定义时装("云容衣·白", position).integer("图标"), 8);
    EXPECT_EQ(position, 5002);
    store.查找自定义时装("莹雪翅·粉", position);
    EXPECT_EQ(position, 0);
    // Saving the fashion row from an object that holds the custom store writes nothing.
    store.删自定义时装(5001);
    store.保存();
    store.保存自定义();
  });
  settle();
  EXPECT_EQ(stored("时装", id(0)), (std::vector<std::string>{R"({"4001":"千秋梦"})", "龙吟水"}));
  EXPECT_EQ(stored("自定义时装", id(0)).at(0), R"({"5002":{"名称":"云容衣·白","装备位置":34,"性别":2,"图标":8}})");
}

// A name that holds a quote and a backslash goes into the row and back as it was; the
// second save of a row replaces it rather than adding one.
TEST_F(StoresTest, NamesWithQuotesRoundTripAndSavesReplaceTheRow) {
  const std::string odd = R"(x'y\z)";
  load(id(1));
  logic([&] {
    for (int n = 0; n < 2; ++n) {
      fashion::跟宠类 pets;
      pets.打开(id(1));
      pets.置时装(pets.搜寻空位("follow_pet_store"), odd);
      pets.置穿戴(odd);
      pets.保存();
    }
  });
  settle();
  EXPECT_EQ(sql_->query("SELECT COUNT(*) FROM `跟宠` WHERE id = " + std::to_string(id(1))).at(0).at(0), "1");
  logic([] { fashion::重置外观仓库(); });
  load(id(1));
  logic([&] {
    fashion::跟宠类 pets;
    pets.打开(id(1));
    EXPECT_EQ(pets.取位置时装("5202"), odd);
    EXPECT_EQ(pets.取穿戴(), odd);
  });
}

// Two copies opened side by side: the second save holds what its copy saw, and a store
// opened afresh after the first save sees it.
TEST_F(StoresTest, AnOpeningCopiesTheSavedState) {
  load(id(0));
  logic([&] {
    fashion::特效类 first;
    first.打开(id(0));
    first.置时装(4501, "浪漫玫瑰");
    fashion::特效类 unsaved;
    unsaved.打开(id(0));
    EXPECT_EQ(unsaved.搜寻空位("effect_store"), 4501);
    first.保存();
    fashion::特效类 fresh;
    fresh.打开(id(0));
    EXPECT_EQ(fresh.搜寻空位("effect_store"), 4502);
  });
}

// Stores that are not held open empty and save nothing.
TEST_F(StoresTest, StoresNotHeldSaveNothing) {
  logic([&] {
    fashion::时装类 store;
    store.打开(id(2));
    store.置时装(4001, "千秋梦");
    store.保存();
  });
  settle();
  EXPECT_TRUE(stored("时装", id(2)).empty());
}

}  // namespace
}  // namespace fashion_test
