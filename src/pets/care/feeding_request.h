// One item used on a pet (204E) as its paths see it once the common tests have passed:
// the character's bag and pet store opened, the pet at the requested position and the
// item in the requested slot, both as copies the paths change and save.
//
// Each path takes its units with 用掉一件 into the bag copy and its reply batch, changes
// the pet copy, then saves with 保存喂养: the pet first, the bag after, so a cache that
// refuses the pet leaves the item where it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "character/pet_store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

namespace pets {

struct 喂养请求 {
  net::ConnectionId 连接 = 0;
  std::int32_t 角色ID = 0;
  std::int32_t 格 = 0;
  std::string 操作;  // the operation word as sent
  背包类 背包;
  宠物仓库类 仓库;
  宠物记录 宠物;
  物品文档 物品;
  std::string 物品名;  // group "0" field "1"; empty for an empty slot

  // A base field of the item (group "0") as a number; 0 when absent.
  std::int32_t 物品值(std::string_view 字段) const;
  bool 物品绑定() const;  // "270" is 2
  std::int32_t 宠物ID() const { return 宠物.integer("ID"); }
};

// One unit of the item leaves the slot in the bag copy, its slot packet appended to 缓冲.
// False, with nothing changed, when the rest of the stack could not be stored back.
bool 用掉一件(喂养请求& 请求, 发送缓冲& 缓冲);

// Stores the pet and saves the pet document, then saves the bag. False when a save was
// refused: a refused pet saves no bag, so nothing was taken for it.
bool 保存喂养(喂养请求& 请求);

}  // namespace pets
