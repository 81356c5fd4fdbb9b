// The store lists and views of the appearance dialogs, and the request A20F that opens
// them.
//
// Full lists: F0 ED, the label, 00 00 00 00, the count (int16 big-endian: always 50 for
// the fashion list, the number of pieces for the custom list), then per occupied
// position 01, the position (int16) and the item's record. Views of effects, follow pets
// and team icons send one such packet per occupied position (count 00 01), in ascending
// order of the positions. A worn item follows as a bag packet at its bag position: 31
// fashion, 32 effect, 37 follow pet, 39 team icon, a custom piece at its 装备位置.
#pragma once

#include <cstdint>
#include <string_view>

#include "fashion/stores.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

namespace fashion {

inline constexpr std::int32_t k时装背包位 = 31;
inline constexpr std::int32_t k特效背包位 = 32;
inline constexpr std::int32_t k跟宠背包位 = 37;
inline constexpr std::int32_t k队标背包位 = 39;

// The record of a name of one kind, with its bag position (0: none).
using 名字记录 = 字节集 (*)(std::string_view 名字, std::int32_t 背包位置);

// Appends, for each position of the label's range that the store holds, in ascending
// order, a one-entry list (count 00 01); then the worn item at 背包位置 when one is worn.
void 追加位置视图(发送缓冲& 缓冲, const 名字仓库类& 仓库, std::string_view 标签, 名字记录 记录, std::int32_t 背包位置);

// Sends the fashion list (under the label given) and the worn fashion.
void 发送时装列表(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 标签);
// Sends the custom list, then the worn pieces in one batch.
void 初始化自定义时装(std::int32_t 角色ID, net::ConnectionId 连接);
// The team icons: their catalogue, the store view, the worn icon, "fasion_effect_view".
void 时装_所有队标(net::ConnectionId 连接, std::int32_t 角色ID);

// A20F: three steps on one request, each a dialog opening (the dialog name, an ignored
// text, a second dialog name), the stores read first when not held.
void 时装_时装初始(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace fashion
