// Punishments and promotions: the GM's mute (4AF4), character block (D03A) and account ban
// (3AE4, D0C2), and the operator's six buttons of the online monitor. The account columns
// ban and quanxian are read by the login front end, never here: a session keeps the
// permission it logged in with, so a promoted or demoted player is asked to log in again.
// Names are looked up and accounts updated on the worker pool.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "net/connection_id.h"

class 封包读取类;

namespace console {

// 4AF4 (name, -, int32 seconds, -, mail text): 禁言 1 until now + seconds, a notice to
// everyone on channel 7, "禁言成功!" to the GM and the mail "GM禁言公告" to the player.
// A name no character has is answered "没有这个角色".
void GM_角色禁言(net::ConnectionId 连接, 封包读取类& 读取);
// D03A (-, character id in hex, int32 seconds, -): 封闭角色 1 and 封闭时长 now + seconds;
// the player is told (B054) and stays connected, his next entry is refused until then.
void GM_封闭角色(net::ConnectionId 连接, 封包读取类& 读取);
// 3AE4 and D0C2 (target, int32, text): an item kind (判断是否账号) is an item for the
// sender; "…SID：<sid>|<id>" bans that sid and names that character; any other text is an
// account, whose character of the lowest id is named. The ban lasts 99999999 seconds.
void GM_封闭账号(net::ConnectionId 连接, 封包读取类& 读取, std::uint16_t 命令);

// True for the fifteen item kinds a GM may ask 3AE4 for.
bool 判断是否账号(std::string_view 文本);
// A duration in seconds as the hours of the notices: at most 13 significant digits, no
// trailing zeros (7200 -> "2", 5400 -> "1.5").
std::string 小时文本(std::int32_t 秒);

// The operator's buttons beside the name box of the online monitor.
enum class 客服操作 { 封角色, 解封角色, 禁言, 解禁, 设为GM, 取消GM };
// What the box shows: "角色名称" looks the character up by name; "角色id" by its decimal id
// (the notices then name the character by its stored name).
inline constexpr std::string_view k按名字 = "角色名称";
inline constexpr std::string_view k按ID = "角色id";
// Runs a button on the character the box names; 完成 gets the operator's message on the
// logic executor: empty when done, "没有这个角色", or a failure. The window's event has
// left its audit line. Logic executor.
void 执行客服操作(客服操作 操作, std::string 名字, std::string_view 模式, std::function<void(std::string 消息)> 完成);

}  // namespace console
