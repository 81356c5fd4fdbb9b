#include "quests/activity_mail.h"

#include "core/trace.h"
#include "session/client_table.h"
#include "net/mail_packet.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::int32_t k已领取 = 2;

}  // namespace

bool 有未领邮件(邮件类& 邮箱, std::string_view 标题) {
  // Mail about to lapse is dropped here as the mailbox list drops it: it no longer counts.
  邮件文档 邮件们;
  邮箱.取所有邮件(邮件们);
  for (const auto& 成员 : 邮件们.root().get_object()) {
    if (!成员.value().is_object()) continue;
    const 配置表 邮件(成员.value());
    if (邮件.text("title") == 标题 && 邮件.integer("status") != k已领取) return true;
  }
  return false;
}

bool 寄活动邮件(net::ConnectionId 连接, 邮件类& 邮箱, std::string_view 附件, std::string_view 标题,
            std::string_view 内容, 发送缓冲& 缓冲) {
  TRACE_ROUTINE("寄活动邮件");
  邮件记录 邮件;
  邮箱.快速添加邮件(附件, k活动邮件天数, 邮件, 标题, 内容);
  if (!邮箱.保存()) return false;
  邮件包_单一_快速_Vey(缓冲, 邮件);
  服务_Send_快速(连接, 缓冲);
  服务_Send_快速(连接, 缓冲);
  return true;
}

void 寄玩法邮件(net::ConnectionId 连接, std::string_view 标题, std::string_view 内容, std::string_view 提示) {
  TRACE_ROUTINE("寄玩法邮件");
  邮件类 邮箱;
  // A mailbox the cache does not hold would be saved holding this letter alone.
  if (!邮箱.打开(客户表().取ID(连接))) return;
  if (!有未领邮件(邮箱, 标题)) {
    发送缓冲 缓冲;
    if (!寄活动邮件(连接, 邮箱, k玩法附件, 标题, 内容, 缓冲)) return;
  }
  组合提示(连接, 提示);
}
