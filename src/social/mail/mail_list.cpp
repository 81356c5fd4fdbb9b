#include "social/mail/mail_list.h"

#include <string>

#include "core/trace.h"
#include "net/mail_packet.h"
#include "net/packet_writer.h"

void 初始化邮件_快速_Vey(发送缓冲& 缓冲, const 配置表& 邮箱) {
  TRACE_ROUTINE("初始化邮件_快速_Vey");
  const auto* 邮件们 = 邮箱.root().if_object();
  if (邮件们 == nullptr || 邮件们->empty()) return;
  封包写入类 写入;
  写入.写短整数(0xA001, true);
  写入.写短整数(static_cast<std::int32_t>(邮件们->size()), true);
  for (const auto& 成员 : *邮件们) {
    // A member that is no object is written as an empty record: the count is already out.
    const 配置表 邮件 = 成员.value().is_object() ? 配置表(成员.value()) : 配置表();
    写邮件记录(写入, 邮件, k邮件记录_邮件, 邮件.integer("status"));
  }
  写入.追加封包到(缓冲);
}

void 邮件删除包_单一_快速_Vey(发送缓冲& 缓冲, const 配置表& 邮件) {
  TRACE_ROUTINE("邮件删除包_单一_快速_Vey");
  封包写入类 写入;
  写入.写短整数(0xA001, true);
  写入.写短整数(1, true);
  写邮件记录(写入, 邮件, k邮件记录_邮件, k邮件状态_已去);
  写入.追加封包到(缓冲);
}
