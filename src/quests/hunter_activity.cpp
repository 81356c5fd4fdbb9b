/*
 * Runs a four-stage hand-in chain from a single number in the character document, 猎杀者: it counts
 * the stages done and is also the zero-based row of the open stage in k阶段. The table gives each
 * stage its item, button and texts, while the configuration gives the needed count and the reward.
 * A button text leads to 猎杀者提交, which takes the items, advances the number, pays and then
 * refreshes the task list. The refresh works from the stored number and bag, so both must be
 * written before it runs.
 */
#include "quests/hunter_activity.h"

#include <algorithm>
#include <charconv>
#include <iterator>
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

constexpr std::int32_t k猎杀者NPC = 99901;
constexpr std::string_view k猎杀者标题 = "怪物猎杀者";
constexpr std::int32_t k猎杀者头像 = 6058;
constexpr std::int32_t k阶段数 = 4;
// The goal line counts a stack up to this trade flag.
constexpr std::int32_t k计数绑定上限 = 2;
// Both ends belong to the range, and keys outside it are left out of the count.
constexpr std::int32_t k首格 = 41;
constexpr std::int32_t k末格 = 165;

constexpr std::string_view k玩法标题 = "猎杀者玩法";
constexpr std::string_view k玩法提示 = "玩法已发送到您邮箱，请注意查看";

struct 阶段 {
  std::string_view 记录名;
  std::string_view 物品;
  std::string_view 按钮;
  std::string_view 介绍前;  // 介绍 = 介绍前 + n + 介绍后
  std::string_view 介绍后;
  std::string_view 数量文本;  // after n in the goal line
  std::string_view 计数标签;
  std::string_view 不足前;  // the shortage text = 不足前 + n + 不足后
  std::string_view 不足后;
  std::string_view 完成;
};

// Row order is stored state: row i is stage i + 1, opened by a counter of i. Moving or inserting a
// row would put characters midway through the chain on another stage.
constexpr 阶段 k阶段[k阶段数] = {
    {"怪物猎杀者一", "龟甲", "递交龟甲", "前往北海沙滩击杀#Y海龟#n集齐#Y",
     "龟甲#n交给怪物猎杀者，可完成#Y怪物猎杀者一#n任务", "龟甲", "当前龟甲：", "任务所需道具#B龟甲#n不足",
     "道友可前往#B北海沙滩#n击杀海龟掉落，掉落数量以队伍人数为准[离开]",
     "恭喜道友已完成#B怪物猎杀者一#n奖励以邮件方式发放到你的邮箱。[离开]"},
    {"怪物猎杀者二", "仙子信物", "递交仙子信物",
     "前往百花谷1-7击杀#Y粉衣仙子,青衣仙子,红衣仙子,紫衣仙子,蓝衣仙子,白衣仙子#n集齐#Y",
     "仙子信物#n交给怪物猎杀者，可完成#Y怪物猎杀者二#n任务", "封仙子信物", "当前信物：",
     "任务所需道具#B仙子信物#n不足", "个，道友可前往#B百花谷1-7#n击杀仙子掉落，掉落数量以队伍人数为准[离开]",
     "恭喜道友已完成#B怪物猎杀者二任务#n奖励以邮件方式发放到你的邮箱。[离开]"},
    {"怪物猎杀者三", "昆仑霞光", "递交昆仑霞光", "前往昆仑云海击杀#Y冰晶龙鳞兽,金翅鸢#n集齐",
     "道#Y昆仑霞光#n交给怪物猎杀者，可完成#Y怪物猎杀者三#n任务", "道昆仑霞光", "当前霞光：",
     "任务所需道具#B昆仑霞光#n不足", "道，道友可前往#B昆仑云海#n击杀冰晶龙鳞兽,金翅鸢,掉落数量以队伍人数为准[离开]",
     "恭喜道友已完成#B怪物猎杀者三任务#n奖励以邮件方式发放到你的邮箱。[离开]"},
    {"怪物猎杀者四", "双生鱼", "递交双生鱼", "前往方丈岛击杀#Y化蛇兽,狐灵#n集齐",
     "条#Y双生鱼#n交给怪物猎杀者，可完成#Y怪物猎杀者四#n任务", "条双生鱼", "当前条数：",
     "任务所需道具#B双生鱼#n不足", "条，道友可前往#B方丈岛#n击化蛇兽,狐灵,掉落数量以队伍人数为准[离开]",
     "恭喜道友已完成#B怪物猎杀者四任务#n奖励以邮件方式发放到你的邮箱。[离开]"},
};

