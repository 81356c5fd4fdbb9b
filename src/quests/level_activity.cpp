#include "quests/level_activity.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "character/document.h"
#include "character/mail_store.h"
#include "core/config.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "quests/activity_mail.h"
#include "quests/task_line.h"
#include "social/chat/chat_packet.h"
#include "world/dialog_packets.h"

namespace {

constexpr std::int32_t k等级大使NPC = 19112;
constexpr std::string_view k等级大使 = "等级大使";
constexpr std::int32_t k等级大使头像 = 6043;
constexpr std::int32_t k目标数 = 4;
// The last goal is paid from this level on, whatever level the table names for it.
constexpr std::int32_t k末档等级 = 130;

constexpr std::string_view k玩法标题 = "升级转生奖励";
constexpr std::string_view k玩法提示 = "升级转生奖励已发送到您邮箱，请注意查看";
constexpr std::string_view k顺序不对 = "未按照顺序完成任务！或者任务数据异常，无法提交[离开]";
constexpr std::string_view k等级不足 = "道友等级未达标，快去提升等级在来找我领取[离开]";

core::TableSnapshot 奖励配置() { return core::取数据表("升级转生奖励配置"); }

std::string 目标路径(std::int32_t 目标, std::string_view 键) {
  return "//等级任务" + std::to_string(目标) + "." + std::string(键);
}

std::string 记录名(std::int32_t 目标) { return "升级奖励" + std::to_string(目标); }

任务记录 目标记录(const 配置表& 配置, std::int32_t 目标, std::int32_t 等级) {
  const std::string 要求 = std::to_string(配置.integer(目标路径(目标, "等级要求")));
  任务记录 记录;
  记录.set_text("名字", 记录名(目标));
  记录.set_text("介绍", "提升等级至" + 要求 + "级");
  记录.set_text("窗口", "提升等级至" + 要求 + "级前往#P等级大使|天墉城(91,51)|M=【天墉城】#P领取奖励\r\n当前等级：#Y" +
                          std::to_string(等级) + "/" + 要求);
  记录.set_text("奖励", 配置.text(目标路径(目标, "展示奖励")));
  记录.set_int("对话", k等级大使NPC);
  记录.set_text("按钮", "领取升级奖励" + std::to_string(目标));
  return 记录;
}

// The lines each state withdraws, in the order the client is told. The older records
// "70级奖励" .. "130级奖励" are no longer given; they only leave.
std::vector<std::string_view> 撤下的记录(std::int32_t 已领) {
  switch (已领) {
    case 1:
      return {"升级奖励1", "70级奖励"};
    case 2:
      return {"升级奖励1", "升级奖励2"};
    case 3:
      return {"升级奖励1", "升级奖励2", "升级奖励3"};
    case 4:
      return {"70级奖励", "120级奖励", "100级奖励", "130级奖励", "升级奖励1", "升级奖励2", "升级奖励3", "升级奖励4"};
    default:
      return {};
  }
}

struct 领取档 {
  std::array<std::string_view, 2> 删除;
  std::vector<std::string_view> 撤下;
};

领取档 领取档之(std::int32_t 目标) {
  switch (目标) {
    case 1:
      return {{"70级奖励", "升级奖励1"}, {"升级奖励1"}};
    case 2:
      return {{"100级奖励", "升级奖励2"}, {"100级奖励", "升级奖励2"}};
    case 3:
      return {{"120级奖励", "升级奖励3"}, {"120级奖励", "升级奖励3"}};
    default:
      // The withdrawal that follows drops the rest.
      return {{"130级奖励", "升级奖励4"}, {"130级奖励"}};
  }
}

// The envoy's answer to a claim: what stops it, or empty when it may be paid.
std::string_view 领取拒绝(const 角色文档& 角色, std::int32_t 目标, std::int32_t 要求) {
  if (角色.integer("升级奖励") != 目标 - 1) return k顺序不对;
  const std::int32_t 门槛 = 目标 == k目标数 ? k末档等级 : 要求;
  if (角色.integer("等级") < 门槛) return k等级不足;
  return {};
}

// The offer for a connection, on the character and task list as the cache holds them.
// A list that is not in the cache takes nothing: it would be saved holding this alone.
void 刷新连接任务(net::ConnectionId 连接, bool 全部撤下) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 角色 = 取角色(角色ID);
  任务类 任务;
  任务.打开(角色ID);
  if (!任务.opened()) return;
  刷新升级任务(连接, 角色.integer("等级"), 角色.integer("升级奖励"), 任务, 全部撤下);
}

}  // namespace

