#include "quests/dungeon_steps.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "battle/battle_manager.h"
#include "character/daily_reward.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/position.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"
#include "world/map_entry.h"

namespace {

constexpr std::string_view k副本奖励 = "#I道行|道行#I#I武学|武学#I#I物品|超级女娲石#I";
constexpr 坐标记录 k出副本坐标{138, 13, 7, 5000};

// One step: the task line it shows and where the caller goes (map 0: stays), before the
// line or after it.
struct 副本步 {
  std::int32_t 对话;
  std::string_view 按钮;
  std::string_view 窗口;
  坐标记录 去处{};
  bool 先移动 = false;
};

// A dungeon: its record's description (双步介绍, when set, on the even steps), its steps
// (step v is 步[v - 1]; the step after the last ends the dungeon), the tip at the end and
// the reward's multiplier.
struct 副本条目 {
  std::string_view 名字;
  std::string_view 介绍;
  std::string_view 双步介绍;
  std::span<const 副本步> 步;
  std::string_view 完成提示;
  std::int32_t 倍数;
};

constexpr 副本步 k黑风洞[] = {
    {201613, "【副本】阁下是蒙面人吧", "去找#P蒙面人|黑风洞一层(21,18)|M=【副本】阁下是蒙面人吧#P寻求帮助"},
    {201614, "【副本】呼呼睡着了", "前往黑风洞二层寻找#P二当家|黑风洞二层(53,40)|M=【副本】呼呼睡着了#P",
     {24, 46, 3, 31200}},
    {201615, "【副本】前往黑风洞三层吧", "去找#P蒙面人|黑风洞二层(21,18)|M=【副本】前往黑风洞三层吧#P寻求帮助"},
    {201616, "【副本】斩杀妖狼王", "前往黑风洞三层寻找#P妖狼王|黑风洞三层(13,23)|M=【副本】斩杀妖狼王了#P",
     {24, 46, 3, 31300}},
};

constexpr 副本步 k兰若寺[] = {
    {201618, "【副本】你是小倩吧", "去找#P小倩|兰若寺后山(25,25)|M=【副本】你是小倩吧#P寻求帮助", {24, 46, 3, 32100}},
    {201619, "【副本】剿灭姥姥", "前往兰若寺后山寻找#P姥姥|兰若寺后山(34,11)|M=【副本】剿灭姥姥#P"},
    {201620, "【副本】诛杀黑山老妖", "去找#P黑山老妖|兰若寺(60,42)|M=诛杀黑山老妖#P寻求帮助", {5, 15, 7, 32000}, true},
};

constexpr 副本步 k烈火涧[] = {
    {201622, "【副本】封印上古雷怪", "去找#P玉石琵琶精|烈火涧西面(44,9)|M=【副本】封印上古雷怪#P寻求帮助",
     {44, 9, 3, 33100}},
    {201623, "【副本】封印上古云兽", "去找#P玉石琵琶精|烈火涧北面(44,9)|M=【副本】封印上古云兽#P寻求帮助",
     {44, 9, 3, 33200}},
    {201625, "【副本】封印上古赤焰兽", "去找#P玉石琵琶精|烈火涧东面(44,9)|M=【副本】封印上古赤焰兽#P寻求帮助",
     {44, 9, 3, 33300}},
};

constexpr 副本步 k飘渺仙府[] = {
    {201627, "【副本】切磋武艺", "去找#P武痴|武痴@P武痴M=【副本】前来捉妖吧#P寻求帮助"},
    {201628, "【副本】询问双面鬼", "去找#P双面鬼|双面鬼@P双面鬼M=【副本】前来捉妖吧#P寻求帮助", {44, 9, 3, 25006}},
    {201629, "【副本】询问事由", "去找#P飘渺府主|飘渺府主@P飘渺府主M=【副本】前来捉妖吧#P寻求帮助", {44, 9, 3, 27007}},
};

constexpr std::string_view k今日完成 = "#Y恭喜你，完成了今日副本。";

const 副本条目 k副本表[] = {
    {"黑风洞", "在黑风洞之中，你将紧步步为营，黑风洞。", "在黑风洞之中，你将紧步步为营，黑风洞。。", k黑风洞,
     "#Y恭喜你，今日完成副本任务。", 1},
    {"兰若寺", "在兰若寺之中，你将紧步步为营，兰若寺。", "", k兰若寺, k今日完成, 2},
    {"烈火涧", "在烈火涧之中，你将紧步步为营，烈火涧。", "", k烈火涧, k今日完成, 3},
    {"飘渺仙府", "在飘渺仙府之中，你将紧步步为营，飘渺仙府。", "", k飘渺仙府, k今日完成, 4},
};

// The caller goes from wherever it stands: that map is told it left.
void 副本移动(net::ConnectionId 连接, const 坐标记录& 去处) {
  加载地图玩家源(连接, 客户表().取坐标(连接).地图, 去处);
}

// The members of the caller's team who are there (none in no team).
队伍记录 在场队员(net::ConnectionId 连接) {
  std::int32_t 队伍索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 队伍索引, 队伍, false);
  return 队伍;
}

