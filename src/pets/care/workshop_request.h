// One workshop request (D042) as its sub-commands see it: the character, its pets and
// the pet at the requested carried position, all checked before a sub-command reads on,
// so no sub-command uses an item or takes a payment for a position without a pet.
#pragma once

#include <cstdint>
#include <string>

#include "character/bag_store.h"
#include "character/pet_store.h"
#include "net/connection_id.h"

namespace pets {

struct 打造请求 {
  net::ConnectionId 连接 = 0;
  std::int32_t 角色ID = 0;
  std::int32_t 位置 = 0;
  std::string 参数;
  宠物仓库类 仓库;
  宠物记录 宠物;
  std::int32_t 宠物ID() const { return 宠物.integer("ID"); }
};

// Stores the pet and saves the pets, then the bag: a pet the cache refuses costs no item.
inline bool 保存宠物与背包(打造请求& 请求, 背包类& 背包) {
  请求.仓库.置宠物(请求.宠物);
  return 请求.仓库.保存() && 背包.保存();
}

}  // namespace pets
