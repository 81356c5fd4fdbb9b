// The grinding settings panel and the offline grinding. A character away for ten minutes
// or more comes back with a pending claim (entering the game marks it); the claim turns
// the seconds away, as far as the bought budget "离线时间" covers them, into rounds of the
// task kind the player chose, at the speed the grinding settlement recorded for that kind
// ("降妖效率" …: the fewest seconds ten rounds took), and the rounds into 道行, potential,
// 道法 and coins. Offline time is bought with ingots, 3600 seconds for 9999, twelve times
// a day. Logic executor only.
#pragma once

#include <cstdint>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

class 封包读取类;

// B0A0, B0A2, B0A4 and 5025: the byte the client sent stored as consumption switch 1 to 4
// ("离线双倍状态", "离线急急状态", "离线宠风状态", "离线紫气状态"); no reply.
void 刷道消耗开关写入(net::ConnectionId 连接, std::int32_t 种类, 封包读取类& 读取);

// F908 30002: the settings form of B004 with B0A1, the panel form of B004, then B0A3.
void 设置_刷道设置(net::ConnectionId 连接, 封包读取类& 读取);
// Appends the settings form of B004 (the task kinds and the three boost switches), then
// the grinding points panel B0A1.
void 取刷道开关包(发送缓冲& 缓冲, const 角色文档& 文档);
// Appends the panel form of B004: the claim, the efficiencies, the budget and purchases,
// and the offline set-up.
void 取刷道面板包(发送缓冲& 缓冲, const 角色文档& 文档);
// Sends the panel form of B004 of the connection's character.
void 刷道面板数据(net::ConnectionId 连接);
// Appends B0A3, the four consumption switches.
void 取刷道消耗开关包(发送缓冲& 缓冲, const 角色文档& 文档);
// Sends B0A3 of the connection's character.
void 刷道离线消耗开关(net::ConnectionId 连接);

// F908 30003: text8 "on;rounds;kind;double;急急;pet double;紫气;0". With on 1 the set-up
// is stored, with on 0 it is switched off (rounds and counts 0, the kind kept); fewer than
// eight fields, a negative number or any other on/last field store nothing. The panel
// is sent in every case.
void 刷道离线消耗写入(net::ConnectionId 连接, 封包读取类& 读取);
// F908 30004: text8 "1" buys 3600 seconds of offline time for 9999 银元宝, else 金元宝.
void 刷道离线购买离线(net::ConnectionId 连接, 封包读取类& 读取);
// F908 30005: settles the pending claim once: B005, then the four grants, then the panel.
void 刷道结算离线奖励(net::ConnectionId 连接, 封包读取类& 读取);

// What one settlement pays: o1 道行, o2 and o3 only shown, o4 potential, o5 道法, o6
// coins; each at most 2,000,000,000.
struct 离线奖励 {
  std::int32_t o1 = 0, o2 = 0, o3 = 0, o4 = 0, o5 = 0, o6 = 0;
};
// Settles 离开秒数 against the document: spends the budget the seconds take, consumes the
// boost stocks whose consumption switch is on, appends B005 and answers the amounts.
离线奖励 刷道加载离线奖励(发送缓冲& 缓冲, 角色文档& 文档, std::int64_t 离开秒数);
