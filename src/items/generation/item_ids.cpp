#include "items/generation/item_ids.h"

#include "character/bag_store.h"
#include "items/item_grant.h"

namespace {

bool 已有编号(const 背包类& 背包, std::int32_t 编号) {
  const boost::json::object* 格表 = 背包.背包内容().root().if_object();
  if (格表 == nullptr) return false;
  for (const auto& 成员 : *格表) {
    if (基础整数(成员.value(), "306") == 编号) return true;
  }
  return false;
}

// Draws enough to get past any run of ids one tick can hand out; past them the next
// free number above the last draw is taken, so a bag that somehow holds every id of the
// tick still ends the search.
constexpr int k最多抽取 = 32;

}  // namespace

std::int32_t 新物品编号(const 背包类& 背包) {
  std::int32_t 编号 = 新物品编号();
  for (int 次 = 1; 次 < k最多抽取 && 已有编号(背包, 编号); ++次) 编号 = 新物品编号();
  while (已有编号(背包, 编号)) 编号 = static_cast<std::int32_t>(static_cast<std::uint32_t>(编号) + 1u);
  return 编号;
}
