#include "social/commands.h"

#include "net/commands.h"
#include "net/f908.h"
#include "social/chat/auto_shout.h"
#include "social/chat/chat_input.h"
#include "social/chat/link_cards.h"
#include "social/friends/friend_requests.h"
#include "social/friends/private_chat.h"
#include "social/gangs/gang_creation.h"
#include "social/gangs/gang_membership.h"
#include "social/gangs/gang_notice.h"
#include "social/gangs/gang_research.h"
#include "social/gangs/gang_services.h"
#include "social/gangs/gang_views.h"
#include "social/mail/mail_actions.h"
#include "social/teams/nearby.h"
#include "social/teams/team_answers.h"
#include "social/teams/team_leaving.h"
#include "social/teams/team_movement.h"
#include "social/teams/team_requests.h"

namespace social {

void register_commands() {
  命令表类& 表 = 封包命令表();
  命令表类& 二级表 = 二级封包命令表();

  // Teams: requests (and gang applications by name) and their answers, leaving, stepping
  // away and back, the kick and the leader change, the team's movement and recall, the emptied request lists and the nearby lists.
  表.注册(0x103C, 队伍_加入队伍, 配额类::发给他人);
  // The answers read the gang's row on a worker when they answer a gang application.
  表.注册(0x1024, 队伍_同意入队, 配额类::查库);
  表.注册(0x1026, 队伍_拒绝入队, 配额类::查库);
  表.注册(0x001A, [](net::ConnectionId 连接, 封包读取类&) { 队伍_请求离队(连接); });
  表.注册(0x1020, [](net::ConnectionId 连接, 封包读取类&) { 队伍_暂离队伍(连接); }, 配额类::发给他人);
  表.注册(0x001C, [](net::ConnectionId 连接, 封包读取类&) { 队伍_归队处理(连接); }, 配额类::发给他人);
  // A kick and a leader change send every member both lists too.
  表.注册(0x1018, 队伍_踢出队伍, 配额类::发给他人);
  表.注册(0x001E, 队伍_升为队长, 配额类::发给他人);
  表.注册(0x40AE, 队伍_队伍移动);
  表.注册(0x1098, 队伍_队伍切图);
  表.注册(0x40CE, 队伍_召唤队友, 配额类::发给他人);
  二级表.注册(30011, 队伍_清空邀请列表);
  二级表.注册(30012, 队伍_清空申请列表);
  二级表.注册(20012, 队伍_查询周围, 配额类::看他人);

  // Chat: the channels, the link cards, the battle auto-shout texts (read and save).
  表.注册(0x4062, 聊天_处理喊话, 配额类::聊天);
  二级表.注册(20001, 社交_查看属性, 配额类::查库);
  表.注册(0x8090, 请求对象的自动喊话信息);
  表.注册(0x8092, 请求保存自动喊话信息);

  // Gangs: founding, the panel, the directory and a gang's details.
  表.注册(0x800C, 帮派_创建帮派, 配额类::查库);
  表.注册(0x00B2, 打开帮派列表, 配额类::查库);
  表.注册(0x21A0, 创建时载入帮派信息);
  表.注册(0x800E, 初始帮派所有信息, 配额类::查库);
  表.注册(0xA012, 查看帮派详细信息, 配额类::查库);
  表.注册(0xD134, 帮派活动界面);
  // Gangs: leaving, the applicants and the members, the notice and the icon.
  表.注册(0x40BA, 退出帮派, 配额类::发给他人);
  表.注册(0x10B0, 获取帮派申请列表, 配额类::查库);
  表.注册(0x20B8, 获取帮派成员, 配额类::查库);
  表.注册(0x10B6, 更新帮派公告, 配额类::查库);
  表.注册(0x5036, 帮派更改图标, 配额类::查库);
  // Gangs: skill research and the level-up; the activity commands, accepted and unanswered.
  表.注册(0x20B0, 帮派技能升级, 配额类::查库);
  二级表.注册(41, 帮派升级, 配额类::查库);
  表.注册(0xD30A, 帮派写活动时间);
  表.注册(0xD30E, [](net::ConnectionId 连接, 封包读取类& 读取) {
    帮派周活动(连接, 读取);
    帮派读温泉时间(连接);
  });
  // Mail: claiming and deleting.
  表.注册(0xA000, 领取邮件);

  // Friends: requests, answers and removal; private chat.
  表.注册(0x506E, 私聊处理, 配额类::聊天);
  表.注册(0x2066, 好友_准备添加, 配额类::发给他人);
  表.注册(0xA026, 好友_确定添加, 配额类::发给他人);
  表.注册(0x9004, 确定添加好友, 配额类::发给他人);
  表.注册(0x2068, 删除好友, 配额类::查库);
}

}  // namespace social
