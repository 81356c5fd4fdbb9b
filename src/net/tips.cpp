/*
 * Builds the two kinds of tip packet. The functions that send fill a local buffer through the
 * appending ones and pass on its contents, so a tip sent alone and one batched with other packets
 * have the same layout.
 */
#include "net/tips.h"

#include "core/time_helpers.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"

void 取文本提示(发送缓冲& 缓冲, std::string_view 文本) {
  TRACE_ROUTINE("取文本提示");
  封包写入类 写入;
  写入.写短整数(0x1FE5, true);
  写入.写文本_短长度(文本, true, true);
  写入.写短整数(0);
  写入.追加封包到(缓冲);
}

void 文本提示(net::ConnectionId 连接, std::string_view 文本) {
  TRACE_ROUTINE("文本提示");
  发送缓冲 缓冲;
  取文本提示(缓冲, 文本);
  服务_Send(连接, 缓冲.取内容());
}

void 取时间戳提示(发送缓冲& 缓冲, std::uint16_t 命令, std::string_view 文本) {
  封包写入类 写入;
  写入.写短整数(命令, true);
  写入.写文本_短长度(文本, true, true);
  写入.写整数(取时间戳(), true);
  写入.追加封包到(缓冲);
}

void 取组合提示(发送缓冲& 缓冲, std::string_view 文本) {
  TRACE_ROUTINE("取组合提示");
  取时间戳提示(缓冲, 0x5001, 文本);
}

void 组合提示(net::ConnectionId 连接, std::string_view 文本) {
  TRACE_ROUTINE("组合提示");
  发送缓冲 缓冲;
  取组合提示(缓冲, 文本);
  服务_Send(连接, 缓冲.取内容());
}
