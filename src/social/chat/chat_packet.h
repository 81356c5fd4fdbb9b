// The chat message packet (3F FF): every chat line a client shows and every server notice
// of every feature travels in it. 组合喊话 composes one; the player chat of the channels,
// gang messages and the battle speech choose their receivers themselves, and 系统_喊话 is
// the notice routine of all features: the system speaks, every connection hears.
//
// Payload, big-endian:
//   3F FF, u16 channel, int32 speaker id (0: the system), text8 speaker name, text16 text,
//   int32 time, 00 00, text8 server name ("//aaa.name"), 00 01 00 00, FF FF,
//   link flag 00 00, or 00 01 and text8 "<label>=<card key>",
//   int32 relay number, text16 relay text (both as the speaker's request carried them),
//   int32 time again, then the speaker block:
//     a player: 00 06, 0131 04 its id in 8 hex digits, 01BD 01 0, 001F 02 level,
//               0028 07 icon, 0BCF 04 头像框, 0BD0 04 聊天底框;
//     the system: 00 02 01 BD 01 00 0B D2 02 00 03.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "net/send_buffer.h"

class 封包写入类;

// The channels the client shows chat and notices on.
namespace 喊话频道 {
inline constexpr std::int32_t 当前 = 1;   // the speaker's map
inline constexpr std::int32_t 世界 = 2;   // every connection
inline constexpr std::int32_t 队伍 = 4;   // the speaker's team
inline constexpr std::int32_t 帮派 = 5;   // the gang's members
inline constexpr std::int32_t 系统 = 6;   // world news: stars, bosses, timed events
inline constexpr std::int32_t 公告 = 7;   // news about players, GM actions
inline constexpr std::int32_t 私聊 = 9;   // private lines
inline constexpr std::int32_t 战斗 = 17;  // fighters' speech, to the battle
inline constexpr std::int32_t 传闻 = 19;  // tournament stages, first kills, lottery wins
inline constexpr std::int32_t 喇叭 = 30;  // the loudspeaker and the big events
}  // namespace 喊话频道

// Appends one framed chat packet to the batch; nothing is sent. 等级 and 头像 go only into
// a player's speaker block. 链接 is the speaker's link payload (kind "=" id): when it is not
// empty a card of the speaker's thing is built and stored (social/chat/link_cards.h) and
// the line links to it.
void 组合喊话(发送缓冲& 缓冲, std::int32_t 频道, std::int32_t 发送者ID, std::string_view 名字, std::int32_t 等级,
           std::string_view 文本, std::int32_t 头像, std::string_view 链接 = {}, std::int32_t 转发号 = 0,
           std::span<const std::uint8_t> 转发文本 = {});

// A notice of the system on the channel, built once and sent to every connection.
void 系统_喊话(std::int32_t 频道, std::string_view 文本);

// The packet's head as far as the fixed FF FF, with the time given (the private chat's
// packet shares it, with a server name and four fixed bytes of its own).
void 写喊话开头(封包写入类& 写入, std::int32_t 频道, std::int32_t 发送者ID, std::string_view 名字, std::string_view 文本,
             std::int32_t 时间, std::string_view 服务器名, std::string_view 固定十六进制);
