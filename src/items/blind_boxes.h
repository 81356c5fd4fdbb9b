// Blind boxes and the gold voucher: bag items that pay a reward drawn or computed from
// their file under "/墨川配置/" and announce it to the whole server. The use-item request
// (items/item_use.h) calls the routine of the item's name with the connection alone; each
// takes its own unit by name (an unbound one first) from anywhere in the bag.
//
// A box is spent only for a reward that is really given: the draw and every check of it
// (a configured list, a value from 1 to the balance cap, an item's template and room, a
// configured pet and a free carrying place) come before the box leaves the bag. A
// configuration fault answers "盲盒配置出错，请联系GM处理"; a full bag or pet list answers
// with the grant's own tip. A bag without the item ends silently. Logic executor only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/connection_id.h"

// A pet of "//盲盒宠物.宠物列表", its basic skills' targets by "//盲盒宠物.是否秒10".
void 宠物盲盒(net::ConnectionId 连接);
// An item of "//道具盲盒.道具列表" and, drawn apart, an amount of "//道具盲盒.道具数量",
// granted bound.
void 道具盲盒(net::ConnectionId 连接);
// 积分 of "//积分盲盒.积分列表".
void 积分盲盒(net::ConnectionId 连接);
// Experience of "//经验盲盒.经验列表", with its gain tip.
void 经验盲盒(net::ConnectionId 连接);
// 阴德 of "//阴德盲盒.阴德列表".
void 阴德盲盒(net::ConnectionId 连接);
// Years of 道行 of "//道行盲盒.道行列表", granted as years × 366 days with the gain tip.
void 道行盲盒(net::ConnectionId 连接);
// The face value "//打金券配置.面值" times the ratios "//cs.积分比例", "//cs.抽奖比例" and
// "//cs.元宝比例" of "配置.json": 积分, lottery draws and 金元宝, in that order, each
// truncated toward zero and held within 0 and the balance cap. A face value of 0 or less
// keeps the voucher with the configuration tip.
void 打金券(net::ConnectionId 连接);

// The world-news line of a box: "【盲盒系统】恭喜玩家#Y" + name + the box's middle text +
// the drawn entry (for 道具盲盒 the item name and the amount entry together) + its closing
// text. Empty for a name that is no blind box.
std::string 盲盒喊话(std::string_view 盒名, std::string_view 玩家名, std::string_view 抽中);
// The world-news line of a gold voucher of that face value.
std::string 打金券喊话(std::string_view 玩家名, std::int32_t 面值);
