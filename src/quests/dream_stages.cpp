#include "quests/dream_stages.h"

#include <optional>
#include <span>
#include <string>

#include "battle/battle_manager.h"
#include "character/daily_reward.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/position.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/npc_walk.h"
#include "quests/task_line.h"
#include "world/map_cache.h"
#include "world/map_entry.h"

namespace {

constexpr 坐标记录 k出梦坐标{50, 59, 7, 17000};
constexpr std::int32_t k每周关数 = 9;
constexpr std::int32_t k梦境奖励倍数 = 4;
constexpr std::string_view k送出梦境 = "#Y一股强大的力量,将你送出了梦境";

// One step: the task line it shows, and where the player goes after it (map 0: stays).
struct 梦境步 {
  std::int32_t 对话;
  std::string_view 按钮;
  std::string_view 窗口;
  坐标记录 去处{};
  bool 留名 = false;  // the record keeps the name it was read with
};

// A stage: its record, its steps (step v is 步[v - 1]; the step after the last is the
// stage's end), how the player is placed, and the tip on leaving the dream.
struct 梦境关 {
  std::string_view 仙人;
  std::string_view 记录名;
  std::span<const 梦境步> 步;
  bool 带随从;  // 加载地图玩家 (the town's hired companions shown), else 加载地图玩家源
  std::string_view 出梦提示;
};

constexpr 梦境步 k吕洞宾[] = {
    {15003, "【八仙】请求帮助", "去找#P太白金星|太白金星@P蓬莱使者|M=我要进入八仙梦境#P寻求帮助"},
    {15005, "【八仙】凡尘美景", "前往瑶池寻找#P牡丹仙子|瑶池(50,25)::牡丹仙子@P蓬莱使者|M=我要进入八仙梦境#P",
     {24, 46, 3, 15002}},
    {15007, "【八仙】玄冰玉", "找#P瑶池仙子|瑶池(12,18)::瑶池仙子@P蓬莱使者|M=我要进入八仙梦境#P讨要玄冰玉"},
    {15005, "【八仙】万事具备", "回去向#P牡丹仙子|瑶池(50,25)::牡丹仙子@P蓬莱使者|M=我要进入八仙梦境#P复命"},
    {15004, "【八仙】禁止通行",
     "从#R守值天兵#n处离开#P瑶池|瑶池(13,44)::守值天兵|M=【八仙】禁止通行@P蓬莱使者|M=我要进入八仙梦境#P"},
    {15001, "【八仙】铲除妖孽", "前往收服作乱的#P穿山甲|穿山甲@P蓬莱使者|M=我要进入八仙梦境#P", {47, 25, 3, 16003}},
    {15006, "【八仙】万事具备", "将定山神针交还#P西王母|瑶池(21,8)::西王母@P蓬莱使者|M=我要进入八仙梦境#P",
     {19, 42, 3, 15002}, true},
};

constexpr 梦境步 k韩湘子[] = {
    {15961, "【八仙】请求帮助", "去找#P灵木道人|灵木道人@P蓬莱使者|M=我要进入八仙梦境#P寻求帮助"},
    {15962, "【八仙】竹灵心魔", "去找#P转灵台|转灵台@P蓬莱使者|M=我要进入八仙梦境#P寻求帮助"},
};

constexpr 梦境步 k张果老[] = {
    {15861, "【八仙】激活此阵", "去找#P金灵龙|金灵龙@P蓬莱使者|M=我要进入八仙梦境#P", {47, 25, 3, 16102}},
    {15862, "【八仙】激活此阵", "去找#P木灵龙|木灵龙@P蓬莱使者|M=我要进入八仙梦境#P寻求帮助"},
    {15863, "【八仙】激活此阵", "去找#P水灵龙|水灵龙@P蓬莱使者|M=我要进入八仙梦境#P寻求帮助"},
    {15864, "【八仙】激活此阵", "去找#P火灵龙|火灵龙@P蓬莱使者|M=我要进入八仙梦境#P寻求帮助"},
    {15865, "【八仙】激活此阵", "去找#P土灵龙|土灵龙@P蓬莱使者|M=我要进入八仙梦境#P寻求帮助"},
    {15866, "【八仙】救仙驴", "去找#P邪冥妖王|邪冥谷(35,34)@P蓬莱使者|M=我要进入八仙梦境#P寻求帮助"},
};

constexpr 梦境步 k何仙姑[] = {
    {20161, "【八仙】救我", "去找#P家仆|家仆@P蓬莱使者|M=我要进入八仙梦境#P寻求帮助"},
    {20162, "【八仙】事情原委", "事情原委#P吕洞宾|吕洞宾@P蓬莱使者|M=我要进入八仙梦境#P", {47, 25, 3, 24001}},
    {20163, "【八仙】事情原委", "去找#P穿山魔甲|穿山魔甲@P蓬莱使者|M=我要进入八仙梦境#P寻求帮助"},
};

constexpr 梦境步 k曹国舅[] = {
    {20165, "【八仙】护岛大阵", "去找#P蛟龙|蛟龙@P蓬莱使者|M=我要进入八仙梦境#P寻求帮助"},
    {20166, "【八仙】蛟龙来袭", "去找#P东胜尊神|东胜尊神@P蓬莱使者|M=我要进入八仙梦境#P寻求帮助"},
    {20167, "【八仙】蛟龙宝珠", "事情原委#P蛟龙族长|蛟龙族长@P蓬莱使者|M=我要进入八仙梦境#P", {18, 15, 3, 27004}},
};

constexpr 梦境步 k汉钟离[] = {
    {20169, "【八仙】识破", "找#P李副将|李副将@P蓬莱使者|M=我要进入八仙梦境#P", {43, 37, 3, 16103}},
    {20170, "【八仙】打开玉匣", "去找#P玉匣|玉匣@P蓬莱使者|M=我要进入八仙梦境#P寻求帮助"},
};

constexpr 梦境步 k蓝采和[] = {
    {20181, "【八仙】前往阎罗殿", "去找#P阎罗殿传送人|阎罗殿传送人@P蓬莱使者|M=我要进入八仙梦境#P前往阎罗殿"},
    {20183, "【八仙】问路", "找#P牛头|牛头@P蓬莱使者|M=我要进入八仙梦境#P", {32, 17, 3, 16004}},
    {20182, "【八仙】问路", "去找#P阎王爷|阎王爷@P蓬莱使者|M=我要进入八仙梦境#P前往阎罗殿"},
};

constexpr 梦境步 k铁拐李[] = {
    {20184, "【八仙】凝聚肉身", "找#P李四|李四@P蓬莱使者|M=我要进入八仙梦境#P", {33, 77, 8, 11001}},
};

const 梦境关 k梦境关[] = {
    {"吕洞宾", "八仙梦境", k吕洞宾, true, "#Y恭喜你，完成了一轮八仙梦境。"},
    {"韩湘子", "八仙梦境-韩湘子", k韩湘子, false, k送出梦境},
    {"张果老", "八仙梦境-张果老", k张果老, false, k送出梦境},
    {"何仙姑", "八仙梦境-何仙姑", k何仙姑, false, k送出梦境},
    {"曹国舅", "八仙梦境-曹国舅", k曹国舅, false, k送出梦境},
    {"汉钟离", "八仙梦境-汉钟离", k汉钟离, false, k送出梦境},
    {"蓝采和", "八仙梦境-蓝采和", k蓝采和, false, k送出梦境},
    {"铁拐李", "八仙梦境-铁拐李", k铁拐李, false, k送出梦境},
    {"八仙过海", "八仙梦境-八仙过海", {}, false, k送出梦境},
};

const 梦境关* 取梦境关(std::string_view 仙人) {
  for (const 梦境关& 一关 : k梦境关) {
    if (一关.仙人 == 仙人) return &一关;
  }
  return nullptr;
}

// Whether the task line's link names where its NPC stands: a map name and "(x,y)" in a
// field before the "@P" that names the envoy (the shown text aside).
bool 链接有地点(std::string_view 窗口) {
  const std::string 体 = 文本_取中间(窗口, "#P", "#P");
  std::string_view 前(体);
  前 = 前.substr(0, 前.find("@P"));
  const std::size_t 首段 = 前.find('|');
  return 首段 != std::string_view::npos && 前.substr(首段).find('(') != std::string_view::npos;
}

// The player goes from wherever it stands: that map is told it left.
void 梦境移动(net::ConnectionId 连接, const 梦境关& 关, const 坐标记录& 去处) {
  const std::int32_t 旧地图 = 客户表().取坐标(连接).地图;
  if (关.带随从) {
    加载地图玩家(连接, 旧地图, 去处);
  } else {
    加载地图玩家源(连接, 旧地图, 去处);
  }
}

// The stage is done: out of the dream, counted, and paid while the week allows.
void 结束梦境关(net::ConnectionId 连接, std::int32_t 角色ID, const 梦境关& 关, 任务类& 任务) {
  删除任务(连接, 任务, 关.记录名);
  梦境移动(连接, 关, k出梦坐标);
  文本提示(连接, 关.出梦提示);
  // Read after the move, which wrote the new position into the document.
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 本周 = 文档.integer("【周】八仙梦境") + 1;
  文档.set_int("【周】八仙梦境", 本周);
  文档.set_int("八仙关卡", 文档.integer("八仙关卡") + 1);
  置角色(文档);
  if (本周 < k每周关数) {
    读给日常奖励(连接, *core::取数据表("日常怪物奖励"), "八仙", k梦境奖励倍数);
  } else {
    文本提示(连接, "封包？？？");
  }
}

}  // namespace

