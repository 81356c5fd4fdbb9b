#include "battle/settlement/death_penalty.h"

#include <algorithm>
#include <string>

#include "character/appearance.h"
#include "character/document.h"
#include "character/misc_tip.h"
#include "character/task_store.h"
#include "core/trace.h"
#include "items/workshop_packets.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "world/map_entry.h"

namespace {

constexpr std::string_view k庇佑任务 = "天神庇佑";
constexpr std::int32_t k最低等级 = 10;
constexpr std::int32_t k死亡提醒窗口 = 97;

// Spends one protection of the task, when the character has it: true when he is spared.
bool 用去庇佑(net::ConnectionId 连接, std::int32_t 角色ID) {
  任务类 任务;
  任务.打开(角色ID);
  if (!任务.是否存在(k庇佑任务)) return false;
  任务记录 记录 = 任务.取任务(k庇佑任务);
  const std::int32_t 次数 = 记录.integer("免死次数");
  // The last protection takes the task with it; one with none left would otherwise spare
  // its holder for ever.
  if (次数 <= 1) {
    任务.删任务(k庇佑任务);
    清除任务(连接, k庇佑任务);
  } else {
    记录.set_int("免死次数", 次数 - 1);
    记录.set_text("窗口", "#Y免死次数：#Y" + std::to_string(次数 - 1));
    任务.置任务(记录);
    发送缓冲 缓冲;
    快速_任务包(缓冲, 记录);
    服务_Send_快速(连接, 缓冲);
  }
  任务.保存();
  文本提示(连接, "由于你身上携带免死道具次数#Y天神庇佑#n，已帮你免除本次死亡惩罚");
  return true;
}

// The loss, or 0 when the current value cannot pay all of it.
std::int32_t 可付(double 现有, double 损失) { return 现有 - 损失 <= 0.0000001 ? 0 : static_cast<std::int32_t>(损失); }

}  // namespace

void 战斗结算死亡(net::ConnectionId 连接, std::span<const std::int32_t> 离场表) {
  TRACE_ROUTINE("战斗结算死亡");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || std::find(离场表.begin(), 离场表.end(), 角色ID) != 离场表.end()) return;
  if (用去庇佑(连接, 角色ID)) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("ID") != 角色ID) return;
  const double 等级 = std::max(文档.integer("等级"), k最低等级);
  const std::int32_t 道行 = 可付(文档.number("道行"), 等级 * 10);
  const std::int32_t 潜能 = 可付(文档.number("潜能"), 等级 * 等级 * 100);
  const std::int32_t 经验 = 可付(文档.number("经验"), 等级 * 等级 * 100);
  const bool 受罚 = 文档.integer("天神庇佑") <= 0;
  if (受罚) {
    文档.set_int("道行", 文档.integer64("道行") - 道行);
    文档.set_int("潜能", 文档.integer64("潜能") - 潜能);
    文档.set_int("经验", 文档.integer64("经验") - 经验);
  }
  文档.set_int("死亡次数", 文档.integer("死亡次数") + 1);
  // Stored before the move: the map entry writes the new position into the document, and
  // a later store of this copy would put the old one back.
  置角色(文档);
  if (受罚) {
    const std::string 文本 = "#R战斗死亡：扣除道行：-" + std::to_string(道行) + "，扣除潜能：-" + std::to_string(潜能) +
                             "，扣除经验：-" + std::to_string(经验);
    文本提示(连接, 文本);
    杂项提示(连接, 文本);
    坐标记录 旧坐标;
    状态记录 状态;
    客户表().取坐标_ID_状态(连接, 旧坐标, 状态);
    发送缓冲 消失;
    取角色消失(消失, 角色ID);
    群发_地图(旧坐标.地图, 消失);
    加载地图玩家源(连接, 旧坐标.地图, k死亡返回点);
  }
  发送缓冲 窗口;
  取刷新打造(窗口, "DeadRemindDlg", k死亡提醒窗口);
  服务_Send_快速(连接, 窗口);
}
