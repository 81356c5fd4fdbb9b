// Single-field update of the character panel (FF F7): one numeric field that changed,
// so a handler need not resend the whole panel.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/send_buffer.h"

// Appends the update of the field named by its six-hex-digit code (see 类型字段码).
// A code whose type is not numeric (04 included) appends nothing at all.
void 更新角色面板包_整数型(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 代码, std::int32_t 数值);
