/*
 * Advances a bonus task by one gain, then either pays it out and deletes it or stores it with
 * fresh texts.
 */
#include "character/bonus_task.h"

#include <string>

#include "character/task_store.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "net/send.h"
#include "quests/task_line.h"

void 推进心得任务(net::ConnectionId 连接, std::int32_t 角色ID, const 角色文档& 文档, 发送缓冲& 缓冲,
            const 心得任务种类& 种类, std::int32_t 数额) {
  TRACE_ROUTINE("推进心得任务");
  任务类 任务;
  任务.打开(角色ID);
  if (!任务.是否存在(种类.名字)) return;
  任务记录 记录 = 任务.取任务(种类.名字);
  const std::int32_t 当前 = 封顶相加(记录.integer(种类.当前键), 数额);
  const std::int32_t 总和 = 记录.integer(种类.总和键);
  记录.set_int(种类.当前键, 当前);
  const std::string 进度 =
      std::string(种类.当前键) + "：#Y" + std::to_string(当前) + "#R/#Y" + std::to_string(总和);
  记录.set_text("介绍", "今日还可使用：#Y" + std::string(种类.名字) + "#R/#G" +
                          std::to_string(文档.integer(种类.次数键)) + "次\r\n#n" + 进度);
  记录.set_text("窗口", 进度);
  // The grant is tried only once the target is reached; when it fails, control falls through and
  // the full task is stored below.
  if (当前 >= 总和 && 获得道具(连接, 种类.名字, 1, 1, 文档.integer("等级"), false, 总和)) {
    清除任务(连接, 种类.名字);
    任务.删任务(种类.名字);
    任务.保存();
    // 缓冲 is neither sent nor emptied on this path, so what the caller put in it is still there.
    return;
  }
  存入任务(任务, 记录, 缓冲);
  服务_Send_快速(连接, 缓冲);
  缓冲.清空();
}
