/*
 * Writes mail records in their fixed field order and frames a packet around a single one. Kind and
 * status are parameters rather than read from the mail, so the same record can carry a friend
 * request.
 */
#include "net/mail_packet.h"

#include "core/trace.h"

void 写邮件记录(封包写入类& 写入, const 配置表& 邮件, std::int32_t 种类, std::int32_t 状态) {
  写入.写文本(邮件.text("id"));
  写入.写短整数(种类, true);
  写入.写文本(邮件.text("sender"));
  写入.写文本(邮件.text("title"));
  写入.写文本_短长度(邮件.text("msg"), true, true);
  写入.写文本_短长度(邮件.text("attachment"), true, true);
  写入.写整数(邮件.integer("create_time"), true);
  写入.写整数(邮件.integer("expired_time"), true);
  写入.写短整数(状态, true);
}

void 邮件包_单一_快速_Vey(发送缓冲& 缓冲, const 配置表& 邮件) {
  TRACE_ROUTINE("邮件包_单一_快速_Vey");
  封包写入类 写入;
  写入.写短整数(0xA001, true);
  // The record count, which must match the records written after it.
  写入.写短整数(1, true);
  写邮件记录(写入, 邮件, k邮件记录_邮件, 邮件.integer("status"));
  写入.追加封包到(缓冲);
}
