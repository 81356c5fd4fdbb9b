#include "quests/sect_quest.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "battle/battle_manager.h"
#include "character/bag_store.h"
#include "character/daily_reward.h"
#include "character/document.h"
#include "character/document_cache.h"
#include "character/pet_store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/workshop_packets.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/state_packets.h"
#include "pets/pet_removal.h"
#include "quests/npc_walk.h"
#include "quests/task_line.h"
#include "world/dialog_packets.h"

namespace {

constexpr std::string_view k任务名 = "师门任务";
constexpr std::int32_t k每日轮数 = 10;
constexpr std::string_view k今日已完成 = "你今天已经完成师门任务了";

// Drawn with equal weight by position: entry 5 in 9, collection and donation 2 in 9 each.
constexpr std::array<std::string_view, 9> k种类表{"入世", "收集", "入世", "捐助", "入世",
                                                  "收集", "入世", "捐助", "入世"};
constexpr std::int32_t k入世条目数 = 6;
constexpr std::array<std::int32_t, 6> k捐助额{1500, 1600, 1700, 1800, 1900, 2000};

constexpr std::string_view k捐助窗口 = "捐助#P乐善施|M=【师门】乐善好施#P";
constexpr std::string_view k收集奖励 = "#I经验|人物经验宠物经验#I#I金钱|金钱#I";
constexpr std::int32_t k乐善施 = 16146;
constexpr std::string_view k捐助按钮 = "【师门】乐善好施";
constexpr std::string_view k收集按钮 = "【师门】物资收集";
constexpr std::string_view k完成标记 = "#R【完成】";

// The shop keepers who sell what a collection round asks for.
constexpr std::int32_t k杜卜思 = 16298;  // the drug store
constexpr std::int32_t k董老头 = 16280;  // wild pets
// The drug store's first goods a round may ask for; those below are not asked for.
constexpr std::int32_t k首个收集商品 = 6;

constexpr std::int32_t k物品 = 1;
constexpr std::int32_t k宠物 = 2;

// The donation window the client opens from 23 A9.
constexpr std::int32_t k捐助窗口代码 = 97;
constexpr std::string_view k捐助窗口类 = "DonateDlgDlg";

struct 师尊 {
  std::int32_t NPC;
  std::string_view 链接;
};
constexpr std::array<师尊, 5> k师尊表{{
    {15831, "|云霄洞(18,12)::文殊天尊@P文殊天尊|M=【师门】物资收集#P"},
    {15852, "|玉柱洞(17,10)::云中子@P云中子|M=【师门】物资收集#P"},
    {14937, "|斗阙宫(10,9)::龙吉公主@P龙吉公主|M=【师门】物资收集#P"},
    {14801, "|金光洞(52,15)::太乙真人@P太乙真人|M=【师门】物资收集#P"},
    {14929, "|白骨洞(44,9)::石矶娘娘@P石矶娘娘|M=【师门】物资收集#P"},
}};

// The patrol round of each school (by 门派): the point of its own mountain the round
// sends the player to, and the story its page tells there. The table's patrol round names
// the first school's point; the others lie out of reach of their sect's arrival point of
// the main quest, so neither walk target hides the other.
struct 巡山 {
  std::string_view 地点;
  std::string_view 剧情;
};
constexpr std::array<巡山, 5> k巡山表{{
    {"五龙山(41,24)", "【师门】日常巡逻"},
    {"终南山(40,24)", "【师门】巡视终南山"},
    {"凤凰山(50,30)", "【师门】巡视凤凰山"},
    {"乾元山(36,45)", "【师门】巡视乾元山"},
    {"骷髅山(43,48)", "【师门】巡视骷髅山"},
}};

// An entry round that is a patrol goes to the character's own mountain: its place, in
// the goal line and as the walk target, becomes the school's point. Another school
// number keeps the table's.
void 巡视本门(配置表& 记录, std::int32_t 门派) {
  const std::string 寻路 = 记录.text("寻路");
  if (门派 < 1 || 门派 > static_cast<std::int32_t>(k巡山表.size()) || 巡山剧情(寻路).empty()) return;
  const std::string_view 本门 = k巡山表[static_cast<std::size_t>(门派 - 1)].地点;
  std::string 窗口 = 记录.text("窗口");
  if (const std::size_t 在 = 窗口.find(寻路); 在 != std::string::npos) 窗口.replace(在, 寻路.size(), 本门);
  记录.set_text("窗口", 窗口);
  记录.set_text("寻路", 本门);
}

// A draw from 1 to n. Scripted draws in tests may fall outside; they are kept in range.
std::int32_t 抽(std::int32_t n) { return std::clamp(外部_取随机数(1, n), 1, n); }

std::string 介绍(std::int32_t 轮) {
  return "接受门派师尊交办的一些事情，完成后会获得嘉奖。当前为第#R" + std::to_string(轮) + "#n轮任务，今日还可领取#R" +
         std::to_string(k每日轮数 - 轮) + "#n次。";
}

// An entry record of the table, read from disk at each draw; empty when the file or the
// member is missing.
配置表 入世条目(std::int32_t 号) {
  std::string 文本;
  配置表 文件;
  if (!core::read_text_file(core::run_path("/data/任务/师门.json"), 文本) || !文件.parse(文本)) return {};
  return 文件.object(std::to_string(号));
}

void 置捐助(配置表& 记录) {
  记录.set_text("窗口", k捐助窗口);
  记录.set_text("奖励", k收集奖励);
  记录.set_int("对话", k乐善施);
  记录.set_text("按钮", k捐助按钮);
  记录.set_int("捐助", k捐助额[static_cast<std::size_t>(抽(6) - 1)]);
}

// The drug-store goods a round may ask for: keys 6 up to the table's member count that
// name an item.
std::vector<std::int32_t> 可收集商品(const 配置表& 药店) {
  std::vector<std::int32_t> 键;
  const auto 数 = static_cast<std::int32_t>(药店.size());
  for (std::int32_t k = k首个收集商品; k <= 数; ++k) {
    if (!药店.text("//" + std::to_string(k) + ".商品名").empty()) 键.push_back(k);
  }
  return 键;
}

std::vector<std::string> 可收集宠物(const 配置表& 野生) {
  std::vector<std::string> 名;
  for (std::string& n : 野生.member_names()) {
    if (!n.empty()) 名.push_back(std::move(n));
  }
  return 名;
}

// The collection keys of a round; the window is kept as 临时窗口 to take a mark back.
void 置收集(配置表& 记录, std::string_view 窗口, std::int32_t 店主, std::string_view 所需, std::int32_t 类型) {
  记录.set_text("窗口", 窗口);
  记录.set_text("奖励", k收集奖励);
  记录.set_text("临时窗口", 窗口);
  记录.set_int("对话", 店主);
  记录.set_int("临时对话", 店主);
  记录.set_text("所需物品", 所需);
  记录.set_int("所需类型", 类型);
}

// A collection round of the drawn sort; false when the tables offer nothing to collect.
bool 置随机收集(配置表& 记录) {
  if (抽(2) == 1) {
    const core::TableSnapshot 药店 = core::取数据表("药店配置");
    const std::vector<std::int32_t> 键 = 可收集商品(*药店);
    if (键.empty()) return false;
    const std::int32_t 位置 = 键[static_cast<std::size_t>(抽(static_cast<std::int32_t>(键.size())) - 1)];
    const std::string 名字 = 药店->text("//" + std::to_string(位置) + ".商品名");
    置收集(记录, "收集#P" + 名字 + "|天墉城(139,39)::杜卜思@P杜卜思|M=买卖#P", k杜卜思, 名字, k物品);
    记录.set_int("物品位置", 位置);
    return true;
  }
  const core::TableSnapshot 野生 = core::取数据表("野生配置");
  const std::vector<std::string> 名 = 可收集宠物(*野生);
  if (名.empty()) return false;
  const std::string& 名字 = 名[static_cast<std::size_t>(抽(static_cast<std::int32_t>(名.size())) - 1)];
  const std::int32_t 等级 = 野生->object(名字).integer("等级");
  置收集(记录, "收集#P" + 名字 + "(" + std::to_string(等级) + ")级|天墉城(83,46)::董老头@P董老头|M=我要购买野生宠物#P",
         k董老头, 名字, k宠物);
  return true;
}

// The round the character holds; empty without one.
任务记录 本轮(std::int32_t 角色ID) {
  任务类 任务;
  任务.打开(角色ID);
  return 任务.取任务(k任务名);
}

// Whether the character fights with the pet, has it assisting or rides it: such a pet
// never counts as collected. The fighting ghost pet does, and goes with its duty cleared.
bool 宠物占用(const 角色文档& 角色, std::int32_t 宠物ID) {
  return 出战或乘骑(角色, 宠物ID) || 角色.integer("掠阵") == 宠物ID;
}

// The pet a collection round takes: one created as the wild pet asked for (原名: its
// 名字 is its owner's to change, and any cheap pet renamed would do) that is not 占用.
bool 可交宠物(const 宠物仓库类& 仓库, std::int32_t 宠物ID, const 角色文档& 角色, std::string_view 所需) {
  return !宠物占用(角色, 宠物ID) && 仓库.取宠物(宠物ID).text("原名") == 所需;
}

// What the character holds that a collection may need: the names of its items in any
// slot, or the kinds (原名) of its pets that are not 占用.
std::set<std::string, std::less<>> 持有(std::int32_t 角色ID, const 角色文档& 角色, bool 宠物) {
  std::set<std::string, std::less<>> 名;
  if (宠物) {
    宠物仓库类 仓库;
    仓库.打开宠物(角色ID);
    std::vector<std::int32_t> ID;
    仓库.取所有ID(ID);
    for (std::int32_t id : ID) {
      if (!宠物占用(角色, id)) 名.insert(仓库.取宠物(id).text("原名"));
    }
    return 名;
  }
  背包类 背包;
  if (!背包.打开背包(角色ID)) return 名;
  const boost::json::value& 文档 = 背包.背包内容().root();
  if (!文档.is_object()) return 名;
  for (const auto& 格 : 文档.get_object()) 名.insert(基础文本(格.value(), "1"));
  return 名;
}

// The round is marked complete: its window leads to the sect master, who offers the
// hand-in option. Stored, saved and shown.
void 标记完成(net::ConnectionId 连接, 任务类& 任务, std::int32_t 门派) {
  任务记录 记录 = 任务.取任务(k任务名);
  const std::string 窗口 = 记录.text("窗口");
  std::int32_t NPC = 0;
  const std::string 链接 = 取角色门派位置(门派, NPC);
  记录.set_text("窗口", 窗口.substr(0, 窗口.find('|')) + 链接 + std::string(k完成标记));
  记录.set_int("对话", NPC);
  记录.set_text("按钮", k收集按钮);
  给任务(连接, 任务, 记录);
}

// The mark is taken back: the round leads to the shop again.
void 撤销完成(net::ConnectionId 连接, 任务类& 任务) {
  任务记录 记录 = 任务.取任务(k任务名);
  记录.set_text("窗口", 记录.text("临时窗口"));
  记录.set_int("对话", 记录.integer("临时对话"));
  记录.set_text("按钮", "");
  给任务(连接, 任务, 记录);
}

void 今日结束(net::ConnectionId 连接, 任务类& 任务) {
  文本提示(连接, k今日已完成);
  删除任务(连接, 任务, k任务名);
}

// A finished round is paid and followed only while the day's count allows and a round
// is held.
void 完成本轮(net::ConnectionId 连接, std::int32_t 角色ID) {
  任务类 任务;
  任务.打开(角色ID);
  if (取角色(角色ID).integer("师门任务") <= k每日轮数 && 任务.是否存在(k任务名)) 更新_师门任务(连接, 1);
}

}  // namespace

