// The packets of the life-and-death duel (生死状) paperwork. Character ids travel as
// decimal text and as eight upper-case hexadecimal digits, both as text8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "character/document.h"
#include "net/packet_writer.h"
#include "net/send_buffer.h"

// A challenge as the challenger filled it in; the server keeps one per challenger.
struct 生死状记录 {
  std::int32_t 对决时间 = 0;
  std::string 对决类型;
  std::string 赌注类型;
  std::int32_t 对决赌注 = 0;
  std::int32_t 应战ID = 0;
};

// The challenge as the cache holds it: {对决时间, 对决类型, 赌注类型, 对决赌注, 应战ID}.
std::string 生死状记录文本(const 生死状记录& 记录);

// Appends one B1 E4 body (the challenge form: both players' cards, the state, the
// challenge's values) to the writer. The form goes to both players from one writer: the
// first packet is the first body, the second packet both bodies under one frame.
void 写生死状表单(封包写入类& 写, const 角色文档& 挑战方, const 角色文档& 应战方, std::string_view 状态,
             const 生死状记录& 记录);

// B1 DC, the accepted challenge: the challenger's id in decimal, the duel time, 1.
void 取生死状状态包(发送缓冲& 批, std::int32_t 挑战者ID, std::int32_t 对决时间);
// B1 DE, the time choices: 3600, then two equal entries of now + 3700.
void 取对决时间包(发送缓冲& 批);
// B1 DA, one field checked: the check's name, 1 passed or 0 failed, the message.
void 取校验结果包(发送缓冲& 批, std::string_view 校验, bool 通过, std::string_view 信息);
// B1 DF, the challenged player's card: portrait, name, level (0, "", 0 for nobody).
void 取应战方信息包(发送缓冲& 批, const 角色文档& 应战方);
// B1 E1, the stake confirmed: a tenth of the amount, truncated toward zero.
void 取赌注确认包(发送缓冲& 批, std::int32_t 赌注);
// B1 E9, the duel record list: fixed sample content around the requester's ids.
void 取生死状记录包(发送缓冲& 批, std::int32_t 角色ID);
// B1 EB, the requester's own duel card.
void 取个人对决卡(发送缓冲& 批, const 角色文档& 自身);
