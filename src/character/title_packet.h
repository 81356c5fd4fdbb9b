// The text twin of the single-field panel update, and the title list (F3 01).
#pragma once

#include <cstdint>
#include <string_view>

#include "character/document.h"
#include "core/json_table.h"
#include "net/send_buffer.h"


// Appends the FF F7 update of one text field of the character panel, named by its six hex
// digits ("002404" 称谓, "000104" 名字). The value goes out as a text whatever type the
// code names. Does not send.
void 更新角色面板包_文本型(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 代码, std::string_view 文本);

// Appends the list of owned titles (key and text of each member of 所有称谓), then runs
// 角色称号属性计算 on the same document, which saves it and sends the refreshed bonus and
// panel packets to the owner on their own: those reach the wire before this buffer.
void 角色_取称号包(发送缓冲& 缓冲, 角色文档& 文档);
