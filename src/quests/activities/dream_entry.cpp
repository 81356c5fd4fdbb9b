#include "quests/activities/dream_entry.h"
#include "battle/battle_manager.h"
#include "quests/dream_stages.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/document.h"
#include "character/task_store.h"
#include "core/position.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "session/client_table.h"
#include "world/dialog_packets.h"
#include "world/map_entry.h"

namespace {

constexpr std::string_view k组队 = "#Y八仙副本不可以组队，离开队伍后再来吧";
constexpr std::string_view k首关任务 = "八仙梦境";
constexpr std::string_view k梦境前缀 = "八仙梦境-";
constexpr std::int32_t k周关数 = 8;  // stages a week offered at the panel
constexpr std::int32_t k关卡数 = 9;
constexpr std::size_t k带寻路关 = 5;
constexpr 坐标记录 k离开坐标{53, 53, 0, 17000};

struct 梦境入口 {
  std::string_view 名字;
  std::string_view 窗口;
  std::int32_t 对话;
  std::string_view 按钮;
  坐标记录 起点;
};

// By 八仙关卡.
constexpr std::array<梦境入口, k关卡数> k梦境入口{{
    {"八仙梦境", "去找#P吕洞宾|桐柏山(38,9)::吕洞宾1@P蓬莱使者|M=我要进入八仙梦境#P打听情况", 15002,
     "【八仙】吕洞宾的苦恼", {47, 21, 3, 16003}},
    {"八仙梦境-韩湘子", "去找#P韩湘子|海滨(25,12)::韩湘子@P蓬莱使者|M=我要进入八仙梦境#P打听情况", 15960,
     "【八仙】韩湘子的苦恼", {25, 12, 7, 9001}},
    {"八仙梦境-张果老", "去找#P张果老|不周山(48,59)::张果老@P张果老|M=【八仙】张果老的苦恼#P打听情况", 15860,
     "【八仙】张果老的苦恼", {17, 51, 0, 12001}},
    {"八仙梦境-何仙姑", "去找#P何仙姑|百花岛(48,57)::何仙姑@P蓬莱使者|M=我要进入八仙梦境#P打听情况", 20160,
     "【八仙】问路", {21, 43, 7, 17301}},
    {"八仙梦境-曹国舅", "去找#P曹国舅|东胜岛(48,57)::曹国舅@P蓬莱使者|M=我要进入八仙梦境#P打听情况", 20164,
     "【八仙】问路", {21, 43, 7, 9002}},
    {"八仙梦境-汉钟离", "去找#P白发老翁|吐蕃境内(14,24)::白发老翁@P蓬莱使者|M=我要进入八仙梦境#P打听情况", 20168,
     "【八仙】问路", {14, 25, 7, 3002}},
    {"八仙梦境-蓝采和", "去找#P蓝采和|云中道(46,4)::蓝采和@P蓬莱使者|M=我要进入八仙梦境#P打听情况", 20179,
     "【八仙】问路", {14, 25, 7, 25010}},
    {"八仙梦境-铁拐李", "去找#P李猎户|乡间小路(46,18)::李猎户@P蓬莱使者|M=我要进入八仙梦境#P打听情况", 20180,
     "【八仙】问路", {14, 25, 7, 24002}},
    {"八仙梦境-八仙过海", "去找#P东海龙王|东海深宫(46,18)::东海龙王@P蓬莱使者|M=我要进入八仙梦境#P打听情况",
     20185, "【八仙】龙女之事", {14, 25, 7, 27003}},
}};

// Where the panel puts a player back into the first stage, by the step it stands at.
坐标记录 首关回程(std::int32_t 进度) {
  if (进度 <= 2) return {47, 21, 3, 16003};
  if (进度 == 7) return {5, 22, 5, 16003};
  return {24, 46, 3, 15002};
}

// The player goes to the place from wherever he stands: the map he leaves sees him go.
void 移到(net::ConnectionId 连接, const 坐标记录& 位置) {
  加载地图玩家源(连接, 客户表().取坐标(连接).地图, 位置);
}

// A stage the character is in the middle of: its index (八仙关卡's order) and record.
struct 进行中梦境 {
  std::size_t 关卡;
  任务记录 记录;
};

// The first stage whose record the character holds at one of its steps.
std::optional<进行中梦境> 取进行中梦境(const 任务类& 任务) {
  for (std::size_t 关 = 0; 关 < k梦境入口.size(); ++关) {
    const std::string_view 名 = k梦境入口[关].名字;
    if (!任务.是否存在(名)) continue;
    任务记录 记录 = 任务.取任务(名);
    const std::int32_t 进度 = 记录.integer("进度");
    if (进度 >= 1 && 进度 <= 八仙_末步(k八仙关卡[关])) return 进行中梦境{关, std::move(记录)};
  }
  return std::nullopt;
}

// Back into the stage where its step is played, progress and all: the first stage by the
// table of its steps, every other where its last move put the player (its start before
// any), and a walk to the step's NPC where the line names no place.
void 回到梦境(net::ConnectionId 连接, const 进行中梦境& 梦) {
  const std::int32_t 进度 = 梦.记录.integer("进度");
  const 坐标记录 到 = 梦.关卡 == 0 ? 首关回程(进度)
                                   : 八仙_步去处(k八仙关卡[梦.关卡], 进度).value_or(k梦境入口[梦.关卡].起点);
  移到(连接, 到);
  八仙_步寻路(连接, 梦.记录, 到.地图);
}

bool 在队伍(net::ConnectionId 连接) { return 客户表().取状态(连接).在队伍 != 0; }

}  // namespace

