#include "quests/activities/team_vote.h"

#include <string>

#include "arena/entry.h"
#include "character/document.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/activities/team_dungeons.h"
#include "quests/dungeon_steps.h"
#include "social/teams/team_lists.h"

namespace {

// The client counts down from this; the server never reads it back.
constexpr std::int32_t k投票时限秒 = 14400;

enum class 投票结果 { 未完, 同意, 拒绝 };

// The leader always counts as agreeing; a member without a session (a figure the server
// runs) is neither shown nor counted. Any member present still at 0 keeps the vote open.
投票结果 计票(const 队伍记录& 在场, net::ConnectionId 队长) {
  bool 完成 = false;
  std::int32_t 拒绝 = 0;
  for (const 队员记录& 员 : 在场.队员) {
    if (员.连接 == 队长) {
      完成 = true;
      continue;
    }
    if (员.连接 == 0) continue;
    if (员.投票 == 0) return 投票结果::未完;
    完成 = true;
    if (员.投票 == 2) ++拒绝;
  }
  if (!完成) return 投票结果::未完;
  return 拒绝 > 0 ? 投票结果::拒绝 : 投票结果::同意;
}

void 清零(const 队伍记录& 在场) {
  for (const 队员记录& 员 : 在场.队员) 队伍表().索引_置投票(员.连接, 0);
}

// The team's entry for the kind it voted on.
void 执行投票(net::ConnectionId 队长, std::string_view 类型) {
  for (std::string_view 副本 : k副本名) {
    if (类型 == 副本) return 副本投票进场(队长, 类型);
  }
  if (类型 == "进入世道") return 世道_进入地图(队长);
  文本提示(队长, 类型);
}

// One member's answer (1 agreed, 2 refused) to the open vote of its team, and the outcome
// once every member present has answered.
void 记票(net::ConnectionId 连接, std::int32_t 值) {
  std::int32_t 队伍索引 = 0;
  队伍记录 在场;
  队伍表().取队伍(连接, 队伍索引, 在场, false);
  if (队伍索引 == 0) return;
  const std::string 类型 = 队伍表().取投票类型(队伍索引);
  if (类型.empty()) return;
  const net::ConnectionId 队长 = 队伍表().取队长客户(队伍索引);
  for (队员记录& 员 : 在场.队员) {
    if (员.连接 == 连接) {
      员.投票 = 值;
      break;
    }
  }
  队伍表().索引_置投票(连接, 值);
  发送缓冲 批;
  组投票信息(批, 在场);
  队伍表().队伍发送_索引(批.取内容(), 连接, false);

  const 投票结果 结果 = 计票(在场, 队长);
  if (结果 == 投票结果::未完) return;
  // The leader's own refusal is not read: with everybody else agreed the vote waits.
  if (值 == 2 && 结果 == 投票结果::同意) return;
  清零(在场);
  队伍表().置投票类型(队伍索引, "");
  const 字节集 结束帧 = 十六进制到字节集(k投票结束帧);
  if (结果 == 投票结果::拒绝) {
    for (const 队员记录& 员 : 在场.队员) {
      if (员.连接 == 0) continue;
      文本提示(员.连接, "#n队伍中有玩家拒绝投票");
      服务_Send(员.连接, 结束帧);
    }
    return;
  }
  执行投票(队长, 类型);
  批.追加(结束帧);
  群发_队伍(在场, 批);
}

}  // namespace

void 组投票(发送缓冲& 缓冲, std::string_view 活动名, std::string_view 标题) {
  封包写入类 写入;
  写入.写短整数(0xB037, true);
  写入.写十六进制("01 00");
  写入.写文本(活动名);
  写入.写整数(取时间戳() + k投票时限秒, true);
  写入.写文本(标题);
  写入.写短整数(0, true);
  写入.追加封包到(缓冲);
}

字节集 副本子信息(std::string_view 名字, std::int32_t 状态) {
  封包写入类 写入;
  写入.写文本(名字);
  写入.写短整数(状态, true);
  return 写入.取字节集();
}

void 组投票信息(发送缓冲& 缓冲, const 队伍记录& 队伍) {
  封包写入类 写入;
  写入.写短整数(0xB047, true);
  写入.写十六进制("FF FF");
  std::int32_t 数量 = 0;
  for (const 队员记录& 员 : 队伍.队员) {
    if (员.连接 != 0 && 员.角色ID != 0) ++数量;
  }
  写入.写字节(数量);
  for (const 队员记录& 员 : 队伍.队员) {
    if (员.连接 == 0 || 员.角色ID == 0) continue;
    写入.写字节集(副本子信息(取角色(员.角色ID).text("名字"), 员.队长 == 1 ? 1 : 员.投票));
  }
  写入.追加封包到(缓冲);
}

void 开启投票(net::ConnectionId 队长, 队伍记录 名单, std::string_view 类型, std::string_view 活动名,
          std::string_view 标题) {
  TRACE_ROUTINE("开启投票");
  std::int32_t 队伍索引 = 0;
  队伍记录 全队;
  队伍表().取队伍(队长, 队伍索引, 全队, true);
  if (队伍索引 == 0) return;
  // Answers left from an unfinished vote must neither complete nor refuse this one.
  清零(全队);
  for (队员记录& 员 : 名单.队员) 员.投票 = 0;
  发送缓冲 批;
  组投票(批, 活动名, 标题);
  同意投票(队长, 类型, 1);
  组投票信息(批, 名单);
  群发_队伍(名单, 批);
}

void 同意投票(net::ConnectionId 连接, std::string_view 类型, std::int32_t /*标志*/) {
  TRACE_ROUTINE("同意投票");
  if (!类型.empty()) {
    std::int32_t 队伍索引 = 0;
    队伍记录 不用;
    队伍表().取队伍(连接, 队伍索引, 不用, false);
    if (队伍索引 == 0) return;
    队伍表().置投票类型(队伍索引, 类型);
  }
  记票(连接, 1);
}

void 同意投票_拒绝(net::ConnectionId 连接) {
  TRACE_ROUTINE("同意投票_拒绝");
  记票(连接, 2);
}

void 投票_同意(net::ConnectionId 连接, 封包读取类&) { 同意投票(连接, "", 0); }
void 投票_拒绝(net::ConnectionId 连接, 封包读取类&) { 同意投票_拒绝(连接); }
void 副本无人同意(net::ConnectionId, 封包读取类&) {}