bool 八仙_更新(net::ConnectionId 连接, std::string_view 仙人) {
  TRACE_ROUTINE("八仙_更新");
  const 梦境关* 关 = 取梦境关(仙人);
  if (关 == nullptr) return false;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  // Its steps move the player: a story line read through in a battle leaves the stage
  // where it is, for the line to be read again afterwards.
  if (角色ID == 0 || 战斗中(连接)) return true;
  任务类 任务;
  任务.打开(角色ID);
  if (!任务.是否存在(关->记录名)) return true;
  任务记录 记录 = 任务.取任务(关->记录名);
  const std::int32_t 步 = 记录.integer("进度");
  const auto 末步 = static_cast<std::int32_t>(关->步.size()) + 1;
  if (步 == 末步) {
    结束梦境关(连接, 角色ID, *关, 任务);
  } else if (步 >= 1 && 步 < 末步) {
    const 梦境步& 行 = 关->步[static_cast<std::size_t>(步 - 1)];
    if (!行.留名) 记录.set_text("名字", 关->记录名);
    记录.set_text("介绍", k梦境介绍);
    记录.set_text("窗口", 行.窗口);
    记录.set_text("奖励", k梦境奖励);
    记录.set_int("对话", 行.对话);
    记录.set_text("按钮", 行.按钮);
    记录.set_int("进度", 步 + 1);
    // A step the cache did not take did not happen: the player stays.
    if (!给任务(连接, 任务, 记录)) return true;
    if (行.去处.地图 != 0) 梦境移动(连接, *关, 行.去处);
    八仙_步寻路(连接, 记录, 客户表().取坐标(连接).地图);
  }
  return true;
}

