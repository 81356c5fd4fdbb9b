/*
 * Stores a mail in a character's mailbox and sends its packet only after the save succeeds, so a
 * failed save announces nothing. The information variant first scans for an unclaimed mail of the
 * same title; scan and sending each open the mailbox anew.
 */
#include "economy/welfare/welfare_mail.h"

#include <string>

#include "character/mail_store.h"
#include "net/mail_packet.h"
#include "net/send.h"
#include "net/send_buffer.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace economy {
namespace {

constexpr std::int32_t k邮件天数 = 3;
constexpr std::int32_t k邮件已领取 = 2;
constexpr const char* k说明附件 = "#I经验|经验#r1#I";

bool 有未领邮件(std::int32_t 角色ID, std::string_view 标题) {
  邮件类 邮箱;
  // A mailbox that cannot be opened counts as holding no such mail, and 寄福利邮件 then makes its own
  // attempt to open it.
  if (!邮箱.打开(角色ID)) return false;
  邮件文档 全部;
  邮箱.取所有邮件(全部);
  for (const std::string& 键 : 全部.member_names()) {
    const 邮件记录 邮件 = 全部.object(键);
    if (邮件.text("title") == 标题 && 邮件.integer("status") != k邮件已领取) return true;
  }
  return false;
}

}  // namespace

bool 寄福利邮件(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 附件, std::string_view 标题,
            std::string_view 内容) {
  邮件类 邮箱;
  if (!邮箱.打开(角色ID)) return false;
  邮件记录 邮件;
  邮箱.快速添加邮件(附件, k邮件天数, 邮件, 标题, 内容);
  if (!邮箱.保存()) return false;
  发送缓冲 缓冲;
  邮件包_单一_快速_Vey(缓冲, 邮件);
  服务_Send_快速(连接, 缓冲);
  return true;
}

void 寄说明邮件(net::ConnectionId 连接, std::string_view 标题, std::string_view 内容, std::string_view 提示) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  if (!有未领邮件(角色ID, 标题)) 寄福利邮件(连接, 角色ID, k说明附件, 标题, 内容);
  组合提示(连接, 提示);
}

}  // namespace economy
