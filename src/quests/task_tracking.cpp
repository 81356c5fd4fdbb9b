#include "quests/task_tracking.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "battle/monsters/registry.h"
#include "battle/pve_entry.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/executor.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/transformation.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/activities/transformation_pen.h"
#include "quests/sect_quest.h"
#include "quests/task_line.h"
#include "quests/treasure_digging.h"
#include "world/dialog_packets.h"
#include "world/story_dialogs.h"

namespace {

// What reaching a task place starts: a one-off story of "临时.json" or a battle.
struct 地点事件 {
  std::string_view 地点;
  std::string_view 对话;  // the story's key, or empty for a battle
  std::string_view 战斗;  // the battle kind
};

constexpr std::array<地点事件, 13> k地点事件{{
    {"揽仙镇外(41,32)", "", "寻找玉佩"},
    {"官道南(20,12)", "【主线】强盗还溜得真快", ""},
    {"卧龙坡(51,34)", "【主线】教训强盗", ""},
    {"官道南(27,33)", "【主线】寻找包裹", ""},
    {"官道南(12,42)", "【主线】找到恶犬", ""},
    {"天墉城(82,54)", "【主线】到达天墉城", ""},
    {"五龙山(42,22)", "【主线】到达师门", ""},
    {"凤凰山(46,26)", "【主线】到达师门", ""},
    {"终南山(36,20)", "【主线】到达师门", ""},
    {"乾元山(32,41)", "【主线】到达师门", ""},
    {"骷髅山(39,44)", "【主线】到达师门", ""},
    {"昆仑云海(33,12)", "", "元婴2"},
    {"雪域冰原(43,23)", "", "元婴3"},
}};

// The fights of the main quest's places: once won (the task leading there is marked),
// the place opens the story the win opened, not the fight again, until the story is read
// through and the quest moves on.
struct 地点战斗 {
  std::string_view 地点;
  std::string_view 战斗;
  std::string_view 胜后对话;
};
constexpr std::array<地点战斗, 2> k地点战斗{{
    {"揽仙镇外(41,32)", "寻找玉佩", "【主线】找到玉佩"},
    {"卧龙坡(51,34)", "教训强盗", "【主线】教训强盗1"},
}};
constexpr std::string_view k已战胜 = "战胜";


constexpr std::string_view k千变万化 = "千变万化";
constexpr std::string_view k星神试炼 = "【星神】星神试炼";

// The tasks that stay until their own chain ends them.
bool 不可放弃(std::string_view 名字) {
  static constexpr std::string_view k名单[] = {"飞升—引路人",   "主线—浮生若梦",   "70级奖励",       "100级奖励",
                                               "120级奖励",      "130级奖励",       "怪物猎杀者一",   "怪物猎杀者二",
                                               "怪物猎杀者三",   "怪物猎杀者四",    "地府—探寻地府"};
  if (名字.find("飞升") != std::string_view::npos) return true;
  return std::find(std::begin(k名单), std::end(k名单), 名字) != std::end(k名单);
}

// The monster the task was bound to, while the character still owns it, leaves the
// world with the task.
void 结束任务怪物(const 任务记录& 记录, std::int32_t 角色ID) {
  const std::int32_t 怪物 = 记录.integer("对话");
  if (怪物注册表().任务类怪物是否存在(怪物, 角色ID)) 怪物注册表().删除怪物(怪物);
}

// Whether the character's own monster of the task is being fought: its task then stays
// until that fight ends, so the fight's settlement still finds it.
bool 任务怪物战斗中(const 任务记录& 记录, std::int32_t 角色ID) {
  const std::int32_t 怪物 = 记录.integer("对话");
  return 怪物注册表().任务类怪物是否存在(怪物, 角色ID) && 怪物注册表().检查状态(怪物) == 1;
}

// ---- expiry, a chunk at a time

// A chunk's task lists are read in one request and each chunk is a logic task of its
// own, as the per-client job does: the packets that arrive meanwhile wait for one chunk.
constexpr std::size_t k每批人数 = 64;

struct 待查项 {
  net::ConnectionId 连接;
  std::int32_t 角色ID;
};

struct 效验进度 {
  std::vector<待查项> 全部;
  std::size_t 下一位 = 0;
};

std::weak_ptr<效验进度> 进行中的效验;

void 效验一人(net::ConnectionId 连接, std::int32_t 角色ID, const std::optional<std::string>& 文本, std::int64_t 现在) {
  // Most lists hold no task with a time at all: those are not even parsed.
  if (!文本 || (文本->find("任务时间") == std::string::npos && 文本->find(k变身笔) == std::string::npos)) return;
  任务类 任务;
  任务.打开已读(角色ID, 文本);
  if (!任务.opened()) return;
  std::vector<std::string> 过期;
  std::optional<任务记录> 变身;
  const 任务文档 全部 = 任务.取所有任务();
  for (const auto& 成员 : 全部.root().get_object()) {
    if (!成员.value().is_object()) continue;
    const 任务记录 记录(成员.value());
    if (成员.key() == k变身笔 && 变身笔已到期(记录, 现在)) {
      任务.删任务(成员.key());
      过期.emplace_back(成员.key());
      变身 = 记录;
      continue;
    }
    if (!记录.has("任务时间") || 现在 < 记录.integer64("任务时间") + k任务时限秒) continue;
    if (任务怪物战斗中(记录, 角色ID)) continue;
    结束任务怪物(记录, 角色ID);
    任务.删任务(成员.key());
    过期.emplace_back(成员.key());
  }
  // The panel loses a line only for a task that really left the stored list.
  if (过期.empty() || !任务.保存()) return;
  for (const std::string& 名字 : 过期) 清除任务(连接, 名字);
  if (变身) 变身笔_结束(连接, 角色ID, *变身);
}

void 效验一段(const std::shared_ptr<效验进度>& 进度) {
  TRACE_ROUTINE("任务_效验时间");
  const std::size_t 起 = 进度->下一位;
  const std::size_t 个数 = std::min(k每批人数, 进度->全部.size() - 起);
  const std::span<const 待查项> 批 = std::span<const 待查项>(进度->全部).subspan(起, 个数);
  std::vector<std::string> 键;
  键.reserve(批.size());
  for (const 待查项& 项 : 批) 键.push_back(std::to_string(项.角色ID) + "任务");
  const std::vector<std::optional<std::string>> 文本 = 文档缓存().get_many(键);
  const std::int64_t 现在 = 取时间戳();
  for (std::size_t i = 0; i < 批.size(); ++i) {
    // A session that left or moved on since the run began is the next run's business.
    if (客户表().取ID(批[i].连接) != 批[i].角色ID) continue;
    效验一人(批[i].连接, 批[i].角色ID, 文本[i], 现在);
  }
  进度->下一位 = 起 + 个数;
  if (进度->下一位 < 进度->全部.size() && core::post_logic([进度] { 效验一段(进度); })) return;
  进行中的效验.reset();
}

}  // namespace