// The run is over: the caller back in town, and every member present done for today (at
// the end of a fight, every one of them who fought it).
void 结束副本(net::ConnectionId 连接, const 副本条目& 副本, 任务类& 任务,
          std::optional<std::span<const std::int32_t>> 参战ID) {
  删除任务(连接, 任务, 副本.名字);
  副本移动(连接, k出副本坐标);
  文本提示(连接, 副本.完成提示);
  const auto 奖励表 = core::取数据表("日常怪物奖励");
  for (const 队员记录& 员 : 在场队员(连接).队员) {
    if (员.连接 == 0 || (参战ID && std::ranges::find(*参战ID, 员.角色ID) == 参战ID->end())) continue;
    任务类 员任务;
    员任务.打开(员.角色ID);
    if (员任务.是否存在(副本.名字)) 删除任务(员.连接, 员任务, 副本.名字);
    角色文档 文档 = 取角色(员.角色ID);
    // One dungeon a day is paid: a member who finished one today (another team's run,
    // or this run's end reached twice) is marked but not paid again.
    const bool 已领 = 文档.integer("副本活跃度") == 1;
    文档.set_int("副本", 1);
    文档.set_int("副本活跃度", 1);
    置角色(文档);
    if (!已领) 读给日常奖励(员.连接, *奖励表, "副本", 副本.倍数);
  }
}

}  // namespace

bool 副本_更新(net::ConnectionId 连接, std::string_view 名字, std::optional<std::span<const std::int32_t>> 参战ID) {
  TRACE_ROUTINE("副本_更新");
  const 副本条目* 副本 = nullptr;
  for (const 副本条目& 条目 : k副本表) {
    if (条目.名字 == 名字) 副本 = &条目;
  }
  if (副本 == nullptr) return false;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  // Its steps move the caller: a story line read through in a battle leaves the dungeon
  // where it is, for the line to be read again afterwards.
  if (角色ID == 0 || 战斗中(连接)) return true;
  任务类 任务;
  任务.打开(角色ID);
  if (!任务.是否存在(副本->名字)) return true;
  任务记录 记录 = 任务.取任务(副本->名字);
  const std::int32_t 步 = 记录.integer("进度");
  const auto 末步 = static_cast<std::int32_t>(副本->步.size()) + 1;
  if (步 == 末步) {
    结束副本(连接, *副本, 任务, 参战ID);
    return true;
  }
  if (步 < 1 || 步 > 末步) return true;
  const 副本步& 行 = 副本->步[static_cast<std::size_t>(步 - 1)];
  if (行.先移动) 副本移动(连接, 行.去处);
  const bool 双步 = 步 % 2 == 0 && !副本->双步介绍.empty();
  记录.set_text("名字", 副本->名字);
  记录.set_text("介绍", 双步 ? 副本->双步介绍 : 副本->介绍);
  记录.set_text("窗口", 行.窗口);
  记录.set_text("奖励", k副本奖励);
  记录.set_int("对话", 行.对话);
  记录.set_text("按钮", 行.按钮);
  记录.set_int("进度", 步 + 1);
  发送缓冲 缓冲;
  // A step the cache did not take did not happen: nobody sees it and the caller stays.
  if (!存入任务(任务, 记录, 缓冲)) return true;
  群发_队伍(在场队员(连接), 缓冲);
  if (!行.先移动 && 行.去处.地图 != 0) 副本移动(连接, 行.去处);
  return true;
}
