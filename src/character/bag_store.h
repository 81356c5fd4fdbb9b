// 背包类: worn equipment, bag, warehouse, card bag and soul items of one character, as
// one document of items (物品文档) under slot numbers, cached under the character id +
// "背包". The bag is the one store that opens from table 数据 when the character is not
// cached, so a feature can change the bag of a character that is offline; its save then
// leaves the bag in the cache, where entering the game finds and keeps it.
//
// Slots: below 41 worn equipment; 41-140 the bag (41 up to 40 + extra size + 50);
// 141-165 the second bag range (141 up to 140 + second range size); 201-300 the
// warehouse (201 up to 200 + extra size + 50); 2002-2502 the card bag; 5401-5500 soul
// items. An opened bag has the extra size 50 and the second range size 25; an unopened
// one 0 and 0. A stack holds at most 1000 units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "character/store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

using 物品文档 = 配置表;
using 背包文档 = 配置表;

// A base field of an item as the bag document holds it (group "0": "1" name, "203"
// amount, "270" bound flag, "31" kind, "306" unique id), read without copying the item:
// 0 or the empty text when the item or the field is missing.
std::int32_t 基础整数(const boost::json::value& 物品, std::string_view 字段);
std::string 基础文本(const boost::json::value& 物品, std::string_view 字段);

// On a worker: the character's bag as text, as 打开背包 finds it (the cache's, else a kept
// write's, else the row's); nullopt when none answers. For a look at another character's
// bag that its owner is not in the game for.
std::optional<std::string> 工作线程读背包(std::int32_t 角色ID);

class 背包类 : public character::CachedStore {
 public:
  static constexpr std::int32_t 堆叠上限 = 1000;

  // The cached bag, else the text of a write that waits, else the character's 数据
  // column. False when neither gives a JSON object; a failed database read also logs a
  // line, so the store stays unopened and can never save an empty bag in place of the
  // stored one. A cache that does not answer for a character in the game opens nothing:
  // its row may be older than the cached bag.
  bool 打开背包(std::int32_t 角色ID);
  bool 保存();
  // Empties slots 41 to 165 and tells the connection (an empty-slot packet for each,
  // then the notice). Not saved: the caller saves, then re-checks the collection tasks
  // (遍历背包所需), which read the bag as saved.
  void 清空(net::ConnectionId 连接);
  背包文档 取背包() const;
  // The document itself, for code that only reads it while the store lives.
  const 背包文档& 背包内容() const { return document_; }

  std::int32_t 取卡包空位() const;
  // The first empty slot of the bag, then of the second range; 0 when both are full.
  std::int32_t 取背包空位() const;
  // A stack of the same name, bound flag and kind with room (its amount goes to 数量),
  // else the first empty slot (数量 0), else 0. Lowest slot first in both cases.
  std::int32_t 取背包空位叠加(std::string_view 名字, std::int32_t 绑定, std::int32_t& 数量,
                        std::int32_t 种类) const;
  // How many units of the item the bag takes before 取背包空位叠加 finds nothing: the room
  // left in the stacks it would fill plus a whole stack per empty slot.
  std::int64_t 取背包叠加空间(std::string_view 名字, std::int32_t 绑定, std::int32_t 种类) const;
  // The empty slots 取背包空位 can still give.
  std::int32_t 取背包空位数() const;
  // Ignored when the item's group "0" has fewer than 5 members (see 可置物品).
  void 置物品(std::int32_t 格, const 物品文档& 物品);
  // Whether 置物品 stores the item. A handler that moves an item checks this before it
  // empties the source: an item it cannot put back would be lost.
  static bool 可置物品(const 物品文档& 物品) { return 物品.size("//0") >= 5; }
  物品文档 取物品(std::int32_t 格) const;
  // Only slots up to 10 and 21 to 25; empty for any other slot.
  物品文档 取物品1(std::int32_t 格) const;
  // Only slots from 10 on.
  物品文档 取物品2(std::int32_t 格) const;
  物品文档 名字取物品(std::int32_t 格) const;
  void 删物品(std::int32_t 格);
  // Takes 数量 units of the named item out of slots 41 to 165, lowest slot first; bound
  // items ("270" not 0) only with 全部. Nothing changes unless the bag holds enough. The
  // changed slots go to 缓冲 as one FF F5 list, an emptied slot with the empty body.
  bool 名字删除物品(std::string_view 名字, std::int32_t 数量, bool 全部, 发送缓冲& 缓冲);
  std::int32_t 取仓库空位() const;
  // The first item, in document order, whose unique id ("306") is 唯一ID.
  物品文档 ID取物品(std::int32_t 唯一ID) const;
  std::int32_t 取仓库空位叠加(std::string_view 名字, std::int32_t 绑定, std::int32_t& 数量,
                        std::int32_t 种类) const;
  std::int32_t 取魂窍空位() const;

 private:
  struct 格范围 {
    std::int32_t 首;
    std::int32_t 末;
  };
  格范围 背包范围() const { return {41, 40 + 额外背包大小_ + 50}; }
  格范围 第二范围() const { return {141, 140 + 第二范围大小_}; }
  格范围 仓库范围() const { return {201, 200 + 额外背包大小_ + 50}; }

  bool 有物品(std::int32_t 格) const;
  std::int32_t 首个空位(格范围 范围) const;
  // One range of the stacking search; a stack with room ends the search (true).
  bool 找叠加(格范围 范围, std::string_view 名字, std::int32_t 绑定, std::int32_t 种类, std::int32_t& 数量,
           std::int32_t& 格, std::int32_t& 首个空格) const;

  std::int32_t 额外背包大小_ = 0;
  std::int32_t 第二范围大小_ = 0;
};
