// New jewellery (necklaces, jades, bracelets) made from 装备配置: base fields, the white
// attribute of the position and extra attributes in groups "2" and "3". Mail rewards,
// boss rewards, shops, gifts, exchanges and GM commands give jewellery through
// 获得首饰; the fixed sets and the gift packs that give several pieces place them on a
// bag view they hold through 获得首饰_Vey and save and send once.
//
// Logic executor only: the bag view is read, changed and saved within one task.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "items/generation/equipment_templates.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// The preset extras of 获得首饰, written into group "2" in this order, a later write
// replacing an earlier one: 相五, 相八, 相十二 write "221" = 5, 8, 12; 满敏 writes "13" = 22
// (27 with 附加); 附加 writes one of "2", "9", "5" = 27. A level-80 piece without 相五 and
// without 满敏 also gets one random extra (随机首饰属性).
struct 首饰选项 {
  bool 相五 = false;
  bool 相八 = false;
  bool 相十二 = false;
  bool 满敏 = false;
  bool 附加 = false;
  bool 静默 = false;  // no grant tip
};

// Places one piece into the first free bag slot of the view, "蓝色", and appends to the
// batch the tip "你获得了#R1#n<unit>#R<name>" (unless 静默), the slot's FF F5 and the
// effect A0 04 (code "0", slot 0). An empty 名字 is drawn among the jewellery of the level
// and handed back in it. False, with view and batch unchanged, when the bag has no free
// slot, the level has no jewellery, or the name has no template (logged).
bool 放置首饰(背包类& 背包, 发送缓冲& 批, std::string& 名字, std::int32_t 等级, std::int32_t 绑定 = 0,
          const 首饰选项& 选项 = {});

// The whole grant to the character playing on the connection: draws an empty name first
// (none: nothing happens), opens the bag, places, saves, sends. A full bag gets the tip
// "背包不足!". The name placed goes to 所得名字 when given.
bool 获得首饰(net::ConnectionId 连接, std::string_view 名字 = {}, std::int32_t 等级 = 0, std::int32_t 绑定 = 0,
          const 首饰选项& 选项 = {}, std::string* 所得名字 = nullptr);

// Group "0" of a piece of jewellery, in the order the client's item view was built around:
// the template's name, position, level and icon, the id in 306 and 84, unreformed.
配置表 首饰基础(const 装备模板& 模板, std::int32_t 编号, std::string_view 颜色, std::int32_t 绑定);

// One piece with the caller's extra groups, "金色", into the given slot of the caller's
// bag view; the tip, the slot's FF F5 and the effect go to the caller's batch. Unless
// 保留基础, the base fields are written into 基础组 (the caller's group is used as it
// stands otherwise); 唯一ID receives its field 306. An empty 名字 is drawn among the
// jewellery of 空名等级 and handed back. False with "背包不足" in the batch for a slot
// outside 41-165 (the table is not read), with "名字为空" when no name comes of it or the
// name has no template (logged). Neither saves nor sends.
bool 获得首饰_Vey(背包类& 背包, std::int32_t 格, std::int32_t 绑定, 发送缓冲& 批, std::string& 名字, 配置表& 基础组,
              bool 保留基础, const 配置表& 组2, const 配置表& 组3, std::int32_t& 唯一ID, std::int32_t 空名等级 = 0);

// The level-130 five-attribute set on the caller's bag view: 千彩流光, 岚金火链, 游火灵焰,
// 岚金火链, each with the same fixed groups "2" and "3" (keys such as "169)" kept as they
// are). The first piece the bag cannot take ends it with "#n背包不足<n>" in the batch (n
// its number) and false; the pieces before it stay on the view. Neither saves nor sends.
bool 获得一套130X5首饰(背包类& 背包, 发送缓冲& 批);

// One random extra attribute for a piece of the position at the level (not lowered):
// drawn (取快速随机数) among the position's candidates that group "2" does not already use
// up, with its range from the jewellery tables "手镯" (bracelets) or "项链" (the others);
// a value of 0 or less becomes 1 and 221 is held at 3. It goes into group "3" when group
// "2" already has the id, else into "2". A missing or malformed range writes nothing.
void 随机首饰属性(物品文档& 物品, std::int32_t 位置, std::int32_t 等级);

// A level-80 piece of jewellery of a random name with "221" = 5 in group "2" and no other
// extra, unbound: the points exchange's prize and the GM's "获得X5". A full bag gets
// "背包不足!"; no level-80 jewellery, nothing.
bool 获得X5首饰(net::ConnectionId 连接);
