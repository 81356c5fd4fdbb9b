// 奖励文本: the reward text of mail attachments. A text is a run of entries, each between
// its own pair of "#I" marks: kind "|" body, as in
//   #I金币|#r500#I#I物品|番天印·3级#r1#I#I宠物|青蛙(一阶)#r1#I#I称谓|天下第一#r1#I
//   #I法宝|番天印·金相性·3级#r1#I
// The count follows the last "#r"; the name ends at "#" (titles, jewellery, items), at
// "·" (an item with a level "·<n>级", a treasure) or at "(" (pets). A treasure (the
// auction's prize) names its polarity between its name and its level. Text outside the
// pairs is ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/connection_id.h"

// The entries of a text ("#I" as both marks), in order.
std::int32_t 奖励split(std::string_view 文本, std::vector<std::string>& 条目);

struct 奖励条目 {
  std::string 种类;
  // Up to the end mark of the kind; empty when the mark is missing, and for kinds that
  // take no name.
  std::string 名字;
  // The leading number after the last "#r"; 0 without one.
  std::int32_t 数量 = 0;
  // Items and treasures: the number between "·" and "级"; 0 for none.
  std::int32_t 等级 = 0;
  // Treasures: the polarity named, 1 (金相性) to 5 (土相性); 0 for none.
  std::int32_t 相性 = 0;
};

// nullopt for an entry without "|": it yields nothing.
std::optional<奖励条目> 读奖励条目(std::string_view 条目);

// Whether the whole text can be granted now, so that a claim marks its mail claimed only
// when nothing of it will be refused for want of room or of a template (what a claim
// refuses stays in the mail; what its grant refuses would be lost): a free carrying place
// in the pet store (always asked, whatever the text holds), a known pet for each pet entry
// ("没有宠物配置:<名字>") and a place for each ("#R宠物携带上限，无法领取邮件宠物，清理宠物后
// 再次领取"), a template for every item and treasure entry ("没有道具配置:<名字>") and for
// every piece a jewellery entry gives ("没有装备配置:<名字>"), room in the bag for all of
// them together ("背包不足"), and no counted entry of a kind no grant knows
// ("未知奖励:<种类>"). Entries without a kind or a count yield nothing and pass.
bool 可领取邮件奖励(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 文本);

// Grants every entry in order: a title whatever its count, every other kind only for a
// count above 0. A grant that fails tells the player its own way and the next entry still
// comes. The packets the title grant collects go out at once, the rest at the end.
void 邮件奖励处理(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 文本);
