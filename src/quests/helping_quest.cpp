#include "quests/helping_quest.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "character/daily_reward.h"
#include "character/document.h"
#include "character/grants.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "social/chat/chat_packet.h"
#include "world/map_cache.h"

namespace {

constexpr std::string_view k打抱不平 = "助人为乐—打抱不平";
constexpr std::string_view k扫除妖魔 = "助人为乐—扫除妖魔";
constexpr std::string_view k领赏 = "助人为乐";
constexpr std::array<std::string_view, 3> k助人任务{k打抱不平, k扫除妖魔, k领赏};

constexpr std::string_view k助人介绍 = "#R天墉城#n中每天都有不少人需要帮忙，帮助他们后可以获得#P白邦芒#P的犒赏。";
constexpr std::string_view k助人奖励 =
    "#C以下奖励选一#C#I经验|人物经验宠物经验#I#I道武|人物道行宠物武学#I#I潜能|潜能#I#C40级以下额外获得#C#I装备|"
    "蓝金装备#I#C40级及以上额外获得#C#I未鉴定|未鉴定装备#I";
constexpr std::string_view k领赏介绍 = "已帮助了#R天墉城#n中的居民，回去找#P白邦芒#P领取犒赏吧。";
constexpr std::int32_t k白帮忙 = 16286;
constexpr std::string_view k助人城 = "天墉城";
constexpr std::string_view k领赏链接 = "【助人】领取犒赏";
// The two options of the report at 白帮忙: the dialog wraps the button in "[" and "]".
constexpr std::string_view k领赏按钮 = "捐助穷人领取额外奖励][我想领取原有奖励";

struct 助人步 {
  std::int32_t 步;
  std::string_view 窗口;
  std::int32_t 对话;
  std::string_view 按钮;
  std::int32_t 进度;
};
constexpr std::array<助人步, 4> k助人步{{
    {1, "找#P无名剑客|E=【助人】比试过招#P比试", 16272, "【助人】比试过招", 2},
    {2, "回复#P冯喜来|M=【助人】回复冯喜来#P", 16167, "【助人】回复冯喜来", 3},
    {5, "找#P帮派使者|E=【助人】询问帮派使者#P问问", 16297, "【助人】询问帮派使者", 6},
    {6, "解救#P茅山道士|E=【助人】解救茅山道士#P", 16273, "【助人】解救茅山道士", 7},
}};

constexpr std::int32_t k买倍数 = 10;
constexpr std::int64_t k每级价格 = 20000;
constexpr std::array<std::string_view, 3> k奖励来源{"白帮忙经验", "白帮忙道行", "白帮忙潜能"};

constexpr std::string_view k地劫任务 = "飞升--地劫任务";
constexpr std::int32_t k南华真人 = 15830;
constexpr std::int32_t k末阶 = 11;
constexpr std::array<std::string_view, 10> k数字{"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

// Where 白帮忙 stands in the town the helping's texts name; empty when he stands nowhere
// there.
std::string 白帮忙地点() {
  const std::int32_t 地图 = 地图缓存().名取ID(k助人城);
  坐标记录 坐标;
  if (地图 == 0 || !地图缓存().取NPC坐标(地图, k白帮忙, 坐标)) return {};
  return 坐标到文本(坐标);
}

// The record that sends the character back to 白帮忙 for the reward, as the chains end.
// Its link names his place and an option the link takes there: a bare name walked
// nowhere. The option is none of his own, so it opens his dialog, which offers the
// report's two options.
void 置领赏(任务记录& 记录) {
  记录.set_text("名字", k领赏);
  记录.set_text("介绍", k领赏介绍);
  const std::string 地点 = 白帮忙地点();
  记录.set_text("窗口", 地点.empty() ? std::string("找#P白邦芒#P领赏")
                                    : "找#P白邦芒|" + 地点 + "|M=" + std::string(k领赏链接) + "|$0#P领赏");
  记录.set_int("对话", k白帮忙);
  记录.set_text("按钮", k领赏按钮);
  记录.set_int("进度", 4);
}

// Today's helping is still to be taken: not paid yet, and no task of it held.
bool 可领助人(net::ConnectionId 连接, std::int32_t 角色ID, const 任务类& 任务) {
  if (取角色(角色ID).integer("助人为乐") != 0) {
    文本提示(连接, "你今天已经完成助人为乐任务了！");
    return false;
  }
  if (std::ranges::any_of(k助人任务, [&](std::string_view 名) { return 任务.是否存在(名); })) {
    文本提示(连接, "你身上已领取任务了！");
    return false;
  }
  return true;
}

std::string 地劫窗口(std::string_view 标题, std::string_view 选项) {
  return "#y" + std::string(标题) + "#n:\r\n寻找#P南华真人|M=无名小镇(9.21)|E=" + std::string(选项) + "|$0#P完成地劫任务";
}

}  // namespace

void 增加_助人为乐任务(net::ConnectionId 连接) {
  TRACE_ROUTINE("增加_助人为乐任务");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  if (!可领助人(连接, 角色ID, 任务)) return;
  const bool 第一种 = 外部_取随机数(1, 2) != 2;
  任务记录 记录;
  记录.set_text("名字", 第一种 ? k打抱不平 : k扫除妖魔);
  记录.set_text("介绍", k助人介绍);
  记录.set_text("窗口", 第一种 ? "帮助#P冯喜来|E=【助人】帮助冯喜来#P" : "帮助#P茅山道士|E=【助人】扫除妖魔#P");
  记录.set_text("奖励", k助人奖励);
  记录.set_int("对话", 第一种 ? 16167 : 16273);
  记录.set_text("按钮", 第一种 ? "【助人】帮助冯喜来" : "【助人】扫除妖魔");
  记录.set_int("进度", 1);
  给任务(连接, 任务, 记录);
}

bool 扫荡_助人为乐(net::ConnectionId 连接) {
  TRACE_ROUTINE("扫荡_助人为乐");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return false;
  任务类 任务;
  任务.打开(角色ID);
  if (!可领助人(连接, 角色ID, 任务)) return false;
  任务记录 记录;
  记录.set_text("奖励", k助人奖励);
  置领赏(记录);
  return 给任务(连接, 任务, 记录);
}

void 更新_助人为乐(net::ConnectionId 连接, std::int32_t 步) {
  TRACE_ROUTINE("更新_助人为乐");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  const std::string_view 名字 = 步 > 4 ? k扫除妖魔 : k打抱不平;
  // A step of a chain the character does not hold would store a record without a name.
  if (!任务.是否存在(名字)) return;
  任务记录 记录 = 任务.取任务(名字);
  if (const auto 行 = std::ranges::find(k助人步, 步, &助人步::步); 行 != k助人步.end()) {
    记录.set_text("窗口", 行->窗口);
    记录.set_int("对话", 行->对话);
    记录.set_text("按钮", 行->按钮);
    记录.set_int("进度", 行->进度);
  } else if (步 == 3 || 步 == 7) {
    // The chain is done: the report record, which keeps the chain's 奖励, sends the
    // character back to 白帮忙.
    置领赏(记录);
    const std::array<std::string_view, 1> 撤下{名字};
    换任务(连接, 任务, 撤下, &记录);
    return;
  }
  给任务(连接, 任务, 记录);
}

void 完成_助人为乐(net::ConnectionId 连接, std::int32_t 种类, std::int32_t 倍数) {
  TRACE_ROUTINE("完成_助人为乐");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("助人为乐") == 1) return 文本提示(连接, "封包？？？？");
  std::int64_t 价格 = 0;
  if (倍数 == k买倍数) {
    倍数 = std::clamp(外部_取随机数(3, k买倍数), 3, k买倍数);
    价格 = 文档.integer("等级") * k每级价格;
    if (价格 > 文档.integer64("游戏币")) {
      return 文本提示(连接, "金币不足,本次需要消耗" + 外部_金币到文本(static_cast<std::int32_t>(价格)) + "文钱");
    }
  }
  任务类 任务;
  任务.打开(角色ID);
  if (!任务.是否存在(k领赏)) return;
  删除任务(连接, 任务, k领赏);
  if (价格 > 0) {
    const std::int64_t 余额 = 文档.integer64("游戏币") - 价格;
    文档.set_int("游戏币", 余额);
    发送缓冲 批;
    更新角色面板包_整数型(批, 角色ID, "001B03", static_cast<std::int32_t>(余额));
    服务_Send_快速(连接, 批);
  }
  文档.set_int("助人为乐", 1);
  文档.set_int("助人为乐活跃度", 1);
  置角色(文档);
  if (种类 >= 1 && 种类 <= static_cast<std::int32_t>(k奖励来源.size())) {
    读给日常奖励(连接, *core::取数据表("日常怪物奖励"), k奖励来源[static_cast<std::size_t>(种类 - 1)], 倍数);
  }
  // Only a bought multiplier reaches 8.
  if (倍数 > 7) {
    系统_喊话(6, "听闻#Y" + 文档.text("名字") + "#n助人为乐且不计报酬，意外获得了#R" + std::to_string(倍数) +
                     "倍奖励#n，大家快去#R#Z天墉城|1线#Z#n找#Y白帮忙#n一起帮助别人吧！");
  }
}

