#include "social/commands.h"

#include "net/commands.h"
#include "net/f908.h"
#include "social/chat/auto_shout.h"
#include "social/gangs/gang_creation.h"
#include "social/gangs/gang_views.h"
#include "social/mail/mail_actions.h"

namespace social {

void register_commands() {
  命令表类& 表 = 封包命令表();
  // The team table and its lists answer no command of their own: the team requests
  // reach them through the handlers that come with the requests.

  // Battle auto-shout texts: read and save.
  表.注册(0x8090, 请求对象的自动喊话信息);
  表.注册(0x8092, 请求保存自动喊话信息);

  // Gangs: founding, the panel, the directory and a gang's details.
  表.注册(0x800C, 帮派_创建帮派);
  表.注册(0x00B2, 打开帮派列表);
  表.注册(0x21A0, 创建时载入帮派信息);
  表.注册(0x800E, 初始帮派所有信息);
  表.注册(0xA012, 查看帮派详细信息);
  表.注册(0xD134, 帮派活动界面);
  // Mail: claiming and deleting.
  表.注册(0xA000, 领取邮件);
}

}  // namespace social
