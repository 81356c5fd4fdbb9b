/*
 * Carries out the mail request that claims an attachment or deletes a mail. 领取邮件 parses the
 * request, opens the sender's mailbox, fetches its mails and branches on the action. Both branches
 * change the mailbox and save it before they send the resulting mail record.
 */
#include "social/mail/mail_actions.h"

#include <optional>
#include <string>

#include "character/mail_store.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/mail_packet.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/mail/mail_list.h"
#include "social/mail/reward_text.h"

namespace {

constexpr std::int32_t k领取 = 1;
constexpr std::int32_t k删除 = 2;
constexpr std::int32_t k已领取 = 2;

void 领取(net::ConnectionId 连接, std::int32_t 角色ID, 邮件类& 邮箱, const 邮件文档& 邮件们,
        std::string_view 邮件ID文本) {
  // Mail ids are stored as their decimal text; anything else names no mail.
  const std::optional<std::int32_t> 邮件ID = core::exact_int32(邮件ID文本);
  if (!邮件ID || 邮箱.取邮件状态(*邮件ID) == k已领取) return;
  // The key is rebuilt from the parsed number, so the lookup uses the same id as the status calls.
  const std::string 附件 = 邮件们.object(std::to_string(*邮件ID)).text("attachment");
  if (!可领取邮件奖励(连接, 角色ID, 附件)) return;
  邮件记录 邮件;
  // Saving before granting means that an interruption in between can cost the player the
  // attachment but cannot pay it twice.
  if (!邮箱.置邮件状态(*邮件ID, k已领取, 邮件) || !邮箱.保存()) return;
  邮件奖励处理(连接, 角色ID, 附件);
  发送缓冲 缓冲;
  邮件包_单一_快速_Vey(缓冲, 邮件);
  服务_Send_快速(连接, 缓冲);
}

void 删除(net::ConnectionId 连接, 邮件类& 邮箱, bool 已打开, std::string_view 邮件ID) {
  邮件记录 邮件;
  邮箱.删除邮件(邮件ID, 邮件);
  // Saved also for an id it does not hold: the lapsed mails go with it.
  if (已打开 && !邮箱.保存()) return;
  发送缓冲 缓冲;
  邮件删除包_单一_快速_Vey(缓冲, 邮件);
  服务_Send_快速(连接, 缓冲);
}

}  // namespace

void 领取邮件(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("领取邮件");
  读取.跳过(3);
  const std::string 邮件ID = 读取.读文本();
  const std::int32_t 动作 = 读取.读短整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) {
    文本提示(连接, "角色异常，无法加载邮件");
    return;
  }
  邮件类 邮箱;
  const bool 已打开 = 邮箱.打开(角色ID);
  邮件文档 邮件们;
  邮箱.取所有邮件(邮件们);
  if (动作 == k领取) {
    领取(连接, 角色ID, 邮箱, 邮件们, 邮件ID);
  } else if (动作 == k删除) {
    删除(连接, 邮箱, 已打开, 邮件ID);
  }
}