bool 刷新升级任务(net::ConnectionId 连接, std::int32_t 等级, std::int32_t 已领, 任务类& 任务, bool 全部撤下) {
  TRACE_ROUTINE("升级活动_刷新任务");
  if (已领 < 0 || 已领 > k目标数) return false;
  const std::vector<std::string_view> 撤下 = 撤下的记录(已领);
  // The goal line follows the level.
  std::optional<任务记录> 记录;
  if (已领 < k目标数) 记录 = 目标记录(*奖励配置(), 已领 + 1, 等级);
  return 换任务(连接, 任务, 撤下, 记录 ? &*记录 : nullptr, 全部撤下);
}

void 升级活动_刷新任务(net::ConnectionId 连接) { 刷新连接任务(连接, false); }

void 查看升级活动(net::ConnectionId 连接) {
  TRACE_ROUTINE("查看升级活动");
  寄玩法邮件(连接, k玩法标题, 奖励配置()->text("//玩法邮件.玩法说明"), k玩法提示);
}

void 领取升级奖励(net::ConnectionId 连接, std::int32_t 目标) {
  TRACE_ROUTINE("领取升级奖励");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 目标 < 1 || 目标 > k目标数) return;
  const core::TableSnapshot 配置 = 奖励配置();
  const std::string 要求 = std::to_string(配置->integer(目标路径(目标, "等级要求")));
  角色文档 角色 = 取角色(角色ID);
  std::string 回复(领取拒绝(角色, 目标, 配置->integer(目标路径(目标, "等级要求"))));
  if (回复.empty()) {
    // The reward travels by mail: without a mailbox in the cache the goal stays unpaid.
    邮件类 邮箱;
    if (!邮箱.打开(角色ID)) return;
    角色.set_int("升级奖励", 目标);
    if (!置角色(角色)) return;
    发送缓冲 缓冲;
    if (!寄活动邮件(连接, 邮箱, 配置->text(目标路径(目标, "奖励")), 记录名(目标),
                    "恭喜道友等级提升至" + 要求 + "级！奉上奖励", 缓冲)) {
      // Not paid after all: the goal stays open to claim again.
      角色.set_int("升级奖励", 目标 - 1);
      置角色(角色);
      return;
    }
    系统_喊话(喊话频道::公告, "恭喜玩家#B" + 取角色(角色ID).text("名字") + "#n等级提升至" + 要求 +
                                  "级获得了#B升级奖励#n快去提升等级，npc等级大使查看升级活动");

    const 领取档 档 = 领取档之(目标);
    任务类 任务;
    任务.打开(角色ID);
    for (std::string_view 名字 : 档.删除) 任务.删任务(名字);
    任务.保存();
    for (std::string_view 名字 : 档.撤下) 清除任务(连接, 名字);
    刷新连接任务(连接, true);
    回复 = "恭喜道友已完成#B提升等级至" + 要求 + "级#n任务奖励以邮件方式发放到你的邮箱。[离开]";
  }
  组合npc对话框(连接, k等级大使NPC, k等级大使, k等级大使头像, 回复);
}

void 奖励70级(net::ConnectionId 连接) { 领取升级奖励(连接, 1); }
void 奖励100级(net::ConnectionId 连接) { 领取升级奖励(连接, 2); }
void 奖励120级(net::ConnectionId 连接) { 领取升级奖励(连接, 3); }
void 奖励130级(net::ConnectionId 连接) { 领取升级奖励(连接, 4); }

void 升级按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t /*NPC*/) {
  TRACE_ROUTINE("升级按钮");
  struct 选项 {
    std::string_view 旧文本;
    std::string_view 新文本;
    void (*领取)(net::ConnectionId);
  };
  static constexpr 选项 k领取选项[] = {
      {"领取70级奖励", "领取升级奖励1", 奖励70级},
      {"领取100级奖励", "领取升级奖励2", 奖励100级},
      {"领取120级奖励", "领取升级奖励3", 奖励120级},
      {"领取130级奖励", "领取升级奖励4", 奖励130级},
  };
  if (文本 == "查看升级活动") {
    查看升级活动(连接);
    return;
  }
  for (const 选项& 项 : k领取选项) {
    if (文本 == 项.旧文本 || 文本 == 项.新文本) {
      项.领取(连接);
      return;
    }
  }
}
