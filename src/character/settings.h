// The player's own settings: the three switches of the system panel (2094), the coin
// display, the experience lock, hiding the mount, and the request for the recharge link
// of the account's agent. Logic executor only.
#pragma once

#include <string_view>

#include "net/connection_id.h"

class 封包读取类;

// 2094: text8 setting name, int16 value. Echoed as F095 whatever the name; only
// "refuse_fight" ("切磋"), "award_supply_pet" ("共通") and "refuse_shock" ("公告提示") are
// stored.
void 系统设置(net::ConnectionId 连接, 封包读取类& 读取);
// Entering the game: the stored value of one of the three settings as F095; any other
// name sends nothing.
void 系统设置(net::ConnectionId 连接, std::string_view 名字);

// F908 30023: text8 value; its low byte goes back at once as the panel field 0136.
// Nothing is stored: the client keeps the choice.
void 设置_金币切换(net::ConnectionId 连接, 封包读取类& 读取);
// F908 30024: text16 target, 0 the character (a pet is refused). Locking or unlocking
// the character's experience costs 5,000,000 coins either way.
void 设置_锁定经验(net::ConnectionId 连接, 封包读取类& 读取);
// D0A4: int32 pet ID, byte 0 show / 1 hide. Stored in the pet and in the character; the
// look goes to the owner and to the map.
void 角色_隐藏坐骑(net::ConnectionId 连接, 封包读取类& 读取);
// F908 30015: the recharge-link dialog 8055 with the link of the account's agent ("A1" to
// "A20" in "/墨川配置/充值连接.json"), else "//aaa.pay" of 配置.json; then the notice where
// the recharge is claimed.
void 确定充值链接(net::ConnectionId 连接, 封包读取类& 读取);