std::string 取角色门派位置(std::int32_t 门派, std::int32_t& NPC) {
  if (门派 < 1 || 门派 > static_cast<std::int32_t>(k师尊表.size())) return {};
  const 师尊& 师 = k师尊表[static_cast<std::size_t>(门派 - 1)];
  NPC = 师.NPC;
  return std::string(师.链接);
}

std::string_view 巡山剧情(std::string_view 地点) {
  const auto 巡 = std::ranges::find(k巡山表, 地点, &巡山::地点);
  return 巡 == k巡山表.end() ? std::string_view() : 巡->剧情;
}

bool 是入世师门任务(const 任务记录& 记录) { return !记录.has("所需类型") && !记录.has("捐助"); }

void 取随机师门任务(net::ConnectionId 连接, 任务类& 任务, std::int32_t 轮) {
  TRACE_ROUTINE("取随机师门任务");
  配置表 记录;
  std::string_view 种类 = k种类表[static_cast<std::size_t>(抽(static_cast<std::int32_t>(k种类表.size())) - 1)];
  if (种类 == "入世") {
    记录 = 入世条目(抽(k入世条目数));
    巡视本门(记录, 取角色(客户表().取ID(连接)).integer("门派"));
  } else if (种类 == "收集" && !置随机收集(记录)) {
    // Nothing to collect in the shop tables: the round asks for a donation instead.
    种类 = "捐助";
  }
  if (种类 == "捐助") 置捐助(记录);
  记录.set_text("介绍", 介绍(轮));
  记录.set_int("min", 轮);
  记录.set_int("max", k每日轮数);
  记录.set_text("名字", k任务名);

  // The round is stored before the holding check, so a thing already held marks this
  // round and not the one it replaces.
  任务.置任务(记录);
  if (!任务.保存()) return;
  发送缓冲 批;
  const std::string 所需 = 记录.text("所需物品");
  if (!所需.empty()) {
    const bool 宠物 = 记录.integer("所需类型") == k宠物;
    if (遍历背包所需(连接, 所需, 宠物)) {
      // The check showed the marked round; the walk follows its window to the master.
      任务类 已标记;
      已标记.打开(客户表().取ID(连接));
      取自动寻路(批, 已标记.取任务(k任务名).text("窗口"), k任务名);
    } else {
      if (宠物) {
        取自动寻npc(批, "董老头", "天墉城(83,46)", "我要购买野生宠物");
      } else {
        取自动寻npc(批, "杜卜思", "天墉城(139,39)", "买卖");
      }
      快速_任务包(批, 记录);
    }
  } else {
    快速_任务包(批, 记录);
    取自动寻路(批, 记录.text("窗口"), k任务名);
  }
  服务_Send_快速(连接, 批);
  // A round done at a place (the patrol) is noticed on arrival: its place becomes one of
  // the client's targets now, not only at the next entry into the game.
  if (const std::string 寻路 = 记录.text("寻路"); !寻路.empty()) 客户表().置寻路(连接, 文本到坐标(寻路));
}

