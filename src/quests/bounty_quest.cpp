/*
 * Runs a bounty from taking it to paying it, with the state split between the task record and the
 * character document. Taking one places a monster and binds the record to its id, and a fight
 * starts only against that id. Once the record points back to the NPC, claiming sets 悬赏奖励 to 1 and
 * opens the panel. The panel's answer arrives in 奖励选择类型, which also serves the sky tower, and a
 * paid choice ends in 完成_悬赏任务, which drops the record and raises the day's count.
 */
#include "quests/bounty_quest.h"

#include <chrono>
#include <string>
#include <string_view>

#include "battle/monsters/registry.h"
#include "battle/pve_entry.h"
#include "character/daily_reward.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "quests/tower_tasks.h"

namespace {

constexpr std::string_view k悬赏任务 = "悬赏任务";
constexpr std::int32_t k每日次数 = 2;
constexpr std::int32_t k开始分钟 = 30;
// The end is exclusive: minute 39 is accepted, minute 40 is refused.
constexpr std::int32_t k结束分钟 = 40;
constexpr std::int32_t k神捕 = 15829;
constexpr std::string_view k领奖按钮 = "【悬赏】领取奖励";
constexpr std::string_view k无奖可领 = "封包？？？？";

std::int32_t 悬赏当前分钟() {
  using namespace std::chrono;
  const core::local_datetime 现在 = core::local_datetime_of(core::clock::now());
  // Subtracting the start of the day leaves the time since local midnight, so 14:35:20 yields 35.
  const hh_mm_ss 时分{现在 - floor<days>(现在)};
  return static_cast<std::int32_t>(时分.minutes().count());
}

// The returning state, as the won battle leaves the task: bound to 仙界神捕.
bool 悬赏待领奖(const 任务类& 任务) {
  if (!任务.是否存在(k悬赏任务)) return false;
  const 任务记录 记录 = 任务.取任务(k悬赏任务);
  // A freshly taken bounty fails both tests, as its 对话 is the monster's id and its button is the
  // fight option.
  return 记录.integer("对话") == k神捕 && 记录.text("按钮") == k领奖按钮;
}

// The reward-choice panel of the bounty: key "悬赏奖", caption "悬赏令奖励选择".
void 发送悬赏奖励面板(net::ConnectionId 连接) {
  封包写入类 写入;
  写入.写十六进制("B1 72");
  写入.写文本("悬赏奖");
  写入.写十六进制("01 00 00 00 3C");
  写入.写文本("悬赏令奖励选择");
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

void 选择悬赏奖励(net::ConnectionId 连接, std::string_view 选择) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  任务类 任务;
  任务.打开(角色ID);
  if (文档.integer("悬赏奖励") != 1 || !任务.是否存在(k悬赏任务)) return 文本提示(连接, k无奖可领);
  std::string_view 来源;
  if (选择 == "exp") 来源 = "悬赏经验";
  if (选择 == "tao") 来源 = "悬赏道行";
  if (!来源.empty()) {
    // The choice is closed and stored before the payment, so a repeated answer finds 悬赏奖励 at 0 and
    // is turned away.
    文档.set_int("悬赏奖励", 0);
    置角色(文档);
    const core::TableSnapshot 奖励表 = core::取数据表("日常怪物奖励");
    读给日常奖励(连接, *奖励表, 来源, 1);
  }
  // This reads the character again instead of using 文档, which was loaded before the reward was
  // given.
  完成_悬赏任务(连接);
}

void 选择通天塔奖励(net::ConnectionId 连接, std::string_view 选择) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("通天塔") != 0) return 文本提示(连接, k无奖可领);
  文档.set_text("通天塔奖励类型", 选择);
  文档.set_int("通天塔状态类型", 1);
  // Stored first, because 增加_通天塔任务 receives only the connection and not the choice.
  置角色(文档);
  增加_通天塔任务(连接);
}

}  // namespace

