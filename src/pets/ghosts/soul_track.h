// The soul-leading track (引魂) of the underworld map 60003: a daily board of 80 squares
// in the character's document ("今日引魂" square → event kind, "引魂位置", "引魂蟠次数",
// "引魂跃度"), a die the client throws (82 66), the square it lands on resolved (82 6A),
// and the client's mini-games whose result code it reports (82 6E). The board itself is
// laid by 重置今日引魂 (items/souls/soul_slots.h) at the daily reset.
//
// A throw leaves one square to resolve, and an opened mini-game one result to pay: the
// connection's slot holds both, so a client that repeats 82 6A or 82 6E gets each event
// and each reward once. Logic executor only.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

// 82 66, nothing read: on map 60003 with moves left, the die (1 to 6) moves the marker on,
// at most to 80, for one move, and answers 82 67 01 <die> <moves left> 00 00. Anywhere
// else, or without moves, nothing changes and nothing is sent.
void 鬼魂移动(net::ConnectionId 连接);

// 82 6A, nothing read: resolves the square the last throw landed on, once. Square 80 ends
// the lap (marker 0, "引魂跃度" 1, 82 67 03); a square without an event answers nothing;
// otherwise the event's gain, battle, move change, step back or mini-game, with 82 6B
// <square> <kind> 01.
void 鬼魂触发事件(net::ConnectionId 连接);

// The result of the mini-game: 82 6F 00 <event id> <text> echoes it; a failure code adds
// the tip "小游戏通关#R失败#n，无法获得奖励"; the success code pays one reward when a game
// was opened and not yet reported. Any report closes the opened game. The three codes
// are the settings "//引魂.失败码1", "//引魂.失败码2" and "//引魂.成功码".
void 鬼魂小游戏结算(net::ConnectionId 连接, std::int32_t 事件ID, std::string_view 文本);

// 82 6E <text>: 鬼魂小游戏结算 with the connection's opened game, then the board (82 65).
void 鬼魂小游戏请求(net::ConnectionId 连接, 封包读取类& 读取);

// 82 67 <mode> 00 <moves left, 0 when not above 0> <位置 − 后退> 00, from the character's
// stored document: callers store theirs first.
void 鬼魂倒退(net::ConnectionId 连接, std::int32_t 位置, std::int32_t 后退, std::int32_t 模式);
// 82 6B <square> <kind> 01.
void 鬼魂事件包(net::ConnectionId 连接, std::int32_t 格, std::int32_t 类型);
// 82 6F 01 <game> "succ": the client opens that mini-game.
void 鬼魂小游戏包(net::ConnectionId 连接, std::int32_t 游戏);
// 82 83 <item name> <count> <kind>: the ghost-pet currency just gained.
void 鬼魂获得提示(net::ConnectionId 连接, std::string_view 名字, std::int32_t 数量, std::int32_t 类型);

// Raises the document's "鬼气" by the amount, stores the document and tells the player
// "你获得#R<amount>#n点鬼气". The track and the underworld battles pay it so.
void 增加鬼气(net::ConnectionId 连接, 角色文档& 文档, std::int32_t 数额);
// The reward of a won mini-game and of the beaten evil ghost: 10 % one or two 凝神草,
// else 20 % three to five 灵海残卷, else 100 to 200 鬼气.
void 引魂奖励(net::ConnectionId 连接);
// 获得道具 and, only for units the bag took, the gain notice 82 83 with kind 2.
bool 获得鬼宠道具(net::ConnectionId 连接, std::string_view 名字, std::int32_t 数量);