void 初始化任务(net::ConnectionId 连接, std::int32_t 角色ID) {
  TRACE_ROUTINE("初始化任务");
  任务类 任务;
  任务.打开(角色ID);
  发送缓冲 缓冲;
  const 任务文档 全部 = 任务.取所有任务();
  for (const auto& 成员 : 全部.root().get_object()) {
    if (!成员.value().is_object()) continue;
    const 任务记录 记录(成员.value());
    快速_任务包(缓冲, 记录);
    if (const std::string 寻路 = 记录.text("寻路"); !寻路.empty()) 客户表().置寻路(连接, 文本到坐标(寻路));
  }
  服务_Send_快速(连接, 缓冲);
}

std::int32_t 任务_检测寻路(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 地点) {
  TRACE_ROUTINE("任务_检测寻路");
  任务类 任务;
  任务.打开(角色ID);
  std::optional<任务记录> 找到;
  const 任务文档 全部 = 任务.取所有任务();
  for (const auto& 成员 : 全部.root().get_object()) {
    if (!成员.value().is_object()) continue;
    任务记录 记录(成员.value());
    if (记录.text("寻路") == 地点) {
      找到 = std::move(记录);
      break;
    }
  }
  if (!找到) return 0;
  if (const std::string 名字 = 找到->text("名字"); 名字 == k超级宝藏 || 名字 == k特级宝藏) 任务_处理挖宝(连接, 名字);
  if (找到->integer(k已战胜) != 0) {
    const auto 战 = std::ranges::find(k地点战斗, 地点, &地点战斗::地点);
    if (战 != k地点战斗.end()) {
      打开临时对话(连接, 战->胜后对话);
      return 1;
    }
  }
  // A school's patrol point is walked once per entering of the game: its target goes
  // when its story opens.
  if (const std::string_view 巡逻 = 巡山剧情(地点); !巡逻.empty()) {
    打开临时对话(连接, 巡逻);
    客户表().删寻路(连接, 文本到坐标(地点));
    return 1;
  }
  const auto 事件 = std::find_if(k地点事件.begin(), k地点事件.end(), [&](const 地点事件& e) { return e.地点 == 地点; });
  if (事件 == k地点事件.end()) return 1;
  if (事件->对话.empty()) {
    进入战斗PVE(连接, 事件->战斗, 0);
    return 1;
  }
  打开临时对话(连接, 事件->对话);
  return 1;
}

