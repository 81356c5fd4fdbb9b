// The dialog packets: the NPC dialog box 2037 with its options, the close order 103B, the
// auto-path hint B007, the confirm box B0B8 and one line of a story, B000.
//
// Their texts are written in the dialog mark-up, which the client renders and the server
// sends byte for byte: colours "#R" "#Y" "#G" "#B" "#y" ... ended by "#n", "#c" + six hex
// digits, emoticons "#21", walk-to-NPC links "#P...|place|M=option#P", place links
// "#Z...#Z", reward icons "#I...#I", captions "#C...#C", and options "[label]" or
// "[label/command]" whose choice comes back as 3038 with the label (or the command).
//
// Every 2037 the server sends, whoever builds it, goes through 取NPC对话包: the one place
// that sees each dialog a player is offered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/connection_id.h"
#include "net/hex_bytes.h"
#include "net/send_buffer.h"

// The int16 behind the portrait: the menus of 组合npc对话框 send 0, every other dialog 1.
enum class 对话框形式 : std::int16_t { 菜单 = 0, 对话 = 1 };

// The option texts a dialog offers, as the client sends them back in 3038: the command of
// "[label/command]", the label of "[label]". A "[" inside an open option starts it again
// (the steward's menu has one such "[VIP系统"); an option never closed offers nothing.
std::vector<std::string> 取对话选项(std::string_view 内容);
// The options the walk-to links of a text name, as a click on a link sends them back:
// each "M=" field of a link (up to an "@P" and the name of an NPC), or, in a link whose
// "M=" holds the place, its "E=" field instead. An option belongs to the NPC the link
// leads to, and those after an "@P" to the NPC it names ("@P北斗星使|M=【进塔】进入通天塔"):
// the client walks there instead when the link's own NPC is out of reach.
struct 链接选项 {
  std::string 选项;
  std::string NPC名;  // the "@P" name before it; empty: the link's own NPC
};
std::vector<链接选项> 取链接选项及NPC(std::string_view 内容);
// The option texts alone.
std::vector<std::string> 取链接选项(std::string_view 内容);
// Records that the NPC's last dialog to this session offered the options of 内容
// (replacing what that NPC offered before). 取NPC对话包 does it for every 2037; a story
// page that carries options calls it with the NPC the story was opened for.
void 记录对话选项(net::ConnectionId 连接, std::int32_t NPC, std::string_view 内容);

// Appends one 2037 for the connection: NPC id (what the client sends back with the chosen
// option), portrait, form, content with its options, the NPC's name as the box's title,
// and the closing byte (01 from the builders below, 00 from the NPC click).
void 取NPC对话包(net::ConnectionId 连接, 发送缓冲& 缓冲, std::int32_t NPC, std::int32_t 头像, 对话框形式 形式,
               std::string_view 内容, std::string_view 名称, std::uint8_t 结尾);

// A service menu: 2037 in form 0 with closing byte 01, sent alone.
void 组合npc对话框(net::ConnectionId 连接, std::int32_t NPC, std::string_view 标题, std::int32_t 头像,
                  std::string_view 内容);
// 2037 in form 1 with closing byte 01 appended to the caller's batch, then the whole batch
// sent: what the caller gathered before arrives first, in the same send.
void 组npc对话(net::ConnectionId 连接, std::string_view 名称, std::int32_t NPC, std::int32_t 头像,
              std::string_view 内容, 发送缓冲& 缓冲);
// Closes whatever dialog the client shows (103B).
void 关闭对话(net::ConnectionId 连接);

// Appends B007: the quest's window text (with its walk-to links) and the quest's name.
void 取自动寻路(发送缓冲& 缓冲, std::string_view 窗口文本, std::string_view 任务名);
// Appends the confirm box B0B8: the question (or a client panel's name), the caller's
// number, and the label under which the caller stores the pending confirmation; the
// answer (5100) is routed by that label.
void 取确定提示(发送缓冲& 缓冲, std::string_view 问题, std::string_view 标签, std::int32_t 数字);
// One finished B000 frame: the script's step (0 for the first line), the speaker's name
// and portrait, the line (an empty line has a form of its own), and the script's key,
// which the client sends back to go on.
字节集 组对话包(std::int32_t 步, std::string_view 名称, std::int32_t 头像, std::string_view 台词, std::string_view 键);
// One finished A015 frame, the client's progress bar: the start stamp (取时间戳), the end
// stamp 秒 later, the byte 01, the bar's kind (02 digging and chests, 01 the infusion),
// the caption and "default…". The client reports the bar's end itself.
字节集 组进度条包(std::int32_t 秒, std::uint8_t 种类, std::string_view 文字);
