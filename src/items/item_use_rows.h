// The rows of the use-item dispatch (items/item_use.h) that carry tables of their own:
// selection dialogs, chat and portrait frames, reserves that add to a stored value of the
// character, items that draw random items, and boxes that give a piece of equipment.
#pragma once

#include <cstdint>
#include <string_view>

namespace items {

struct 使用请求;

// The 年兽 fireworks: the 年兽 dialog. The item stays.
void 年兽对话(使用请求& 请求);
// The selection packs of pets, treasures, jewellery and suits: a dialog titled with the
// character's 名字 and 头像 whose options the dialog option handler answers. The item stays.
void 自选礼包对话(使用请求& 请求);
// "70级套装礼包" to "130级套装礼包": the five element suits of the pack's level to choose.
void 套装礼包对话(使用请求& 请求);
// A frame sets 头像框 or 聊天底框 to its own name and spends one unit; a full bag refuses it
// ("#n背包不足!") although the frame takes no slot.
void 使用头像框(使用请求& 请求);
// A reserve adds amount × its unit to its field of the character, up to the field's cap;
// the item is spent even when the field already stands at the cap.
void 使用储备(使用请求& 请求);
// 灵物囊, 天书 and 钥匙串: one item drawn and granted (unbound) per unit spent. The bag must
// take every drawn unit before anything is spent ("背包不足" otherwise).
void 随机道具(使用请求& 请求);
// "70级装备打造礼包" and "完美装备盒子": one piece of equipment with one top blue attribute.
void 装备盒子(使用请求& 请求);

}  // namespace items

// The equipment level a "完美装备盒子" gives a character of that level: 70 below 80, then
// the level's tens, at most 130.
std::int32_t 装备盒子等级(std::int32_t 等级);
