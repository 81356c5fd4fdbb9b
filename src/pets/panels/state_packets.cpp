/*
 * Each routine writes its opcode, then its fields, and frames them into the caller's batch last;
 * nothing here sends the batch or changes the pet's record.
 */
#include "pets/panels/state_packets.h"

#include "core/trace.h"
#include "net/packet_writer.h"

void 设置_宠物参战(发送缓冲& 缓冲, std::int32_t 宠物ID, std::int32_t 状态) {
  TRACE_ROUTINE("设置_宠物参战");
  封包写入类 写入;
  写入.写十六进制("10 43");
  写入.写整数(宠物ID, true);
  写入.写短整数(状态, true);
  写入.追加封包到(缓冲);
}

void 设置_宠物乘骑(发送缓冲& 缓冲, std::int32_t 宠物ID) {
  TRACE_ROUTINE("设置_宠物乘骑");
  封包写入类 写入;
  写入.写十六进制("20 E9");
  写入.写整数(宠物ID, true);
  写入.追加封包到(缓冲);
}

void 取删除宠物(发送缓冲& 缓冲, std::int32_t 宠物ID) {
  TRACE_ROUTINE("取删除宠物");
  封包写入类 写入;
  写入.写十六进制("2F ED");
  写入.写整数(宠物ID, true);
  写入.写整数(0, true);
  写入.追加封包到(缓冲);
}
