// The packets that only entering the game sends: the small builders of the enter
// sequence, the fixed packets it sends as they stand, and the server-time answer of A030.
// Builders append one framed packet to the caller's buffer and never fail; the routines
// that take a connection send at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json_table.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// Fixed packets, frame included.
namespace 进入游戏包 {
// 1FC3: the client checks it speaks to a game server ("chenck_server", int32 3).
inline constexpr std::string_view 服务器校验 =
    "4D 5A 00 00 00 00 00 00 00 15 1F C3 00 0D 63 68 65 6E 63 6B 5F 73 65 72 76 65 72 00 00 00 03";
inline constexpr std::string_view D111 = "4D 5A 00 00 00 00 00 00 00 03 D1 11 77";
// 23A9: window code 39 with an empty text.
inline constexpr std::string_view 窗口39 = "4D 5A 00 00 00 00 00 00 00 05 23 A9 00 27 00";
// FFE7 for id 1 with no fields.
inline constexpr std::string_view 增益头 = "4D 5A 00 00 00 00 00 00 00 08 FF E7 00 00 00 01 00 00";
// 23A9: window code 20010 with "1": the client shows the exorcism incense as lit, which
// 置ID has just switched on.
inline constexpr std::string_view 窗口20010 = "4D 5A 00 00 00 00 00 00 00 06 23 A9 4E 2A 01 31";
// A03F: "拜师任务", 01.
inline constexpr std::string_view 拜师任务 = "4D 5A 00 00 00 00 00 00 00 0C A0 3F 08 B0 DD CA A6 C8 CE CE F1 01";
// D0A9 with three masked texts.
inline constexpr std::string_view 掩码实名 =
    "4D 5A 00 00 00 00 00 00 00 28 D0 A9 00 01 0B 28 2A 2A 2A 2A 2A 2A 2A 2A 2A 2A 0B 28 75 6E 64 2A 2A 2A 2A 2A "
    "2A 2A 0B 28 75 6E 2A 2A 2A 2A 6E 65 64 29";
// B2E5: 01 01 01, the underworld trial is completed.
inline constexpr std::string_view 地府历练完成 = "4D 5A 00 00 00 00 00 00 00 05 B2 E5 01 01 01";
// 23A9: the client's window flags.
inline constexpr std::string_view 界面 =
    "4D 5A 00 00 00 00 00 00 00 2C 23 A9 4E 22 1B 66 66 66 66 66 66 66 66 66 35 35 66 66 66 66 66 35 37 35 35 66 "
    "66 66 66 66 66 66 66 66 66 66 66 66 66 66 66 66 66 60";
// D009 of a character without a running membership.
inline constexpr std::string_view 非会员 = "4D 5A 00 00 00 00 00 00 00 0D D0 09 00 00 00 00 00 00 00 00 00 00 00";
// B07D: the rose shower. Bytes 4-7 of its frame are not zero; receivers ignore them.
inline constexpr std::string_view 玫瑰花撒花 =
    "4D 5A 00 00 60 AF 3A D0 00 1E B0 7D 00 00 4E EA 00 00 20 46 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 01 00 "
    "00 00 08";
}  // namespace 进入游戏包

// The web address the client opens from 8057. It is exactly 26 bytes: the packet gives
// the length and the client reads that many.
inline constexpr std::string_view 网页地址 = "http://127.0.0.1/index.htm";
static_assert(网页地址.size() == 26);

// D374 and 5291: the current time and the character's 门派.
void 取门派包一(发送缓冲& 缓冲, const 配置表& 文档);
void 取门派包二(发送缓冲& 缓冲, const 配置表& 文档);
// FFF7 with the single field 005607, the portrait.
void 更新人物小头像(发送缓冲& 缓冲, std::int32_t 角色ID, std::int32_t 头像);
// 10E1: the server's name ("//aaa.name") and its line, and the current time.
void 取服务包(发送缓冲& 缓冲);
// C007: the welfare page flags, the same for everyone.
void 取福利包(发送缓冲& 缓冲, net::ConnectionId 连接, std::int32_t 标志);
// D0A9: the real-name record. The two number texts are fixed values of this server and
// are deliberately no one's identity.
void 取实名包(发送缓冲& 缓冲, net::ConnectionId 连接);
// Appends 5201 (client switches) and sends the whole buffer; the buffer is kept.
void 取5201包并发送(net::ConnectionId 连接, 发送缓冲& 缓冲);
// 8039: the festival activities and their dates, sent at once.
void 节日活动(net::ConnectionId 连接);
// The fixed window-flag packet; the level does not change it.
void 取界面包(发送缓冲& 缓冲, std::int32_t 等级);
// D009: tier, expiry and today's allowance flag while the membership runs (expiry not
// earlier than now), else the all-zero packet.
void 取会员包(发送缓冲& 缓冲, std::int32_t 会员, std::int32_t 会员类型, std::int32_t 会员福利);
// 811F: the treasure house, open until far in the future.
void 角色_取珍宝包(发送缓冲& 缓冲);
// B075: a wedding-style banner with the text and the number.
void 横幅包(std::string_view 文本, std::int32_t 数值, 发送缓冲& 缓冲);
void 玫瑰花撒花包(std::int32_t 数值, 发送缓冲& 缓冲);
// B06F: the rose border on (01 01) or off (00 00).
void 玫瑰花边框包(bool 显示, 发送缓冲& 缓冲);
// 8057: the web page with 网页地址.
void 取网页包(发送缓冲& 缓冲);
// FFF7 for id 0 with the byte fields 0154 元婴状态 and 0155 元婴类型.
void 取元婴状态包(发送缓冲& 缓冲, std::int32_t 元婴状态, std::int32_t 元婴类型);
// The rich-player banner text.
std::string 土豪上线文本(std::int32_t 累计, std::string_view 名字);

// Command A030: answers A031 with the current time at once.
void 角色_启动时间(net::ConnectionId 连接);
