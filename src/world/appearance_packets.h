// The packets that show what characters, statues, guardian gods and monsters look like
// on a map, beside the character appearance of character/appearance.h: the look update
// of a character (F0 DD), sent after every change of its looks; the appearance (FF F9)
// of a statue or guardian god and of a world monster; the gang icon (50 39); and the
// 引魂 board (82 65).
//
// The builders append one framed packet to the caller's buffer and send nothing. A
// missing document key gives 0 or the empty text; every packet is written in full.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "character/appearance.h"
#include "character/document.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// The look update of a character. The flight block draws a flying character alone, or
// in its team's formation when it is in one (looked up from its session).
void 取更新外观(发送缓冲& 缓冲, const 角色文档& 文档);
// The same with the team already at hand (nullptr: in no team).
void 取更新外观(发送缓冲& 缓冲, const 角色文档& 文档, const 飞行队伍* 队伍);

// A statue's or a guardian god's figure: the stored character under its title, with the
// custom costume ("时装zdy") before the fashion.
void 加载雕像外观(发送缓冲& 缓冲, const 角色文档& 文档);
// A world monster as the monster registry stores it.
void 加载怪物外观(发送缓冲& 缓冲, const 角色文档& 怪物);

// The gang icon over a character's head: the icon's file name behind its one-byte length
// (00, no icon, after a character left its gang).
void 帮派图标包(std::int32_t 角色ID, 发送缓冲& 缓冲, std::string_view 图标);
// Two upper-case hex digits and a blank for every byte of the text's wire form (GBK):
// "ab" gives "61 62 ".
std::string 文本到十六进制(std::string_view 文本);

// The character's 引魂 board: banner uses left, its cell, and the 80 cells of today.
void 取引魂数据(发送缓冲& 缓冲, const 角色文档& 文档);
// Sends the board of the connection's character to that connection.
void 引魂数据(net::ConnectionId 连接);
