#include "quests/task_jobs.h"

#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_tracking.h"

void _自动组队_周期事件() {
  TRACE_ROUTINE("_自动组队_周期事件");
  任务_效验时间();
  // Only a broken binding leaves a session under an id of 0 or less; the close logs it
  // out and takes the entry with it.
  for (const auto& [角色ID, 连接] : 客户表().取ID表()) {
    if (角色ID > 0) break;
    文本提示(连接, "客户索引异常，强制下线");
    服务_断开(连接);
  }
}
