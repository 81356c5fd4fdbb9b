#include "quests/task_line.h"

#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"

void 清除任务(net::ConnectionId 连接, std::string_view 任务名) {
  TRACE_ROUTINE("清除任务");
  封包写入类 写入;
  写入.写短整数(0xF071, true);
  写入.写短整数(1, true);
  写入.写文本(任务名);
  服务_Send(连接, 写入.取封包());
}