void 更新_师门任务(net::ConnectionId 连接, std::int32_t 完成) {
  TRACE_ROUTINE("更新_师门任务");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  std::int32_t 轮 = 取角色(角色ID).integer("师门任务");
  if (完成 != 0) {
    if (轮 + 1 > k每日轮数) return 今日结束(连接, 任务);
    // A round left open across the daily reset counts as the first.
    if (轮 == 0) 轮 = 1;
    读给日常奖励(连接, *core::取数据表("日常怪物奖励"), "师门", 轮);
    // The reward's grants may have written the list (a task handed out at a level, a
    // collection mark): the next round goes into the list as it is now.
    任务.打开(角色ID);
  }
  if (轮 + 1 > k每日轮数) return 今日结束(连接, 任务);
  角色文档 文档 = 取角色(角色ID);
  ++轮;
  文档.set_int("师门任务", 轮);
  文档.set_int("师门活跃度", 轮);
  置角色(文档);
  取随机师门任务(连接, 任务, 轮);
}

bool 遍历背包所需(net::ConnectionId 连接, std::string_view 名字, bool 宠物) {
  TRACE_ROUTINE("遍历背包所需");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return false;
  // Every grant runs this: the held list is looked at in place, and copied only when a
  // task needs a thing.
  const character::DocumentRead 读 = 文档缓存().read_document(std::to_string(角色ID) + "任务");
  if (读.document == nullptr || !读.document->root().is_object()) return false;
  const boost::json::object& 列表 = 读.document->root().get_object();

  if (!名字.empty()) {
    // Only the round that asks for this very thing is marked; an entry or donation
    // round is never touched.
    const boost::json::value* 记录 = 列表.if_contains(k任务名);
    const 配置表 本轮 = 记录 != nullptr ? 配置表{*记录} : 配置表{};
    if (本轮.text("所需物品") != 名字 || 本轮.text("窗口").empty()) return false;
    const 角色文档 角色 = 取角色(角色ID);
    if (!持有(角色ID, 角色, 宠物).contains(名字)) return false;
    任务类 任务;
    任务.打开已读(角色ID, 读);
    标记完成(连接, 任务, 角色.integer("门派"));
    return true;
  }

  // The tasks that need a thing, in list order.
  std::vector<std::pair<std::string, std::string>> 需要;
  for (const auto& 成员 : 列表) {
    const boost::json::object* 记录 = 成员.value().if_object();
    const boost::json::value* 所需 = 记录 != nullptr ? 记录->if_contains("所需物品") : nullptr;
    if (所需 == nullptr) continue;
    std::string 名 = core::JsonTable::value_text(*所需);
    if (!名.empty()) 需要.emplace_back(std::string(成员.key()), std::move(名));
  }
  if (需要.empty()) return false;
  任务类 任务;
  任务.打开已读(角色ID, 读);
  const 角色文档 角色 = 取角色(角色ID);
  const auto 所持 = 持有(角色ID, 角色, 宠物);
  for (const auto& [任务名, 所需] : 需要) {
    if (所持.contains(所需)) {
      if (任务名 == k任务名) 标记完成(连接, 任务, 角色.integer("门派"));
      return true;
    }
    if (任务名 == k任务名) 撤销完成(连接, 任务);
  }
  return false;
}