void 剩余次数封包(net::ConnectionId 连接, std::int32_t 周次数) {
  封包写入类 写入;
  写入.写十六进制("60 01");
  写入.写短整数(k周关数 - std::min(周次数, k周关数), true);
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

void 组八仙界面包(net::ConnectionId 连接) {
  TRACE_ROUTINE("组八仙界面包");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  // A fighter stays in its fight, as with the way in and the way out.
  if (角色ID == 0 || 战斗中(连接)) return;
  if (在队伍(连接)) return 文本提示(连接, k组队);
  const 角色文档 文档 = 取角色(角色ID);
  const std::int32_t 周次数 = 文档.integer("【周】八仙梦境");
  const std::int32_t 关卡 = 文档.integer("八仙关卡");
  任务类 任务;
  任务.打开(角色ID);
  if (const std::optional<进行中梦境> 梦 = 取进行中梦境(任务)) {
    // The option can be chosen again and again: one map change a second, as any other.
    if (换图过快(连接)) return;
    回到梦境(连接, *梦);
    return 剩余次数封包(连接, 周次数);
  }
  if (k周关数 - 周次数 <= 0) return 文本提示(连接, "今天已完成八仙梦境，明日再来。");
  if (k关卡数 - 关卡 <= 0) return 文本提示(连接, "今天已通关八仙梦境，明日再来。");
  封包写入类 写入;
  写入.写十六进制("80 23");
  写入.写短整数(k周关数 - 周次数, true);
  写入.写短整数(关卡, true);
  写入.写短整数(关卡 + 1, true);
  写入.写短整数(1, true);
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

void 八仙_进入梦境(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("八仙_进入梦境");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  // A fighter stays in its fight, as with the way out.
  if (角色ID == 0 || 战斗中(连接)) return;
  if (在队伍(连接)) return 文本提示(连接, k组队);
  const 角色文档 文档 = 取角色(角色ID);
  const std::int32_t 周次数 = 文档.integer("【周】八仙梦境");
  const std::int32_t 关卡 = 文档.integer("八仙关卡");
  if (k关卡数 - 周次数 < 1) return 文本提示(连接, "#Y你的八仙挑战次数为#R0#n，无法继续挑战。");
  if (关卡 >= k关卡数) return 文本提示(连接, "#Y八仙副本你已全部通关，请重置关卡即可继续挑战！");
  if (关卡 >= 0) {
    // The request can be sent again and again: within a second of the last map change it
    // is dropped whole, before the stage's task is stored.
    if (换图过快(连接)) return;
    任务类 任务;
    任务.打开(角色ID);
    // A stage in the middle of its steps goes on where it stands: entering again never
    // sets it back to its first step.
    if (const std::optional<进行中梦境> 梦 = 取进行中梦境(任务)) {
      回到梦境(连接, *梦);
      return 剩余次数封包(连接, 周次数);
    }
    const 梦境入口& 入口 = k梦境入口[static_cast<std::size_t>(关卡)];
    任务记录 记录;
    记录.set_text("名字", 入口.名字);
    记录.set_text("介绍", k梦境介绍);
    记录.set_text("窗口", 入口.窗口);
    记录.set_int("对话", 入口.对话);
    记录.set_text("按钮", 入口.按钮);
    记录.set_text("奖励", k梦境奖励);
    记录.set_int("进度", 1);
    if (给任务(连接, 任务, 记录)) {
      if (static_cast<std::size_t>(关卡) == k带寻路关) {
        发送缓冲 批;
        取自动寻路(批, 入口.窗口, 入口.名字);
        服务_Send_快速(连接, 批);
      }
      移到(连接, 入口.起点);
    }
  }
  剩余次数封包(连接, 周次数);
}

void 八仙离开按钮(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("八仙离开按钮");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 战斗中(连接) || 换图过快(连接)) return;
  // Only out of a stage: the button would otherwise be a free way to 17000 from anywhere.
  任务类 任务;
  任务.打开(角色ID);
  const std::vector<std::string> 名字 = 任务.取所有任务().member_names();
  const bool 在梦境 = std::ranges::any_of(
      名字, [](std::string_view 名) { return 名 == k首关任务 || 名.starts_with(k梦境前缀); });
  if (在梦境) 移到(连接, k离开坐标);
}
