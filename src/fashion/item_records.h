// The item record with which every appearance item reaches the client, in store lists
// and bag packets alike: an optional bag-position byte, 00 01 (one group), 00 01 (the base
// group), 00 18 (24 fields), then 24 fields in the field-code form (field id, type byte,
// value; numbers big-endian, texts GBK behind one length byte). The kinds differ in six
// fields: kind flags (206), kind (74), equipment position (202), 349, 41 and sex (29).
// Field 306, the unique id, is the last nine digits of the time when the record is built.
//
// Icons, sexes and looks come from the table "时装配置", keyed by item name; a name it
// does not have reads 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/json_table.h"
#include "net/hex_bytes.h"

namespace fashion {

// //name.图标 and //name.性别 of "时装配置" (the name as one member, never a path).
std::int32_t 取时装图标(std::string_view 名字);
std::int32_t 取时装性别(std::string_view 名字);

// The record of a fashion, team icon, effect or follow pet; 背包位置 0 writes no position
// byte.
字节集 取时装包(std::string_view 名字, std::int32_t 背包位置 = 0);
字节集 取队标包(std::string_view 名字, std::int32_t 背包位置 = 0);
字节集 取特效包(std::string_view 名字, std::int32_t 背包位置 = 0);
字节集 取跟宠包(std::string_view 名字, std::int32_t 背包位置 = 0);
// The record of a custom piece from its 部件记录 (名称, 装备位置, 性别, 图标): with 带位置
// its 装备位置 as the position byte first; with 仅位置 that byte alone.
字节集 取时装包2(const core::JsonTable& 部件, bool 带位置, bool 仅位置 = false);

}  // namespace fashion
