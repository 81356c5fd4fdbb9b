// The bonus tasks the two bonus books start ("经验心得" for experience, "道武心得" for 道行):
// while one is in the task store, every gain of its kind counts toward the task's
// target, and reaching the target turns the task into one bound book holding exactly
// the target. The grants of experience and 道行 advance them. Logic executor only.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// What tells the two tasks apart: the task's (and the paid item's) name, the task's
// progress and target keys, and the character's key of books left today.
struct 心得任务种类 {
  std::string_view 名字;
  std::string_view 当前键;
  std::string_view 总和键;
  std::string_view 次数键;
};
inline constexpr 心得任务种类 k经验心得任务{"经验心得", "当前经验", "总和经验", "每日exp心得数"};
inline constexpr 心得任务种类 k道武心得任务{"道武心得", "当前道行", "总和道行", "每日tao心得数"};

// Adds 数额 to the task of that kind, when the character has one, and rewrites its texts.
// Below the target the task line is redrawn through 缓冲, which is sent and emptied.
// At the target the book is given at the character's level (文档's "等级"); a full bag
// refuses it with its own tip and the task stays, full, to pay at the next gain instead
// of vanishing unpaid.
void 推进心得任务(net::ConnectionId 连接, std::int32_t 角色ID, const 角色文档& 文档, 发送缓冲& 缓冲,
            const 心得任务种类& 种类, std::int32_t 数额);
