/*
 * Turns task records into F0 71 packets and ties them to changes of the caller's opened task list.
 * Storing a record runs list, save, packet, so a failed save yields no line. 换任务 merges removals
 * and one record under a single save.
 */
#include "quests/task_line.h"

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"

void 快速_任务包(发送缓冲& 缓冲, const 任务记录& 记录) {
  const std::string 名字 = 记录.text("名字");
  const std::string 奖励 = 记录.text("奖励");
  封包写入类 写入;
  写入.写十六进制("F0 71 00 01");
  写入.写文本(名字);
  写入.写文本_短长度(记录.text("介绍"), true, true);
  写入.写文本_短长度(记录.text("窗口"), true, true);
  写入.写短整数(1, true);
  // The client counts the time from 1970-01-01 UTC, not from the server's local stamp.
  写入.写整数(static_cast<std::int32_t>(时间到时间戳(core::local_datetime_of(core::clock::now()), false)), true);
  写入.写短整数(1, true);
  写入.写文本_短长度(奖励, true, true);
  const std::string 本轮 = 记录.text("min");
  const std::string 轮数 = 记录.text("max");
  // With min 3 and max 10, 师门任务 is titled "师门任务 (3/10)"; if either is empty, the bare name stands.
  写入.写文本(!本轮.empty() && !轮数.empty() ? 名字 + " (" + 本轮 + "/" + 轮数 + ")" : 名字);
  写入.写文本_短长度(std::to_string(记录.integer("进度")), true, true);
  写入.写文本_短长度(奖励, true, true);
  写入.追加封包到(缓冲);
}

void 清除任务(net::ConnectionId 连接, std::string_view 任务名) {
  TRACE_ROUTINE("清除任务");
  封包写入类 写入;
  写入.写短整数(0xF071, true);
  写入.写短整数(1, true);
  写入.写文本(任务名);
  服务_Send(连接, 写入.取封包());
}

bool 存入任务(任务类& 任务, const 任务记录& 记录, 发送缓冲& 缓冲) {
  任务.置任务(记录);
  if (!任务.保存()) return false;
  快速_任务包(缓冲, 记录);
  return true;
}

bool 给任务(net::ConnectionId 连接, 任务类& 任务, const 任务记录& 记录) {
  发送缓冲 缓冲;
  if (!存入任务(任务, 记录, 缓冲)) return false;
  服务_Send_快速(连接, 缓冲);
  return true;
}

void 删除任务(net::ConnectionId 连接, 任务类& 任务, std::string_view 名字) {
  任务.删任务(名字);
  任务.保存();
  清除任务(连接, 名字);
}

bool 换任务(net::ConnectionId 连接, 任务类& 任务, std::span<const std::string_view> 撤下, const 任务记录* 记录,
         bool 全部撤下) {
  bool 有变 = false;
  std::vector<std::string_view> 告知;
  for (std::string_view 名字 : 撤下) {
    const bool 在 = 任务.是否存在(名字);
    if (在) 任务.删任务(名字);
    if (在 || 全部撤下) 告知.push_back(名字);
    有变 = 有变 || 在;
  }
  // Checked after the removals, so a record also named in 撤下 counts as new even when unchanged.
  const bool 新 = 记录 && !(任务.是否存在(记录->text("名字")) && 任务.取任务(记录->text("名字")).root() == 记录->root());
  if (新) 任务.置任务(*记录);
  有变 = 有变 || 新;
  // True after a failed save keeps 提供周期任务 from remembering its fingerprint, so its next run tries
  // again.
  if (有变 && !任务.保存()) return true;
  // Drops go first, or one of the same name would take the new line away.
  for (std::string_view 名字 : 告知) 清除任务(连接, 名字);
  if (新) {
    发送缓冲 缓冲;
    快速_任务包(缓冲, *记录);
    服务_Send_快速(连接, 缓冲);
  }
  return 有变;
}
