#include "quests/task_offers.h"

#include <array>
#include <functional>
#include <string>
#include <unordered_map>

#include "character/document.h"
#include "core/config.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "quests/hunter_activity.h"
#include "quests/level_activity.h"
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

}  // namespace

任务记录 深入地府任务() {
  return 地府任务(k深入地府, "地府—深入地府,通过地府守卫的考验，深入地府内部，寻找线索",
                  "通过#P地府守卫|地府主城(87,65)|M=【地府】深入考验#P的考验", 18011, "【地府】深入考验");
}

namespace {

// Each offer answers whether it touched the task list (a failed save included).
bool 提供地府(net::ConnectionId 连接, const 配置表& 角色, 任务类& 任务) {
  const std::int32_t 探寻 = 角色.integer("探寻地府");
  bool 有变 = false;
  if (探寻 == 0 && !任务.是否存在(k探寻地府)) {
    有变 = true;
    给任务(连接, 任务,
           地府任务(k探寻地府, "地府—探寻地府,通过牛头马面的考验，深入地府内部，寻找线索",
                    "通过#P牛头|鬼门关(51,21)|M=【地府】说明目的#P#Y马面#n的考验", 26001, "【地府】说明目的"));
  }
  if (角色.integer("地府历练完成") == 0 && 探寻 == 1 && !任务.是否存在(k深入地府)) {
    有变 = true;
    给任务(连接, 任务, 深入地府任务());
  }
  return 有变;
}

bool 提供转生(net::ConnectionId 连接, const 配置表& 角色, 任务类& 任务) {
  const core::TableSnapshot 配置 = core::取数据表("转生配置");
  if (角色.integer("等级") < 配置->integer("//转生配置.转生任务等级开启要求")) return false;
  const std::int32_t 转生 = 角色.integer("转生");
  if (转生 >= 配置->integer("//转生配置.转生最大次数")) {
    // Withdrawn once: a list without the task has nothing for the client to drop.
    const std::string_view 撤下[] = {k转生之路};
    return 换任务(连接, 任务, 撤下, nullptr);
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
  return 换任务(连接, 任务, {}, &记录);
}

// Whether the hunter's goal line needs the bag: a stage is open.
bool 猎杀者进行中(const 配置表& 角色) {
  const std::int32_t 已交 = 角色.integer("猎杀者");
  return 已交 >= 0 && 已交 < 4;
}

// The size of the stack the hunter's goal line shows, from the bag as read (held: the
// document; else its text, parsed here).
std::int32_t 猎杀者持有(const 配置表& 角色, const character::DocumentRead* 背包读) {
  if (!背包读 || !猎杀者进行中(角色)) return 0;
  if (背包读->document) return 猎杀者持有数(*背包读->document, 角色.integer("猎杀者"));
  if (!背包读->text) return 0;
  背包文档 背包;
  return 背包.parse(*背包读->text) ? 猎杀者持有数(背包, 角色.integer("猎杀者")) : 0;
}

// The four offers in their order, on one opened task list.
bool 提供全部(net::ConnectionId 连接, const 配置表& 角色, 任务类& 任务, const character::DocumentRead* 背包读) {
  bool 有变 = 提供地府(连接, 角色, 任务);
  有变 = 刷新猎杀者任务(连接, 角色.integer("猎杀者"), 猎杀者持有(角色, 背包读), 任务) || 有变;
  有变 = 刷新升级任务(连接, 角色.integer("等级"), 角色.integer("升级奖励"), 任务) || 有变;
  有变 = 提供转生(连接, 角色, 任务) || 有变;
  return 有变;
}

// The character's document and task list of a connection in the game.
bool 读取玩家(net::ConnectionId 连接, 角色文档& 文档, 任务类& 任务) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return false;
  文档 = 取角色(角色ID);
  任务.打开(角色ID);
  return true;
}

// The offers' inputs of the last run that changed nothing, by character. While a
// player's inputs stay the same (its document's members the offers read, its task list
// and bag by version or text, the tables they read), a run would change nothing again and
// is skipped: most players online are in this state between two runs.
std::unordered_map<std::int32_t, std::uint64_t> 无变指纹;
// The tables the fingerprints were taken under; a reload starts afresh. Held, so that a
// new table can never reuse an old one's address.
std::array<core::TableSnapshot, 3> 指纹表;
// More entries than this many players (those who left) and the memory starts afresh.
constexpr std::size_t k指纹上限 = 8192;

std::uint64_t 混(std::uint64_t 种子, std::uint64_t 值) {
  // The mixing step of a 64-bit hash combine.
  return 种子 ^ (值 + 0x9E3779B97F4A7C15ULL + (种子 << 6) + (种子 >> 2));
}

// A document as read: its version while held, else a hash of its text; nullopt when the
// read failed or gave neither.
std::optional<std::uint64_t> 读指纹(const character::DocumentRead& 读) {
  if (读.absent()) return 1;
  if (!读.found()) return std::nullopt;
  if (读.version) return 混(2, *读.version);
  if (读.text) return 混(3, std::hash<std::string_view>{}(*读.text));
  return std::nullopt;
}

constexpr std::string_view k指纹键[] = {"探寻地府", "地府历练完成", "等级", "转生", "积分", "升级奖励", "猎杀者"};

std::optional<std::uint64_t> 取指纹(net::ConnectionId 连接, const 配置表& 角色, const character::DocumentRead& 任务读,
                               const character::DocumentRead* 背包读) {
  std::uint64_t 指纹 = 混(连接, 0);
  for (std::string_view 键 : k指纹键) 指纹 = 混(指纹, static_cast<std::uint32_t>(角色.integer(键)));
  const std::optional<std::uint64_t> 任务 = 读指纹(任务读);
  if (!任务) return std::nullopt;
  指纹 = 混(指纹, *任务);
  if (背包读) {
    const std::optional<std::uint64_t> 背包 = 读指纹(*背包读);
    if (!背包) return std::nullopt;
    指纹 = 混(指纹, *背包);
  }
  return 指纹;
}

}  // namespace

