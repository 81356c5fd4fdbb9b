// New pieces of equipment (weapons, hats, clothes, shoes) made from 装备配置: base fields,
// white attributes and random blue ones. Quest rewards, boxes, chests, the battle reward
// engine, treasure digging and GM commands give equipment through 获得装备; a routine
// that already holds the bag open (an item use, a pack giving several pieces) places
// through 放置装备 and saves and sends once.
//
// Logic executor only: the bag view is read, changed and saved within one task.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

struct 装备选项 {
  std::int32_t 绑定 = 0;   // field 270: 0 unbound, 2 bound
  bool 满属性 = false;     // one blue attribute, at the top of its range
  bool 未鉴定 = false;     // field 197 = 1: the workshop's identification redraws it
  bool 静默 = false;       // no grant tip
};

// Places one piece into the first free bag slot of the view and appends to the batch the
// tip "你获得了#R1#n<unit>#R<name>" (unless 静默), the slot's FF F5 and the effect A0 04
// (code "0", slot 0). An empty 名字 is drawn among the equipment of the level (below 10
// counts as 20, lowered to tens) and handed back in it. False, with view and batch
// unchanged, when the bag has no free slot, no equipment has that level, or the name has
// no template (logged). Neither saves nor sends.
bool 放置装备(背包类& 背包, 发送缓冲& 批, std::string& 名字, std::int32_t 等级, const 装备选项& 选项 = {});

// The whole grant to the character playing on the connection: opens the bag, places,
// saves, sends. A bag without a free slot gets the tip "背包不足!"; the other refusals of
// 放置装备 send nothing. The name placed goes to 所得名字 when given.
bool 获得装备(net::ConnectionId 连接, std::string_view 名字 = {}, std::int32_t 等级 = 0, const 装备选项& 选项 = {},
          std::string* 所得名字 = nullptr);

// A piece of the name with white attributes only (groups "0" and "1"; 84, 197 and 270 are
// 0), for the workshop to fill. A name without a template gives the zero piece: level,
// position, icon, sex and school 0 and an empty group "1".
物品文档 生成白装备(std::string_view 名字);
