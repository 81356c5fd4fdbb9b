// Wearing and taking off one item of the worn page. Besides moving the item inside the
// bag, both keep the character document's mirrors of what is worn in step (weapon look,
// suit and pedestal, 法宝, soul weapon, vehicle), recompute the equipment bonus and send
// the owner the changed slots, the bonus panel and the skill list.
//
// Worn slots and the item kinds (field 202) they take: 1 weapon, 2 hat, 3 clothes,
// 4 necklace, 5 jade pendant, 6 and 7 bracelets (kind 6), 8 soul weapon, 9 法宝,
// 10 shoes, 40 vehicle (kind 21).
#pragma once

#include "net/connection_id.h"
#include "net/packet_reader.h"

// 10 28: source slot (byte), target slot (byte). The item may come from any slot that
// holds one. Refused with a tip, in this order: "装备不存在" (nothing in the source),
// "门派不符", "性别不符", "装备等级过高" (205 + 881 above 等级); without a word: a target
// above 10 other than 40, a kind outside 1-10 and 21, a soul-slot item (74 = 31), a kind
// the target does not take.
// What the target held goes back to the source slot, except a worn item below level 70
// replaced by anything but jewellery: it is destroyed with the tip
// "替换装备等级小于70级，自动出售低级装备清除". A 法宝 always goes back.
void 背包_穿戴装备(net::ConnectionId 连接, 封包读取类& 读取);

// 20 2A: worn slot (byte, up to 40, not the soul slots 21-25, which 53 06 serves), bag
// slot (byte, 41-165) that receives the item. The bag slot must be empty. Refused
// without a word: a slot out of range, an occupied bag
// slot, an empty worn slot, a bag that cannot be opened, a document without 等级. The
// reply starts with the emptied slot and slot 19; the whole bag list follows it.
void 背包_卸下装备(net::ConnectionId 连接, 封包读取类& 读取);
