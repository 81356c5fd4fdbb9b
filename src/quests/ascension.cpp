#include "quests/ascension.h"

#include <array>
#include <string>

#include "battle/lineups/monster_lookups.h"
#include "battle/pve_entry.h"
#include "character/computation.h"
#include "character/document.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "quests/task_line.h"
#include "world/dialog_packets.h"
#include "world/story_dialogs.h"

namespace {

constexpr std::string_view k飞升奖励 = "#I经验|人物经验宠物经验#I";
constexpr std::string_view k飞升介绍 = "人物飞升可解锁115级等级上限。";
constexpr std::int32_t k飞升末步 = 200;

// One visit or fight of the ascension: where the task points next. An empty 寻路 keeps
// the record's; 删目标 and 加目标 are walk targets of the session taken off and put on.
struct 飞升步 {
  std::int32_t 步;
  std::int32_t 对话;
  std::string_view 按钮;
  std::string_view 窗口;
  std::string_view 寻路;
  std::string_view 删目标;
  std::string_view 加目标;
};

constexpr std::array<飞升步, 5> k飞升步{{
    {1, 16284, "了解飞升", "寻找#P逍遥仙|M=天墉城(44.136)|E=了解飞升|$0#P了解飞升", "", "", ""},
    {2, 15830, "了解飞升", "寻找#P南华真人|M=无名小镇(9.21)|E=了解飞升|$0#P了解飞升", "", "", ""},
    {101, 0, "", "去#Z昆仑云海|昆仑云海(33,12)|$1#Z挑战#Y冰晶龙鳞兽王", "昆仑云海(33,12)", "", "昆仑云海(33,12)"},
    {102, 0, "", "去#Z雪域冰原|雪域冰原(43,23)|$1#Z挑战#Y雪狐之王", "雪域冰原(43,23)", "昆仑云海(33,12)",
     "雪域冰原(43,23)"},
    {103, 15830, "", "寻找#P南华真人|M=无名小镇(9.21)|E=了解飞升|$0#P选择元婴", "", "雪域冰原(43,23)", ""},
}};

// ---- the star-god trial

constexpr std::string_view k星神奖励 = "#I所有相性|所有相性5点#I#I所有属性|所有属性10点#I";
constexpr std::string_view k同步说明 = "。该试炼所有战斗阶段，队员进度相同时，可同步完成！";
constexpr std::string_view k提交成功 = "【星神】提交成功";
constexpr std::string_view k挑战完成 = "【星神】我已挑战完成";
constexpr std::int32_t k太上老君 = 14887;
constexpr std::int32_t k太乙真人头像 = 6065;
constexpr std::int32_t k星神数 = 12;
constexpr std::int32_t k每轮所属 = 10;
constexpr std::int32_t k每轮所相 = 5;
constexpr std::string_view k试炼结束对话 =
    "本轮星神试炼已结束！道友如有信心，可继续前往#Y星神界主#n处继续领取#R星神试炼#n任务，不限制任务次数哦！"
    "[你个糟老头子坏得很/离开]";

// The guidance every phase of the trial shares, then the phase's own texts.
void 置星神记录(任务记录& 记录, const std::string& 介绍, const std::string& 窗口, const std::string& 按钮,
           std::int32_t 进度) {
  记录.set_text("名字", k星神试炼名);
  记录.set_text("介绍", 介绍);
  记录.set_text("窗口", 窗口);
  记录.set_text("奖励", k星神奖励);
  记录.set_text("按钮", 按钮);
  记录.set_int("对话", k太上老君);
  记录.set_int("进度", 进度);
}

// The record after a won fight or the compass: the god of 星神战斗 next, or the report.
void 置下一位星神(任务记录& 记录, std::int32_t 已战) {
  if (已战 > k星神数) {
    const std::string 链接 = "挑战完毕,找#P太上老君|大罗宫(12,18)|M=【星神】我已挑战完成|$0#P询问究竟如何变强";
    置星神记录(记录, 链接 + std::string(k同步说明), 链接, std::string(k挑战完成), 3);
    return;
  }
  std::int32_t 性别 = 0, 门派 = 0;
  std::string 星神;
  进度取星神信息(已战, 性别, 门派, 星神);
  const std::string 选项 = "【星神】挑战下一位星神(#B" + 星神 + "#n)";
  const std::string 链接 = "找#P太上老君|大罗宫(12,18)|M=" + 选项 + "|$0#P";
  置星神记录(记录, 链接 + std::string(k同步说明),
         链接 + "挑战下一位#R星神#n(#B" + 星神 + "#n)" + std::to_string(已战) + "/12", 选项, 3);
}

// The trial is over: the record goes, the counter starts again and the bonus grows.
// Only the last fight's win lets the client offer the option, so a claim before it was
// forged: the connection is cut and nothing changes.
void 结束星神试炼(net::ConnectionId 连接, std::int32_t 角色ID, 任务类& 任务) {
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("星神战斗") <= k星神数) {
    服务_断开(连接);
    return;
  }
  删除任务(连接, 任务, k星神试炼名);
  文档.set_int("星神战斗", 0);
  文档.set_int("星神所属", 封顶相加(文档.integer("星神所属"), k每轮所属));
  文档.set_int("星神所相", 封顶相加(文档.integer("星神所相"), k每轮所相));
  角色称号属性计算(文档);
  发送缓冲 缓冲;
  组npc对话(连接, "太乙真人", k太上老君, k太乙真人头像, k试炼结束对话, 缓冲);
}

}  // namespace