void 添加_悬赏任务(net::ConnectionId 连接) {
  TRACE_ROUTINE("添加_悬赏任务");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const std::int32_t 分钟 = 悬赏当前分钟();
  任务类 任务;
  任务.打开(角色ID);
  const 角色文档 文档 = 取角色(角色ID);
  if (任务.是否存在(k悬赏任务)) return 文本提示(连接, "#Y你身上已经有悬赏任务了，无法再次领取");
  // The count rises on completion, not on taking: with 1 done, 1 + 1 is not above 2 and a second
  // is allowed; with 2 done it is refused.
  if (文档.integer("悬赏任务") + 1 > k每日次数) return 文本提示(连接, "#Y你今天的悬赏任务次数已用尽，请明天再来");
  if (分钟 < k开始分钟 || 分钟 >= k结束分钟) return 文本提示(连接, "#Y现在还没到悬赏任务的领取时间");

  const std::string 名字 = 文档.text("名字");
  std::int32_t 怪物ID = 0;
  std::string 种类, 地点;
  // Placing the monster comes after every refusal above, so a rejected request leaves none behind.
  // If the registry places none, no record is written.
  if (!怪物注册表().增加悬赏怪物(怪物ID, 种类, 地点, 名字, 连接)) return;
  // Cuts the coordinates off: "雪域冰原(43,23)" becomes "雪域冰原". Without a bracket the whole text
  // stays.
  const std::string 地图名 = 地点.substr(0, 地点.find('('));

  任务记录 记录;
  记录.set_text("名字", k悬赏任务);
  记录.set_text("介绍", "前往#R" + 地图名 + "#n附近捉拿#Y#P" + 种类 + "|" + 地点 +
                        "|M=铲除叛逆|$0#P#n等人。领取任务15分钟后未完成将会失败，当前剩余#R15分钟#n。"
                        "（本任务队员离队、暂离、换线、下线或转移队长时会消失，任务轮次不会清除，每天只可获得10次奖励）");
  记录.set_text("窗口", "捉拿叛逆#P" + 名字 + "的" + 种类 + "|" + 地点 + "|M=【悬赏】铲除叛逆#P及其党羽");
  记录.set_text("奖励", "#I经验|人物经验宠物经验#I#I道行|道行#I#I潜能|潜能#I#I武学|武学#I#I金钱|金钱#I");
  // This id is what 战斗进入_悬赏 compares with the monster the player clicked.
  记录.set_int("对话", 怪物ID);
  // The moment of taking, not a deadline.
  记录.set_int("任务时间", 取时间戳());
  记录.set_text("按钮", "【悬赏】铲除叛逆");
  给任务(连接, 任务, 记录);
}

void 战斗进入_悬赏(net::ConnectionId 连接, std::int32_t 怪物ID) {
  TRACE_ROUTINE("战斗进入_悬赏");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  if (任务.是否存在(k悬赏任务) && 任务.取任务(k悬赏任务).integer("对话") == 怪物ID) {
    进入战斗PVE(连接, "【悬赏】悬赏任务", 怪物ID);
    return;
  }
  文本提示(连接, "等老子抢完这个再来抢你!");
}

void 战斗结算_悬赏(net::ConnectionId 连接) {
  TRACE_ROUTINE("战斗结算_悬赏");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  // Only a bounty whose monster was beaten opens the choice.
  if (!悬赏待领奖(任务)) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("悬赏任务") >= k每日次数) return 文本提示(连接, "封包？？？");
  // Must be stored before the panel goes out, since 选择悬赏奖励 accepts an answer only while this is 1.
  文档.set_int("悬赏奖励", 1);
  置角色(文档);
  发送悬赏奖励面板(连接);
}

void 奖励选择类型(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("奖励选择类型");
  const std::string 键 = 读取.读文本();
  const std::string 选择 = 读取.读文本();
  // Cancelling changes nothing, so a won bounty stays claimable and its panel can be opened again.
  if (选择 == "cancel") return;
  if (键 == "通天塔") return 选择通天塔奖励(连接, 选择);
  if (键 == "悬赏奖") return 选择悬赏奖励(连接, 选择);
  // "副本" and any other key: nothing.
}

void 完成_悬赏任务(net::ConnectionId 连接) {
  TRACE_ROUTINE("完成_悬赏任务");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  任务类 任务;
  任务.打开(角色ID);
  // Without a record nothing is counted, so a second call for the same bounty does not use up
  // another of the day's two.
  if (!任务.是否存在(k悬赏任务)) return;
  删除任务(连接, 任务, k悬赏任务);
  文档.set_int("悬赏任务", 文档.integer("悬赏任务") + 1);
  // Set to 1 rather than added to, so a second bounty leaves it unchanged.
  文档.set_int("悬赏任务活跃度", 1);
  // A completed bounty never leaves a choice open for the next one.
  文档.set_int("悬赏奖励", 0);
  置角色(文档);
}
