// The pet store: carrying positions, records under their own ID, and when it writes.
#include "character/pet_store.h"

#include <vector>

#include "store_fixture.h"

namespace {

// A record with just the two members the store looks at here: the ID it is filed under and the
// position it is carried on.
宠物记录 pet(int pet_id, int position) {
  宠物记录 r;
  r.set_int("ID", pet_id);
  r.set_int("位置", position);
  return r;
}

class PetStoreTest : public StoreTest {};

// 取空位 gives the lowest free position from 1 to 8, and 0 when all eight are taken.
TEST_F(PetStoreTest, FirstFreeCarryingPosition) {
  struct Case {
    const char* name;
    std::vector<int> positions;
    int expected;
  };
  const Case cases[] = {
      {"none carried", {}, 1},
      {"1, 2 and 4 taken", {1, 2, 4}, 3},
      {"1 to 8 taken", {1, 2, 3, 4, 5, 6, 7, 8}, 0},
      {"positions outside 1-8 occupy nothing", {0, 9, -1, 1}, 2},
      {"two pets on one position", {2, 2, 1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    宠物仓库类 pets;
    int pet_id = 100;
    // Every record gets a new ID, so two pets on one position are both kept instead of one
    // replacing the other.
    for (int position : c.positions) pets.置宠物(pet(pet_id++, position));
    EXPECT_EQ(pets.取空位(), c.expected);
  }
}

TEST_F(PetStoreTest, RecordsLiveUnderTheirOwnId) {
  宠物仓库类 pets;
  宠物记录 no_id;
  no_id.set_int("位置", 1);
  // A record without an ID is dropped, so position 1 stays free.
  pets.置宠物(no_id);
  EXPECT_TRUE(pets.取宠物(0).empty());
  EXPECT_EQ(pets.取空位(), 1);

  // An ID given as text names the same member as the number.
  pets.置宠物(pet(7, 3));
  宠物记录 as_text;
  as_text.set_text("ID", "7");
  as_text.set_int("位置", 5);
  // Replaces the record of pet 7 and keeps its place in the order, while its position moves from 3
  // to 5.
  pets.置宠物(as_text);
  pets.置宠物(pet(3, 5));
  std::vector<int> ids;
  pets.取所有ID(ids);
  EXPECT_EQ(ids, (std::vector<int>{7, 3}));
  // Both pets now claim position 5 and the earlier one in the order is found; pet 3 shows up once
  // 7 is deleted.
  EXPECT_EQ(pets.位置取宠物(5).text("ID"), "7");
  EXPECT_TRUE(pets.位置取宠物(3).empty());

  pets.删宠物(7);
  EXPECT_TRUE(pets.取宠物(7).empty());
  EXPECT_EQ(pets.位置取宠物(5).integer("ID"), 3);
}

TEST_F(PetStoreTest, SavesOnlyWhenOpened) {
  // Offline (no cache key): nothing is written anywhere.
  store_row(id(0), "宠物json", R"({"1":{"ID":1}})");
  宠物仓库类 offline;
  // Opening fails although the database row exists, and both kinds of save then do nothing.
  EXPECT_FALSE(offline.打开宠物(id(0)));
  offline.置宠物(pet(2, 1));
  offline.保存();
  offline.保存数据库(id(0));
  EXPECT_FALSE(cached(id(0), "宠物"));
  EXPECT_EQ(column(id(0), "宠物json"), R"({"1":{"ID":1}})");

  cache(id(1), "宠物", R"({"1":{"ID":1,"位置":1}})");
  宠物仓库类 online;
  ASSERT_TRUE(online.打开宠物(id(1)));
  online.置宠物(pet(2, 2));
  online.保存();
  EXPECT_EQ(cached(id(1), "宠物"), R"({"1":{"ID":1,"位置":1},"2":{"ID":2,"位置":2}})");
}

TEST_F(PetStoreTest, DatabaseSaveWritesTheColumnAndLeavesTheCache) {
  store_row(id(0), "宠物json", "{}");
  cache(id(0), "宠物", R"({"1":{"ID":1}})");
  宠物仓库类 pets;
  ASSERT_TRUE(pets.打开宠物(id(0)));
  pets.置宠物(pet(2, 1));
  // Writes the database column alone; the cache changes through 保存.
  pets.保存数据库(id(0));
  EXPECT_EQ(column(id(0), "宠物json"), R"({"1":{"ID":1},"2":{"ID":2,"位置":1}})");
  EXPECT_EQ(cached(id(0), "宠物"), R"({"1":{"ID":1}})");
}

}  // namespace
