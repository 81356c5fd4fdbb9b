// How the client learns what lies in a slot. One encoding, the item body, turns an
// 物品文档 into bytes; the builders below wrap it as the bag packet FF F5 (one slot, an
// emptied slot, or a list of entries) or leave it unframed for packets that embed items
// (store lists, workshop and shop replies). Numbers are big-endian, texts GBK behind a
// one-byte length.
//
// Item body: the number of groups (int16, every key of the document), then the groups in
// ascending order of their key TEXT ("10" before "2"):
//   "0"   00 01, the field count (int16), each field in document order as its 物品字段码
//         and the value in the code's width;
//   "1", "2", "3", "4", "8", "10", "12", "13", "14", "15", "27", "29"
//         the group number as a byte and 02, the count (int16), each attribute as id
//         (int16), 03, value (int32);
//   "99"  01 04, the entry count as ONE byte, each soul-weapon entry's six values.
// A key the client cannot read (another group, a field without a code) is neither
// counted nor written. An item without group "0" is an empty slot: the body is only 00 00.
//
// The item detail record (快速_道具包A), which the chat item card and the views of goods
// embed, is the same body over the detail field table: no fields 283 and 284, and fields
// 20, 62, 80, 460 and 461 little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "character/bag_store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

class 封包写入类;

// One row of 物品字段码表: a base field of group "0" and the 类型字段码 it travels under.
struct 物品字段码 {
  std::int32_t 字段;   // the key in group "0"
  std::uint16_t 代码;  // the field id on the wire
  std::uint8_t 类型;   // 01/06 byte, 02/07 int16, 03 int32, 04 text
  bool 小端 = false;   // a number the client reads little-endian
};

// Every base field the client knows, in ascending field order.
std::span<const 物品字段码> 物品字段码表();
// The row of a group "0" key (decimal text), or nullptr.
const 物品字段码* 查物品字段码(std::string_view 键);

// Appends the item body to the writer.
void 写物品体(封包写入类& 写入, const 物品文档& 物品);
// Appends the item's detail record to the batch, unframed.
void 快速_道具包A(发送缓冲& 缓冲, const 物品文档& 物品);
// The chat item card's body: the detail record of the item whose unique id is 唯一ID in
// the character's bag; 00 00 when the bag holds no such item, nothing (empty) when the
// character's bag is not in the cache.
std::vector<std::uint8_t> 组合_查看道具(std::int32_t 角色ID, std::int32_t 唯一ID);

// FF F5 for one slot: the count 1, the slot as one byte (none for slot 0), the body.
void 快速_道具包_单(发送缓冲& 缓冲, std::int32_t 格, const 物品文档& 物品);
// FF F5 for one emptied slot: the count 1, the slot byte, the empty body 00 00.
void 快速_置空背包_单(发送缓冲& 缓冲, std::int32_t 格);
// FF F5 for a list: the count, then entries built with 快速_道具包 as they are.
void 快速_组合背包(发送缓冲& 缓冲, std::int32_t 数量, std::span<const std::uint8_t> 条目);
// One unframed entry: a header, then the body. The header is the first that applies:
// none when 裸 (the embedding record carries its own position); with 列表 the byte 01
// and the slot as int16 (warehouse, card and soul slots do not fit a byte); a slot other
// than 0 as one byte; else 首字节, then 次字节 unless it is 0 (items shown outside the
// bag carry their callers' codes there).
void 快速_道具包(封包写入类& 条目, std::int32_t 格, const 物品文档& 物品, bool 列表 = false, std::int32_t 首字节 = 0,
              std::int32_t 次字节 = 0, bool 裸 = false);
// The store-list entries of a bag document: every slot above 下限 and not above 上限
// whose item has a name (group "0" field "1"), in document order, each as 快速_道具包
// writes it with the list flag. Answers how many were written. Reads the document in
// place, so a whole warehouse is listed without copying its items.
std::int32_t 写仓库条目(封包写入类& 条目, const 背包文档& 背包, std::int32_t 下限, std::int32_t 上限);
// A0 04, the small effect the client plays over a slot: 00 01, the item name, the effect
// code (both texts), the slot as int16.
void 快速_物品特效(发送缓冲& 缓冲, std::string_view 名字, std::string_view 特效码, std::int32_t 格);

// Sends the whole bag as one FF F5 list: every slot of the bag document up to 166 (worn
// equipment and the bag; warehouse, card and soul slots have lists of their own), in
// document order. Nothing when the bag cannot be opened.
void 初始化背包(net::ConnectionId 连接, std::int32_t 角色ID);
