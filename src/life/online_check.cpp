#include "life/online_check.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "character/document.h"
#include "character/document_cache.h"
#include "character/mail_store.h"
#include "character/task_store.h"
#include "core/executor.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "life/daily_reset.h"
#include "net/mail_packet.h"
#include "net/send.h"
#include "quests/task_offers.h"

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

// The documents of one chunk of the sweep are read from the cache in one request, and
// each chunk is a logic task of its own: the packets that arrive during a sweep wait for
// one chunk at most, not for every player online. A chunk of 256 took 5-20 ms on a busy
// machine (2000 online), too long for a heartbeat to wait; 64 keep it to a few.
constexpr std::size_t k每批人数 = 64;

struct 待查项 {
  net::ConnectionId 连接;
  std::int32_t 角色ID;  // the session's character when the chunk was read
};

// The quests a player's level and flags call for. They run for every player on every
// sweep, also for those whose document the sweep does not build: on the few values they
// read, and on the task list and bag the chunk read with the documents.
void 提供任务(net::ConnectionId 连接, std::int32_t 角色ID, const 配置表& 角色, const character::DocumentRead& 任务,
          const character::DocumentRead* 背包) {
  提供周期任务(连接, 角色ID, 角色, 任务, 背包);
}

// The members of the character document that the sweep and its offers read.
constexpr std::string_view k检查键[] = {"刷新时间", "禁言",   "禁言时间", "探寻地府", "地府历练完成",
                                       "等级",     "转生",   "积分",     "升级奖励", "猎杀者"};
constexpr std::size_t k检查键数 = std::size(k检查键);

std::string 任务键(std::int32_t 角色ID) { return std::to_string(角色ID) + "任务"; }
std::string 背包键(std::int32_t 角色ID) { return std::to_string(角色ID) + "背包"; }

// The check of one player, on its document as read at its turn. Its renewal may change
// the task list, which is then read afresh.
void 检查一人(net::ConnectionId 连接, std::int32_t 角色ID, 角色文档& 文档) {
  验证时间戳(文档, true);
  提供任务(连接, 角色ID, 文档, 文档缓存().read_document(任务键(角色ID), false), nullptr);
  if (文档.integer("禁言") == 1 && 取时间戳() >= 文档.integer("禁言时间")) 解除禁言(连接, 角色ID);
}

// True when the check would change nothing: its renewal is done for today and no mute
// is due. The document is then not copied (held in memory) or not built at all (a text).
bool 无事可做(std::int32_t 刷新时间, std::int32_t 禁言, std::int32_t 禁言时间) {
  if (刷新时间 != 今日刷新值()) return false;
  return !(禁言 == 1 && 取时间戳() >= 禁言时间);
}

// The same on a document text, of which only the members the sweep and its offers read
// are looked at; 值 gets those the offers read.
bool 无事可做(std::string_view 文本, 配置表& 值) {
  boost::json::value 读出[k检查键数];
  if (!core::JsonTable::scalar_members(文本, k检查键, 读出)) return false;
  if (!无事可做(core::JsonTable::value_integer(读出[0]), core::JsonTable::value_integer(读出[1]),
                core::JsonTable::value_integer(读出[2]))) {
    return false;
  }
  for (std::size_t k = 3; k < k检查键数; ++k) 值.set_value(k检查键[k], 读出[k]);
  return true;
}

// How a player of the chunk is checked, decided on what the chunk read.
struct 读后 {
  enum class 方式 { 仅提供, 全查 };
  方式 路 = 方式::全查;
  const 配置表* 值 = nullptr;  // 仅提供: the values the offers read
  配置表 文本值;               // their home when the document came as a text
};

