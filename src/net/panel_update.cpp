/*
 * Frames a one-field update into the caller's buffer, checking the code first so a refused one
 * leaves nothing behind.
 */
#include "net/panel_update.h"

#include "core/trace.h"
#include "net/field_code.h"
#include "net/packet_writer.h"

void 更新角色面板包_整数型(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 代码, std::int32_t 数值) {
  TRACE_ROUTINE("更新角色面板包_整数型");
  if (类型字段码_数值宽度(代码) == 0) return;
  封包写入类 写入;
  写入.写短整数(0xFFF7, true);
  写入.写整数(角色ID, true);
  写入.写短整数(1, true);
  写类型字段码(写入, 代码, 数值);
  写入.追加封包到(缓冲);
}