void 核对周期任务配置() {
  const std::array<core::TableSnapshot, 3> 现在{core::取数据表("转生配置"), core::取数据表("升级转生奖励配置"),
                                                 core::取数据表("猎杀者配置")};
  if (现在 == 指纹表) return;
  指纹表 = 现在;
  无变指纹.clear();
}

bool 需要背包(const 配置表& 角色) { return 猎杀者进行中(角色); }

void 提供周期任务(net::ConnectionId 连接, std::int32_t 角色ID, const 配置表& 角色, const character::DocumentRead& 任务读,
              const character::DocumentRead* 背包读) {
  TRACE_ROUTINE("提供周期任务");
  // The hunter's line counts from the bag; a caller that did not read it ahead leaves it here.
  std::optional<character::DocumentRead> 自读背包;
  if (!背包读 && 猎杀者进行中(角色)) {
    自读背包 = 文档缓存().read_document(std::to_string(角色ID) + "背包", false);
    背包读 = &*自读背包;
  }
  const std::optional<std::uint64_t> 指纹 = 取指纹(连接, 角色, 任务读, 猎杀者进行中(角色) ? 背包读 : nullptr);
  if (指纹) {
    auto it = 无变指纹.find(角色ID);
    if (it != 无变指纹.end() && it->second == *指纹) return;
  }

  任务类 任务;
  任务.打开已读(角色ID, 任务读);
  // A list that is not in the cache takes nothing: it would be saved holding the
  // offered task alone.
  const bool 有变 = 任务.opened() && 提供全部(连接, 角色, 任务, 背包读);
  if (!指纹) return;
  if (有变) {
    无变指纹.erase(角色ID);
    return;
  }
  if (无变指纹.size() >= k指纹上限) 无变指纹.clear();
  无变指纹[角色ID] = *指纹;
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
