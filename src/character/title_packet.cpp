/*
 * Each function fills its own packet writer and appends the finished packet to the caller's
 * buffer, so several packets can go out in one send.
 */
#include "character/title_packet.h"

#include "character/computation.h"
#include "core/trace.h"
#include "net/packet_writer.h"

void 更新角色面板包_文本型(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 代码, std::string_view 文本) {
  TRACE_ROUTINE("更新角色面板包_文本型");
  封包写入类 写入;
  写入.写短整数(0xFFF7, true);
  写入.写整数(角色ID, true);
  写入.写短整数(1, true);
  写入.写十六进制(代码);
  写入.写文本(文本);
  写入.追加封包到(缓冲);
}

void 角色_取称号包(发送缓冲& 缓冲, 角色文档& 文档) {
  TRACE_ROUTINE("角色_取称号包");
  封包写入类 写入;
  写入.写短整数(0xF301, true);
  const auto* 根 = 文档.root().if_object();
  const auto* 所有称谓 = 根 ? 根->if_contains("所有称谓") : nullptr;
  const auto* 称谓表 = 所有称谓 ? 所有称谓->if_object() : nullptr;
  // The count must equal the entries the loop writes; when 所有称谓 is missing or not an object, it is
  // 0 and no entry follows.
  写入.写短整数(称谓表 ? static_cast<std::int32_t>(称谓表->size()) : 0, true);
  if (称谓表) {
    for (const auto& 成员 : *称谓表) {
      写入.写文本(成员.key());
      写入.写文本(core::JsonTable::value_text(成员.value()));
      写入.写整数(0);
    }
  }
  写入.追加封包到(缓冲);
  角色称号属性计算(文档);
}