void 师门提交收集(net::ConnectionId 连接) {
  TRACE_ROUTINE("师门提交收集");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 任务记录 记录 = 本轮(角色ID);
  const std::string 所需 = 记录.text("所需物品");
  if (所需.empty()) return;
  发送缓冲 批;
  switch (记录.integer("所需类型")) {
    case k物品: {
      背包类 背包;
      if (!背包.打开背包(角色ID) || !背包.名字删除物品(所需, 1, true, 批) || !背包.保存()) return;
      break;
    }
    case k宠物: {
      // In a fight no pet is handed in: the battle may bring it in by summons and fight on
      // with its copy.
      if (战斗中(连接)) return;
      const 角色文档 角色 = 取角色(角色ID);
      宠物仓库类 仓库;
      仓库.打开宠物(角色ID);
      std::vector<std::int32_t> ID;
      仓库.取所有ID(ID);
      const auto 交 = std::ranges::find_if(ID, [&](std::int32_t id) { return 可交宠物(仓库, id, 角色, 所需); });
      // Through the one way a pet leaves: its partner and the character's keys let go of it.
      if (交 == ID.end() || !宠物离开(连接, 角色ID, 仓库, *交, 批)) return;
      break;
    }
    default:
      return;
  }
  服务_Send_快速(连接, 批);
  完成本轮(连接, 角色ID);
}

void 乐善施捐助(net::ConnectionId 连接) {
  TRACE_ROUTINE("乐善施捐助");
  发送缓冲 批;
  取刷新打造(批, k捐助窗口类, k捐助窗口代码);
  服务_Send_快速(连接, 批);
}

void 读捐助金额(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("读捐助金额");
  const std::int32_t 金额 = 读取.读整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 任务记录 记录 = 本轮(角色ID);
  const std::int32_t 捐助 = 记录.integer("捐助");
  if (金额 > 捐助) {
    文本提示(连接, "少侠豪气冲天，但是给的太多了");
    return 乐善施捐助(连接);
  }
  if (金额 < 捐助) {
    文本提示(连接, "少侠的心意我心领了，不过还不够");
    return 乐善施捐助(连接);
  }
  // Only a donation round is finished by its amount: an amount of 0 would otherwise
  // finish any entry or collection round.
  if (!记录.has("捐助")) return;
  完成本轮(连接, 角色ID);
}