void 任务_地点战胜(net::ConnectionId 连接, std::string_view 战斗) {
  TRACE_ROUTINE("任务_地点战胜");
  const auto 战 = std::ranges::find(k地点战斗, 战斗, &地点战斗::战斗);
  if (战 == k地点战斗.end()) return;
  任务类 任务;
  任务.打开(客户表().取ID(连接));
  const 任务文档 全部 = 任务.取所有任务();
  for (const auto& 成员 : 全部.root().get_object()) {
    if (!成员.value().is_object()) continue;
    任务记录 记录(成员.value());
    if (记录.text("寻路") != 战->地点) continue;
    记录.set_int(k已战胜, 1);
    任务.置任务(记录);
    任务.保存();
    break;
  }
  打开临时对话(连接, 战->胜后对话);
}

void 任务类寻路(net::ConnectionId 连接, std::string_view 名字) {
  TRACE_ROUTINE("任务类寻路");
  if (名字 != "悬赏任务") return;
  任务类 任务;
  任务.打开(客户表().取ID(连接));
  if (!任务.是否存在(名字)) return;
  发送缓冲 缓冲;
  取自动寻路(缓冲, 任务.取任务(名字).text("窗口"), 名字);
  服务_Send_快速(连接, 缓冲);
}

void 任务_放弃任务(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("任务_放弃任务");
  const std::string 名字 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  // Dropping the transformation's line ends the transformation; its own code removes it.
  if (名字 == k千变万化) {
    变身结束(连接);
    return;
  }
  if (不可放弃(名字)) {
    文本提示(连接, "#Y【" + 名字 + "】#G--【无法放弃此任务】");
    return;
  }
  if (名字 == k星神试炼) {
    角色文档 文档 = 取角色(角色ID);
    文档.set_int("星神战斗", 0);
    置角色(文档);
  }
  任务类 任务;
  任务.打开(角色ID);
  const 任务记录 记录 = 任务.取任务(名字);
  结束任务怪物(记录, 角色ID);
  任务.删任务(名字);
  任务.保存();
  if (const std::string 寻路 = 记录.text("寻路"); !寻路.empty()) 客户表().删寻路(连接, 文本到坐标(寻路));
  清除任务(连接, 名字);
}

void 任务_效验时间() {
  TRACE_ROUTINE("任务_效验时间");
  if (!进行中的效验.expired()) return;
  auto 进度 = std::make_shared<效验进度>();
  进度->全部.reserve(客户表().ID表().size());
  for (const auto& [表中ID, 连接] : 客户表().ID表()) {
    if (连接 == 0) continue;
    const std::int32_t 角色ID = 客户表().取ID(连接);
    if (角色ID == 0) continue;
    进度->全部.push_back({连接, 角色ID});
  }
  if (进度->全部.empty()) return;
  进行中的效验 = 进度;
  效验一段(进度);
}

bool 任务效验进行中() { return !进行中的效验.expired(); }
