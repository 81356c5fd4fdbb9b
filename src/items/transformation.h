// Using a transformation card (items/transformation_cards.h) on oneself or on another
// player in the game, and ending the transformation. A transformation gives the target
// the card pet's look while no fashion is worn, adds the card's attributes to its
// character document, records the card name and an end time twelve hours on, and opens
// the task "千变万化". That task marks the transformation in force: a target holding it
// takes no further card, and abandoning it is the only way a transformation ends. The
// server keeps no timer: the end time is for the client and the team lists.
//
// Attributes come from "/data/变身卡属性.json" (pet name -> attribute key -> amount), the
// look and element from "/data/宠物/宠物配置.json" (pet name -> "icon", "phase").
//
// Logic executor only.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// Packet 00FA: the slot of the card in the sender's bag (int16: 41-165 the bag,
// 2001-2500 the card bag) and the target's character id (int32). The target is the
// sender or a character in the game, and the slot holds a card (a named item of kind
// 12); anything else is dropped without a word and nothing changes. A target already
// transformed gets the sender a tip and the card stays. Otherwise the card leaves its
// slot (the sender sees the slot emptied), the target is transformed, and the sender
// gets his card store again.
void 取背包变身卡(net::ConnectionId 连接, 封包读取类& 读取);

// Transforms the character: its document, its task "千变万化", and the packets to its
// connection (dropped for connection 0). The caller has checked the target and taken the
// card.
void 使用变身卡(net::ConnectionId 目标连接, std::int32_t 目标ID, std::string_view 卡名);

// Applies one attribute of a card to the document (应用), or takes every card attribute
// off (not 应用: the 47 card fields go to 0 whatever the key). Changes only the document
// given: the caller writes it back.
//   - a resistance, rate or strength key adds the amount to its field ending in "1"
//     ("物理连击数" to "物理连击次1"); "所有抗性", "所有抗异常", "忽视所有抗性" and
//     "忽视所有抗异常" to each of their five;
//   - "气血", "法力", "速度", "防御", "物伤", "法伤" set the card's share "变身卡<key>" to
//     the stated percent of the character's own value (its base, 附加 and 悟道 layers;
//     法力 without 悟道), truncated toward zero, and add that share to "附加<key>1";
//   - any other key changes nothing.
void 变身卡属性(角色文档& 文档, std::string_view 键, std::int32_t 数额, bool 应用);

// The client's look refresh after a change of 时装: the action A2 21 "equip_fasion" and
// the fixed frame behind it, as the client expects them byte for byte.
void 追加外观刷新(发送缓冲& 缓冲);

// Ends the transformation of the character on the connection: its card attributes go
// back to 0, the card's look back to none unless a fashion was put on meanwhile,
// "变身卡名字" is removed (the end time stays) and the task "千变万化" with it. A
// character without "变身卡名字" gets "#R千变万化清除失败" and nothing changes.
void 变身结束(net::ConnectionId 连接);
