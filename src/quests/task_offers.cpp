#include "quests/task_offers.h"

#include <string>

#include "character/document.h"
#include "core/config.h"
#include "core/trace.h"
#include "net/client_table.h"
#include "quests/task_line.h"

namespace {

constexpr std::string_view k探寻地府 = "地府—探寻地府";
constexpr std::string_view k深入地府 = "地府—深入地府";
constexpr std::string_view k转生之路 = "转生之路";

任务记录 地府任务(std::string_view 名字, std::string_view 介绍, std::string_view 窗口, std::int32_t NPC,
              std::string_view 按钮) {
  任务记录 记录;
  记录.set_text("名字", 名字);
  记录.set_text("介绍", 介绍);
  记录.set_text("窗口", 窗口);
  记录.set_int("对话", NPC);
  记录.set_text("按钮", 按钮);
  return 记录;
}

void 提供地府(net::ConnectionId 连接, const 配置表& 角色, 任务类& 任务) {
  const std::int32_t 探寻 = 角色.integer("探寻地府");
  if (探寻 == 0 && !任务.是否存在(k探寻地府)) {
    给任务(连接, 任务,
           地府任务(k探寻地府, "地府—探寻地府,通过牛头马面的考验，深入地府内部，寻找线索",
                    "通过#P牛头|鬼门关(51,21)|M=【地府】说明目的#P#Y马面#n的考验", 26001, "【地府】说明目的"));
  }
  if (角色.integer("地府历练完成") == 0 && 探寻 == 1 && !任务.是否存在(k深入地府)) {
    给任务(连接, 任务,
           地府任务(k深入地府, "地府—深入地府,通过地府守卫的考验，深入地府内部，寻找线索",
                    "通过#P地府守卫|地府主城(87,65)|M=【地府】深入考验#P的考验", 18011, "【地府】深入考验"));
  }
}

void 提供转生(net::ConnectionId 连接, const 配置表& 角色, 任务类& 任务) {
  const core::TableSnapshot 配置 = core::取数据表("转生配置");
  if (角色.integer("等级") < 配置->integer("//转生配置.转生任务等级开启要求")) return;
  const std::int32_t 转生 = 角色.integer("转生");
  if (转生 >= 配置->integer("//转生配置.转生最大次数")) {
    // Withdrawn once: a list without the task has nothing for the client to drop.
    if (任务.是否存在(k转生之路)) 删除任务(连接, 任务, k转生之路);
    return;
  }
  const std::int32_t 百分比 = 配置->integer("//转生配置.每次转生附加攻击百分比");
  任务记录 记录;
  记录.set_text("名字", k转生之路);
  记录.set_text("介绍",
                "前往#Y天机老人#n完成转生任务，完成可获得法术攻击，物理攻击#y百分之" + std::to_string(百分比) +
                    "#n加成#r\r\n（注意转生加成#b只计算角色基础面板#n.不加成称谓附加攻击，附灵附加攻击，悟道附加攻击，"
                    "装备附加攻击，变身卡附加攻击,内丹仙魔点附加击,坐骑附加攻击，以上方式获得的属性点加成都不计算在内）");
  记录.set_text("窗口", "前往#P天机老人|天墉城(194,52)|M=【天墉城】#P进行转生\r\n当前攻击加成：#Y%" +
                          std::to_string(static_cast<std::int64_t>(转生) * 百分比) + "\r\n#n当前积分：#Y" +
                          std::to_string(角色.integer("积分")));
  记录.set_text("奖励", 配置->text("//任务描述.奖励描述"));
  记录.set_int("对话", 16164);
  记录.set_text("按钮", "轮回转生");
  // The goal line follows the points and the rebirths; an unchanged task stays as stored.
  if (任务.是否存在(k转生之路) && 任务.取任务(k转生之路).root() == 记录.root()) return;
  给任务(连接, 任务, 记录);
}

// The character's document and task list of a connection in the game.
bool 读取玩家(net::ConnectionId 连接, 角色文档& 文档, 任务类& 任务) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return false;
  文档 = 取角色(角色ID);
  任务.打开(角色ID);
  return true;
}

}  // namespace

void 提供周期任务(net::ConnectionId 连接, std::int32_t 角色ID, const 配置表& 角色, const std::optional<std::string>& 任务文本) {
  TRACE_ROUTINE("提供周期任务");
  const std::int32_t 探寻 = 角色.integer("探寻地府");
  const bool 地府未完 = 探寻 == 0 || (探寻 == 1 && 角色.integer("地府历练完成") == 0);
  const bool 可转生 = 角色.integer("等级") >= core::取数据表("转生配置")->integer("//转生配置.转生任务等级开启要求");
  // Most players are past the one and below the other: their list is not even parsed.
  if (!地府未完 && !可转生) return;
  任务类 任务;
  任务.打开已读(角色ID, 任务文本);
  // A list that is not in the cache takes nothing: it would be saved holding the
  // offered task alone.
  if (!任务.opened()) return;
  提供地府(连接, 角色, 任务);
  // TODO(quests): 猎杀者_刷新任务 (连接)
  // TODO(quests): 升级活动_刷新任务 (连接)
  提供转生(连接, 角色, 任务);
}

void 任务_提供探寻地府(net::ConnectionId 连接) {
  TRACE_ROUTINE("任务_提供探寻地府");
  角色文档 文档;
  任务类 任务;
  if (读取玩家(连接, 文档, 任务) && 任务.opened()) 提供地府(连接, 文档, 任务);
}

void 任务_提供转生(net::ConnectionId 连接) {
  TRACE_ROUTINE("任务_提供转生");
  角色文档 文档;
  任务类 任务;
  if (读取玩家(连接, 文档, 任务) && 任务.opened()) 提供转生(连接, 文档, 任务);
}
