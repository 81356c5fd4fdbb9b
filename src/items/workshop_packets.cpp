/*
 * Each function builds one complete packet in its own writer and appends it to the caller's batch,
 * so sending and order stay with the caller.
 */
#include "items/workshop_packets.h"

#include "core/trace.h"
#include "net/packet_writer.h"

namespace {
constexpr std::int32_t k默认窗口代码 = 50;
}  // namespace

void 取刷新打造(发送缓冲& 批, std::string_view 文本, std::int32_t 代码) {
  TRACE_ROUTINE("取刷新打造");
  封包写入类 写入;
  写入.写十六进制("23 A9");
  写入.写短整数(代码 == 0 ? k默认窗口代码 : 代码, true);
  写入.写文本(文本);
  写入.追加封包到(批);
}

void 组打造特效(发送缓冲& 批, bool 成功, std::string_view 名字) {
  TRACE_ROUTINE("组打造特效");
  封包写入类 写入;
  写入.写十六进制("A0 E7");
  写入.写字节(成功 ? 1 : 0);
  写入.写文本(名字);
  写入.追加封包到(批);
}