core::TableSnapshot 猎杀者配置() { return core::取数据表("猎杀者配置"); }

// Stage 2 with "要求数量" gives "//任务2.要求数量".
std::string 阶段路径(std::int32_t 阶段号, std::string_view 键) {
  return "//任务" + std::to_string(阶段号) + "." + std::string(键);
}

std::string 文(std::string_view 前, std::int32_t n, std::string_view 后) {
  return std::string(前) + std::to_string(n) + std::string(后);
}

// 阶段号 counts from 1 and is not checked here, so the caller must keep it within 1 to 4. For stage
// 1, needing 10 with 3 held, the window ends in "10龟甲", a line break and "当前龟甲：#Y3/10#n".
任务记录 阶段记录(const 配置表& 配置, std::int32_t 阶段号, std::int32_t 持有) {
  const 阶段& 段 = k阶段[阶段号 - 1];
  const std::int32_t 需要 = 配置.integer(阶段路径(阶段号, "要求数量"));
  任务记录 记录;
  记录.set_text("名字", 段.记录名);
  记录.set_text("介绍", 文(段.介绍前, 需要, 段.介绍后));
  记录.set_text("窗口", 文("递交给#P猎杀者|天墉城(106,58)|M=【天墉城】#P", 需要, 段.数量文本) + "\r\n" +
                          std::string(段.计数标签) + "#Y" + std::to_string(持有) + "/" + std::to_string(需要) + "#n");
  记录.set_text("奖励", 配置.text(阶段路径(阶段号, "展示奖励")));
  记录.set_int("对话", k猎杀者NPC);
  记录.set_text("按钮", 段.按钮);
  return 记录;
}

// The whole key must be a number: "41" passes, while an empty key, "41a" or an overflowing number
// gives nullopt.
std::optional<std::int32_t> 背包格号(std::string_view 键) {
  std::int32_t 格 = 0;
  const auto [尾, 错] = std::from_chars(键.data(), 键.data() + 键.size(), 格);
  if (错 != std::errc() || 尾 != 键.data() + 键.size() || 格 < k首格 || 格 > k末格) return std::nullopt;
  return 格;
}

void 回话(net::ConnectionId 连接, std::string_view 文本) {
  组合npc对话框(连接, k猎杀者NPC, k猎杀者标题, k猎杀者头像, 文本);
}

}  // namespace

std::int32_t 猎杀者持有数(const 背包文档& 背包, std::int32_t 已交) {
  // A counter of 4 means no open stage and would index past the table.
  if (已交 < 0 || 已交 >= k阶段数) return 0;
  const std::string_view 物品名 = k阶段[已交].物品;
  for (const auto& 成员 : 背包.root().get_object()) {
    // The slot number only filters. The walk follows the document's own order, so the first match
    // need not be in the lowest slot.
    if (!背包格号(成员.key())) continue;
    if (基础文本(成员.value(), "1") != 物品名 || 基础整数(成员.value(), "270") > k计数绑定上限) continue;
    return 基础整数(成员.value(), "203");
  }
  return 0;
}

bool 刷新猎杀者任务(net::ConnectionId 连接, std::int32_t 已交, std::int32_t 持有, 任务类& 任务) {
  TRACE_ROUTINE("猎杀者_刷新任务");
  // Unlike the count above, 4 is accepted here, because the finished chain still has records to
  // withdraw.
  if (已交 < 0 || 已交 > k阶段数) return false;
  // The stages behind the open one, or all four once they are handed in.
  std::vector<std::string_view> 撤下;
  for (std::int32_t i = 0; i < 已交; ++i) 撤下.push_back(k阶段[i].记录名);
  // The goal line follows the bag.
  std::optional<任务记录> 记录;
  if (已交 < k阶段数) 记录 = 阶段记录(*猎杀者配置(), 已交 + 1, 持有);
  // With 已交 at 2, records 一 and 二 are dropped and 三 is put in; with 4, all four are dropped and
  // the null pointer says nothing replaces them.
  return 换任务(连接, 任务, 撤下, 记录 ? &*记录 : nullptr);
}