std::optional<坐标记录> 八仙_步去处(std::string_view 仙人, std::int32_t 进度) {
  const 梦境关* 关 = 取梦境关(仙人);
  if (关 == nullptr) return std::nullopt;
  std::optional<坐标记录> 去处;
  // Step v moves the player as it gives step v + 1.
  for (std::int32_t 步 = 1; 步 < 进度 && 步 <= static_cast<std::int32_t>(关->步.size()); ++步) {
    if (const 坐标记录& 到 = 关->步[static_cast<std::size_t>(步 - 1)].去处; 到.地图 != 0) 去处 = 到;
  }
  return 去处;
}

std::int32_t 八仙_末步(std::string_view 仙人) {
  const 梦境关* 关 = 取梦境关(仙人);
  return 关 == nullptr ? 0 : static_cast<std::int32_t>(关->步.size()) + 1;
}

void 八仙_步寻路(net::ConnectionId 连接, const 任务记录& 记录, std::int32_t 地图) {
  if (链接有地点(记录.text("窗口"))) return;
  const std::int32_t NPC = 记录.integer("对话");
  坐标记录 在;
  std::int32_t 图标 = 0;
  std::string 名字, 对话;
  if (!地图缓存().取NPC坐标(地图, NPC, 在)) return;
  地图缓存().取NPC对话(地图, NPC, 图标, 名字, 对话);
  发送缓冲 批;
  取自动寻npc(批, 名字, 坐标到文本(在), 记录.text("按钮"));
  服务_Send_快速(连接, 批);
}