void 卡元婴任务(net::ConnectionId 连接) {
  TRACE_ROUTINE("卡元婴任务");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 元婴等级 = 文档.integer("元婴等级");
  if (元婴等级 < 20) return 文本提示(连接, "#R你还未结婴");
  const std::int32_t 阶段 = std::min(元婴等级 / 10 - 1, k末阶);
  // A stage already done opens again.
  文档.set_int("地劫", 2 * 阶段 - 1);
  置角色(文档);
  增加地劫任务(连接, 阶段);
}

void 增加地劫任务(net::ConnectionId 连接, std::int32_t 阶段) {
  TRACE_ROUTINE("增加地劫任务");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  任务记录 记录;
  if (任务.是否存在(k地劫任务)) {
    记录 = 任务.取任务(k地劫任务);
    if (阶段 >= 2 && 阶段 <= k末阶) {
      const std::string 序 = std::string(k数字[static_cast<std::size_t>(阶段 - 2)]);
      记录.set_text("窗口", 地劫窗口("地劫" + 序, "挑战地劫" + 序));
      记录.set_int("对话", k南华真人);
      记录.set_text("按钮", "挑战地劫" + 序);
    }
  } else {
    记录.set_text("名字", k地劫任务);
    记录.set_text("介绍", "元婴状态完成地劫任务可突破自身等级上限。");
    记录.set_text("窗口", 地劫窗口("地劫任务", "开启地劫"));
    记录.set_text("奖励", "#I经验|人物经验宠物经验#I");
    记录.set_int("对话", k南华真人);
    记录.set_text("按钮", "开启地劫");
  }
  给任务(连接, 任务, 记录);
}