void 猎杀者_刷新任务(net::ConnectionId 连接) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const std::int32_t 已交 = 取角色(角色ID).integer("猎杀者");
  任务类 任务;
  任务.打开(角色ID);
  // A list that is not in the cache takes nothing: it would be saved holding this alone.
  if (!任务.opened()) return;
  std::int32_t 持有 = 0;
  if (已交 >= 0 && 已交 < k阶段数) {
    const character::DocumentRead 背包 = 文档缓存().read_document(std::to_string(角色ID) + "背包");
    // Without a bag document the count stays 0 and the record is still refreshed.
    if (背包.document) 持有 = 猎杀者持有数(*背包.document, 已交);
  }
  刷新猎杀者任务(连接, 已交, 持有, 任务);
}

void 猎杀者_物品到手(net::ConnectionId 连接, std::string_view 物品) {
  const auto 段 = std::ranges::find(k阶段, 物品, &阶段::物品);
  if (段 == std::end(k阶段)) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  // The row's index must equal the counter: 昆仑霞光 is row 2, so it matters only after two stages are
  // handed in.
  if (角色ID == 0 || 取角色(角色ID).integer("猎杀者") != 段 - std::begin(k阶段)) return;
  猎杀者_刷新任务(连接);
}

void 猎杀者活动说明(net::ConnectionId 连接) {
  TRACE_ROUTINE("猎杀者活动说明");
  寄玩法邮件(连接, k玩法标题, 猎杀者配置()->text("//玩法邮件.玩法说明"), k玩法提示);
}

void 猎杀者提交(net::ConnectionId 连接, std::int32_t 阶段号) {
  TRACE_ROUTINE("猎杀者提交");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 阶段号 < 1 || 阶段号 > k阶段数) return;
  const 阶段& 段 = k阶段[阶段号 - 1];
  const core::TableSnapshot 配置 = 猎杀者配置();
  角色文档 角色 = 取角色(角色ID);
  // Equality refuses both a repeat and a skip: stage 3 needs a counter of exactly 2.
  if (角色.integer("猎杀者") != 阶段号 - 1) {
    回话(连接, "道友已完成#B" + std::string(段.记录名) + "#n任务，或者未按照顺序完成任务！无法提交[离开]");
    return;
  }
  const std::int32_t 需要 = 配置->integer(阶段路径(阶段号, "要求数量"));
  // The reward travels by mail: without a mailbox in the cache nothing is taken.
  邮件类 邮箱;
  if (!邮箱.打开(角色ID)) return;
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  // The same buffer goes through the item removal and then into the reward mail; an early return
  // drops it.
  发送缓冲 缓冲;
  if (!背包.名字删除物品(段.物品, 需要, true, 缓冲)) {
    回话(连接, 文(段.不足前, 需要, 段.不足后));
    return;
  }
  // The items are gone before anything is paid: a bag the cache refused pays nothing.
  if (!背包.保存()) return;
  角色.set_int("猎杀者", 阶段号);
  置角色(角色);
  寄活动邮件(连接, 邮箱, 配置->text(阶段路径(阶段号, "奖励")), k猎杀者标题,
             "恭喜道友已完成#B" + std::string(段.记录名) + "#n任务！奉上奖励", 缓冲);
  系统_喊话(喊话频道::公告,
            "恭喜玩家#B" + 取角色(角色ID).text("名字") + "#n完成了#B" + std::string(段.记录名) + "任务#n");

  任务类 任务;
  任务.打开(角色ID);
  任务.删任务(段.记录名);
  // Saved before the refresh below, which opens the task list again for itself.
  任务.保存();
  清除任务(连接, 段.记录名);
  猎杀者_刷新任务(连接);
  回话(连接, 段.完成);
}

void 龟甲提交(net::ConnectionId 连接) { 猎杀者提交(连接, 1); }
void 仙子提交(net::ConnectionId 连接) { 猎杀者提交(连接, 2); }
void 霞光提交(net::ConnectionId 连接) { 猎杀者提交(连接, 3); }
void 双生鱼提交(net::ConnectionId 连接) { 猎杀者提交(连接, 4); }

void 猎杀者按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t /*NPC*/) {
  TRACE_ROUTINE("猎杀者按钮");
  if (文本 == "猎杀者活动说明") {
    猎杀者活动说明(连接);
    return;
  }
  for (std::int32_t i = 0; i < k阶段数; ++i) {
    if (文本 == k阶段[i].按钮) {
      // The table index becomes a stage number, so the button in row 2 submits stage 3.
      猎杀者提交(连接, i + 1);
      return;
    }
  }
}
