#include "net/online_check.h"

#include <cstdint>
#include <string_view>

#include "character/document.h"
#include "character/mail_store.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "net/client_table.h"
#include "net/daily_reset.h"
#include "net/mail_packet.h"
#include "net/send.h"

namespace {

constexpr std::int32_t k在线检查计时ID = 10000007;
constexpr std::int32_t k在线检查间隔毫秒 = 6000;

constexpr std::string_view k解禁标题 = "解禁公告";
constexpr std::string_view k解禁内容 = "#R你的账号已解除禁言，请爱惜您的游戏账号，请勿挑战GM的耐性";

void 解除禁言(net::ConnectionId 连接, std::int32_t 角色ID) {
  // The routines run before this one write the document themselves; lifting the mute on
  // the job's older copy would put back what they replaced.
  角色文档 文档 = 取角色(角色ID);
  文档.set_int("禁言", 0);
  文档.set_int("禁言时间", 0);
  置角色(文档);

  // A mailbox that is not in the cache would be saved holding the notice alone, and
  // that would reach the database in place of the player's mail.
  邮件类 邮箱;
  if (!邮箱.打开(角色ID)) return;
  邮件记录 邮件;
  邮箱.快速添加邮件("", 1, 邮件, k解禁标题, k解禁内容);
  邮箱.保存();

  发送缓冲 缓冲;
  邮件包_单一_快速_Vey(缓冲, 邮件);
  服务_Send_快速(连接, 缓冲);
}

}  // namespace

void _在线检查_周期事件() {
  TRACE_ROUTINE("_在线检查_周期事件");
  for (const auto& [表中ID, 连接] : 客户表().取ID表()) {
    // The table's entry may be stale; the session says which character it plays now.
    if (连接 == 0) continue;
    const std::int32_t 角色ID = 客户表().取ID(连接);
    if (角色ID == 0) continue;

    角色文档 文档 = 取角色(角色ID);
    验证时间戳(文档, true);
    // TODO(quests): 任务_提供探寻地府 (连接)
    // TODO(quests): 猎杀者_刷新任务 (连接)
    // TODO(quests): 升级活动_刷新任务 (连接)
    // TODO(quests): 任务_提供转生 (连接)

    if (文档.integer("禁言") == 1 && 取时间戳() >= 文档.integer("禁言时间")) 解除禁言(连接, 角色ID);
  }
}

bool 注册在线检查任务(core::线程池类& 线程池) {
  return 线程池.加入计时(
      k在线检查间隔毫秒, core::计时键{core::计时类别::定时任务, k在线检查计时ID},
      [](std::int32_t) { _在线检查_周期事件(); }, 0, core::执行处::逻辑执行器);
}