void 飞升任务(任务类& 任务, 发送缓冲& 缓冲) {
  TRACE_ROUTINE("飞升任务");
  任务记录 记录;
  记录.set_text("名字", k飞升任务名);
  记录.set_text("介绍", "人物飞升可解锁115级等级上限。寻找#B天机老人#n了解飞升。");
  记录.set_text("窗口", "寻找#P天机老人|M=天墉城(194.52)|E=了解飞升|$0#P了解飞升");
  记录.set_text("奖励", k飞升奖励);
  记录.set_int("对话", 16164);
  记录.set_text("按钮", "了解飞升");
  存入任务(任务, 记录, 缓冲);
}

void 更新飞升任务(net::ConnectionId 连接, std::int32_t 步) {
  TRACE_ROUTINE("更新飞升任务");
  if (步 > k飞升末步) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  // Without the record a fight or story of the chain has nothing to move: a record
  // written here would have no name to be stored under.
  if (!任务.是否存在(k飞升任务名)) return;
  任务记录 记录 = 任务.取任务(k飞升任务名);
  记录.set_text("介绍", k飞升介绍);
  for (const 飞升步& 行 : k飞升步) {
    if (行.步 != 步) continue;
    记录.set_int("对话", 行.对话);
    记录.set_text("按钮", 行.按钮);
    记录.set_text("窗口", 行.窗口);
    if (!行.寻路.empty()) 记录.set_text("寻路", 行.寻路);
    if (!行.删目标.empty()) 客户表().删寻路(连接, 文本到坐标(行.删目标));
    if (!行.加目标.empty()) 客户表().置寻路(连接, 文本到坐标(行.加目标));
  }
  记录.set_text("奖励", k飞升奖励);
  给任务(连接, 任务, 记录);
}

void 星神试炼任务更新(net::ConnectionId 连接, std::string_view 任务名, std::int32_t 步) {
  TRACE_ROUTINE("星神试炼任务更新");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  任务记录 记录 = 任务.取任务(任务名);
  const std::string 同步(k同步说明);
  if (步 == 1) {
    const std::string 链接 = "拜访#P太上老君|大罗宫(12,18)|M=【星神】拜访太上老君|$0#P";
    置星神记录(记录, 链接 + 同步, 链接 + "询问变强之道", "【星神】拜访太上老君", 2);
  } else if (步 == 2) {
    角色文档 文档 = 取角色(角色ID);
    文档.set_int("星神战斗", 1);
    置角色(文档);
    进入战斗PVE(连接, "十二星神", 0, 1);
    打开剧情对话(连接, 888888, "【星神】进战斗装逼");
  } else if (步 == 3) {
    const std::string 链接 = "寻得#R1#n块#B星神罗盘#n交给#P太上老君|大罗宫(12,18)|M=【星神】我已寻得罗盘|$0#P";
    置星神记录(记录, 链接 + 同步, 链接, "【星神】我已寻得罗盘", 3);
  } else if (任务名 == k提交成功) {
    置下一位星神(记录, 取角色(角色ID).integer("星神战斗"));
  } else if (任务名 == k挑战完成) {
    结束星神试炼(连接, 角色ID, 任务);
    return;
  }
  // A line that names a task the character does not hold leaves the list alone: an empty
  // record would be stored without a name.
  if (记录.text("名字").empty()) return;
  给任务(连接, 任务, 记录);
}
