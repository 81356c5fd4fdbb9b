/*
 * Reads the item's base fields and pairs the two halves of a use: a unit leaves the bag copy
 * first, and saving stores pet and bag afterwards.
 */
#include "pets/care/feeding_request.h"

#include <string>

#include "items/bag_units.h"

namespace pets {

namespace {

constexpr std::int32_t k绑定 = 2;

}  // namespace

std::int32_t 喂养请求::物品值(std::string_view 字段) const {
  std::string 路径 = "//0.";
  路径 += 字段;
  return 物品.integer(路径);
}

bool 喂养请求::物品绑定() const { return 物品值("270") == k绑定; }

bool 用掉一件(喂养请求& 请求, 发送缓冲& 缓冲) {
  if (!可扣除件数(请求.物品, 1)) return false;
  扣除件数(请求.背包, 请求.格, 请求.物品, 1, 缓冲);
  return true;
}

bool 保存喂养(喂养请求& 请求) {
  请求.仓库.置宠物(请求.宠物);
  return 请求.仓库.保存() && 请求.背包.保存();
}

}  // namespace pets
