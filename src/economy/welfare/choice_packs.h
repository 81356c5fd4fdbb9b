// Choice gift packs: a bag item whose item-use dialog offers a choice (a pet, a treasure,
// a jewellery set, a suit build, a level suit's element), opened by the option the player
// picks there. Each opening takes one pack from the bag and gives the choice in the same
// logic task, so a choice sent twice spends two packs or finds none; a pack is taken only
// when its reward can be given (the pet's template and a free place, the treasure's room,
// every piece of a set on the bag view).
//
// Logic executor only.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/bag_store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

namespace economy {

// The seven pet packs (自选顶级宠物礼包, 自选神兽礼包, 十二生肖礼包, 自选魔化礼包, 自选元灵礼包,
// 自选仙元礼包, 自选8阶坐骑礼包): one 礼包 taken, unbound first, then the pet 宠物, not set to
// fight. No pack: nothing at all. A pet the table lacks: nothing, the pack stays; no free
// place: "#n宠物携带上限", the pack stays.
void 打开宠物礼包(net::ConnectionId 连接, std::string_view 礼包, std::string_view 宠物);

// The treasure packs "18级自选法宝礼包" and "24级自选法宝礼包" (等级 18 or 24): one pack of any
// binding, then the treasure at that level with its fixed polarity (混元金斗 5, 番天印 1,
// 定海珠 4). No pack: nothing; no template or no room: the grant's tip, the pack stays.
void 打开自选法宝礼包(net::ConnectionId 连接, std::string_view 法宝, std::int32_t 等级);

// 130自选首饰礼包 with set 4 (敏), 5 (力) or 1 (法): the pack and four pieces of jewellery
// carrying the set's groups "2" and "3", all or nothing. "你哪里有#Y130自选首饰礼包#n!"
// without a pack, "背包没有4个空位!请整理背包再来!" when a piece finds no slot.
void 打开130自选首饰礼包(net::ConnectionId 连接, std::int32_t 套);

// 130自选套装礼包 with variant 5 (力) or 1 (法): the pack and the school's weapon, the sex's
// clothes and hat (none for another sex) and 雷弧闪, reform level 12, all or nothing.
// "你没有礼包!", "纳尼!你居然没有门派!" or "背包不足!无法打开!请先整理背包!" otherwise.
void 打开130自选套装礼包(net::ConnectionId 连接, std::int32_t 变体);

// Saves the bag view, then sends the batch of what it changed; a bag the cache refused
// sends nothing (false). For the welfare actions that change a bag view and answer once.
bool 保存背包并发送(net::ConnectionId 连接, 背包类& 背包, const 发送缓冲& 批);

// One pack of that name out of the view, unbound first, then bound; its slot packet into
// the batch. False, view and batch unchanged, when the bag holds none.
bool 取出礼包(背包类& 背包, std::string_view 礼包, 发送缓冲& 批);

// Takes one level-suit pack ("<N>级套装礼包") from the character's bag, saves it and sends
// the slot; false when it held none (nothing is sent).
bool 删套装礼包(net::ConnectionId 连接, std::string_view 礼包);

// The option "<等级>级<E>系套装" of a "<等级>级套装礼包": one pack and pieces 1 to 4 of the suit
// of that level and element (1 金 … 5 土) for the character's sex and school, saved and
// sent together. No pack, a sex other than 1 or 2 or a school outside 1 to 5: nothing; a
// piece without a slot: "背包不足!" and nothing changes.
void 领取等级套装(net::ConnectionId 连接, std::int32_t 等级, std::int32_t 元素);

}  // namespace economy