void 检查一批(std::span<const 待查项> 批) {
  核对周期任务配置();
  std::vector<std::string> 键;
  std::vector<std::string> 任务键们;
  键.reserve(批.size());
  任务键们.reserve(批.size());
  for (const 待查项& 项 : 批) {
    键.push_back(角色文档键(项.角色ID));
    任务键们.push_back(任务键(项.角色ID));
  }
  // Held documents come from memory; the others in one request. The task lists likewise,
  // and then the bags of those whose hunter stage is open.
  std::vector<character::DocumentRead> 读 = 文档缓存().read_documents(键);
  std::vector<character::DocumentRead> 任务读 = 文档缓存().read_documents(任务键们);

  // A character met a second time in the chunk may have had its documents saved by its
  // first check; its later turns read them afresh.
  std::vector<bool> 可用(批.size());
  for (std::size_t i = 0; i < 批.size(); ++i) 可用[i] = 读[i].found();
  std::vector<std::pair<std::int32_t, std::size_t>> 按ID(批.size());
  for (std::size_t i = 0; i < 批.size(); ++i) 按ID[i] = {批[i].角色ID, i};
  std::sort(按ID.begin(), 按ID.end());
  for (std::size_t k = 1; k < 按ID.size(); ++k) {
    if (按ID[k].first == 按ID[k - 1].first) 可用[按ID[k].second] = false;
  }

  std::vector<读后> 决定(批.size());
  std::vector<std::string> 背包键们;
  std::vector<std::size_t> 背包位;
  for (std::size_t i = 0; i < 批.size(); ++i) {
    if (!可用[i]) continue;
    读后& 定 = 决定[i];
    if (读[i].document && !读[i].text) {
      const 角色文档& 文档 = *读[i].document;
      if (!无事可做(文档.integer("刷新时间"), 文档.integer("禁言"), 文档.integer("禁言时间"))) continue;
      定.值 = &文档;
    } else {
      if (!无事可做(读[i].utf8(), 定.文本值)) continue;
      定.值 = &定.文本值;
    }
    定.路 = 读后::方式::仅提供;
    if (需要背包(*定.值)) {
      背包键们.push_back(背包键(批[i].角色ID));
      背包位.push_back(i);
    }
  }
  std::vector<character::DocumentRead> 背包读(批.size());
  {
    std::vector<character::DocumentRead> 读到 = 文档缓存().read_documents(背包键们);
    for (std::size_t j = 0; j < 背包位.size(); ++j) 背包读[背包位[j]] = std::move(读到[j]);
  }

  for (std::size_t i = 0; i < 批.size(); ++i) {
    const net::ConnectionId 连接 = 批[i].连接;
    // The table's entry may be stale; the session says which character it plays now.
    const std::int32_t 角色ID = 客户表().取ID(连接);
    if (角色ID == 0) continue;
    // What was read ahead stands for the cache only while the session still plays the
    // character it was read for.
    const bool 读到的 = 可用[i] && 角色ID == 批[i].角色ID;
    if (读到的 && 决定[i].路 == 读后::方式::仅提供) {
      const bool 有背包 = 背包读[i].found() || 背包读[i].absent();
      提供任务(连接, 角色ID, *决定[i].值, 任务读[i], 有背包 ? &背包读[i] : nullptr);
      continue;
    }
    角色文档 文档;
    if (读到的 && 读[i].document) {
      文档 = *读[i].document;
    } else if (读到的) {
      // A cached text that does not parse stays an empty document: the cache is the newer.
      文档.parse(读[i].utf8());
    } else {
      文档 = 取角色(角色ID);
    }
    检查一人(连接, 角色ID, 文档);
  }
}

// One sweep over the players online when it began, a chunk at a time.
struct 在线检查进度 {
  std::vector<待查项> 全部;
  std::size_t 下一位 = 0;
};

// The sweep whose chunks are still queued; a run that finds one going leaves it be. A
// chunk dropped unrun (the executor stopped) releases it.
std::weak_ptr<在线检查进度> 进行中的检查;

void 检查一段(const std::shared_ptr<在线检查进度>& 进度) {
  TRACE_ROUTINE("_在线检查_周期事件");
  const std::size_t 起 = 进度->下一位;
  const std::size_t 个数 = std::min(k每批人数, 进度->全部.size() - 起);
  检查一批(std::span<const 待查项>(进度->全部).subspan(起, 个数));
  进度->下一位 = 起 + 个数;
  if (进度->下一位 < 进度->全部.size() && core::post_logic([进度] { 检查一段(进度); })) return;
  进行中的检查.reset();
}

}  // namespace

void _在线检查_周期事件() {
  TRACE_ROUTINE("_在线检查_周期事件");
  if (!进行中的检查.expired()) return;
  auto 进度 = std::make_shared<在线检查进度>();
  进度->全部.reserve(客户表().ID表().size());
  for (const auto& [表中ID, 连接] : 客户表().ID表()) {
    if (连接 == 0) continue;
    进度->全部.push_back({连接, 客户表().取ID(连接)});
  }
  if (进度->全部.empty()) return;
  进行中的检查 = 进度;
  检查一段(进度);
}

bool 在线检查进行中() { return !进行中的检查.expired(); }

bool 注册在线检查任务(core::线程池类& 线程池) {
  return 线程池.加入计时(
      k在线检查间隔毫秒, core::计时键{core::计时类别::定时任务, k在线检查计时ID},
      [](std::int32_t) { _在线检查_周期事件(); }, 0, core::执行处::逻辑执行器);
}
