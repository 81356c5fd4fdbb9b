// The routers of the map NPCs with a menu of their own, and the few panels they open.
// The option dispatch hands each option picked in their dialogs to the NPC's router; a
// router runs the first of its buttons that matches and does nothing for a text it does
// not know. Most texts that carry "【刷道】" start the grinding fight against the NPC.
// Logic executor.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"
#include "net/hex_bytes.h"
#include "net/send_buffer.h"

void 钧天君按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 天机老人按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 屠娇娇按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 无名剑客按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 冯喜来按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 白帮忙按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 北斗星使按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 赤灵尊神按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 南华真人按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 玉真子按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 妙手道人按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 活动大使按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 茅山道士按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 帮派使者按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);
void 帮派总管按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC);

// The 九天 panel: the character's "九天真君挑战次数".
void 九天真君_打开(net::ConnectionId 连接);
// 8229: the count, the count + 1, then 01, each cut to a byte.
void 九天界面(发送缓冲& 批, std::int32_t 次数);
void 七杀_打开七杀(net::ConnectionId 连接);
// 玉真子's summoning page 1 to 4 as a finished 2037 frame; empty for any other page. The
// connection is the one the page goes to: its options are recorded as offered to it.
字节集 召唤对话(net::ConnectionId 连接, std::int32_t 页);
// Fills 金元宝, 银元宝 and 游戏币 to the cap: a GM's tool, nothing for anyone else.
void 领取无限金银元宝(net::ConnectionId 连接);
void 冥海引魂(net::ConnectionId 连接);
// "系统补偿": the player sees only the dialog closed.
void 领取补偿(net::ConnectionId 连接);
// "五行生肖乐": a refusal tip.
void 打开五行竞猜(net::ConnectionId 连接);
