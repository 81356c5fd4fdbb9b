#include "quests/magic_treasure.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "battle/pve_entry.h"
#include "battle/round_timer.h"
#include "character/bag_store.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/bag_units.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "world/dialog_packets.h"

namespace {

constexpr std::string_view k法宝任务 = "【法宝任务】";
constexpr std::string_view k法宝奖励 = "#I法宝|随机法宝#I";
constexpr std::string_view k本日已完成 = "您本日的法宝任务已经完成，等待明天更新任务再来吧";
constexpr std::string_view k无装备 = "道友没有装备可以提交了!";
constexpr std::string_view k无首饰 = "道友没有首饰可以提交了!";
constexpr std::string_view k等级不符 = "#Y提交的等级不是我需要的";
constexpr std::string_view k已提交窗口 = "#R 【已提交首饰】2/";
constexpr std::string_view k终战类型 = "【法宝任务】-仙魄";

constexpr std::int32_t k首饰步 = 2;
constexpr std::int32_t k首饰件数 = 2;
constexpr std::int32_t k首饰最低等级 = 70;
constexpr std::int32_t k背包首格 = 41;
constexpr std::int32_t k背包末格 = 165;
constexpr std::int32_t k注灵秒 = 3;
constexpr std::int32_t k注灵毫秒 = k注灵秒 * 1000;

struct 法宝步 {
  std::int32_t 对话;
  std::string_view 按钮;
  std::string_view 介绍;
  std::string_view 窗口;
};

// Steps 1 to 8. The options of steps 2, 3 and 8 carry a hyphen that their walk-to links
// lack: the client sends back what the link names, the NPC's dialog offers the option.
constexpr std::array<法宝步, k法宝末步> k法宝步{{
    {16415, "【法宝任务】求取法宝",
     "前往#R【龙宫大殿】#n的龙王求取法宝#Y#P龙王|龙宫大殿(13,7)|M=【法宝任务】求取法宝|$0#P#n",
     "前往【龙宫大殿】的#P龙王|龙宫大殿(13,7)|M=【法宝任务】求取法宝#P求取法宝"},
    {15977, "【法宝任务】-宝物化形",
     "前往#R【蓬莱岛】#n提交#R≥#Y70级的首饰#n请求多宝道人帮助法宝化形#Y#P多宝道人|蓬莱岛(61,9)|M=【法宝任务】宝物化形|$"
     "0#P#n",
     "找#P多宝道人|蓬莱岛(61,9)|M=【法宝任务】宝物化形#P提交#R≥#Y70级的首饰#n帮忙宝物化形"},
    {15975, "【法宝任务】-注灵之法",
     "前往#R【百花谷七】#n询问小花仙法宝注灵#Y#P小花仙|百花谷七(14,24)|M=【法宝任务】注灵之法|$0#P#n",
     "前往【百花谷七】的#P小花仙|百花谷七(14,24)|M=【法宝任务】注灵之法#P询问注灵之法"},
    {14809, "【法宝任务】-玄武注灵", "前往#R【卧龙坡】#n请求玄武注灵#Y#P玄武|卧龙坡(14,20)|M=【法宝任务】-玄武注灵|$0#P#n",
     "前往【卧龙坡】的#P玄武|卧龙坡(14,20)|M=【法宝任务】-玄武注灵#P请求注灵"},
    {16022, "【法宝任务】-白虎注灵", "前往#R【十里坡】#n请求白虎注灵#Y#P白虎|十里坡(43,57)|M=【法宝任务】-白虎注灵|$0#P#n",
     "前往【十里坡】的#P白虎|十里坡(43,57)|M=【法宝任务】-白虎注灵#P请求注灵"},
    {15836, "【法宝任务】-青龙注灵", "前往#R【五龙山】#n请求青龙注灵#Y#P青龙|五龙山(30,28)|M=【法宝任务】-青龙注灵|$0#P#n",
     "前往【五龙山】的#P青龙|五龙山(30,28)|M=【法宝任务】-青龙注灵#P请求注灵"},
    {16363, "【法宝任务】-朱雀注灵", "前往#R【风月谷】#n请求朱雀注灵#Y#P朱雀|风月谷(51,32)|M=【法宝任务】-朱雀注灵|$0#P#n",
     "前往【风月谷】的#P朱雀|风月谷(51,32)|M=【法宝任务】-朱雀注灵#P请求注灵"},
    {16415, "【法宝任务】-助人灵气",
     "前往#R【龙宫大殿】#n的龙王助人灵气#Y#P龙王|龙宫大殿(13,7)|M=【法宝任务】助人灵气|$0#P#n",
     "前往【龙宫大殿】的#P龙王|龙宫大殿(13,7)|M=【法宝任务】助人灵气#P助人灵气"},
}};

// The record keeps no step number: each step's option is its own, so the option tells
// the step. A record whose option is none of them stands at no step (-1).
std::int32_t 记录的步(const 任务类& 任务) {
  if (!任务.是否存在(k法宝任务)) return 0;
  const std::string 按钮 = 任务.取任务(k法宝任务).text("按钮");
  for (std::size_t i = 0; i < k法宝步.size(); ++i) {
    if (k法宝步[i].按钮 == 按钮) return static_cast<std::int32_t>(i) + 1;
  }
  return -1;
}

bool 本日已完成(std::int32_t 角色ID) { return 看角色(角色ID)->integer("法宝任务活跃度") == 1; }

bool 是首饰(std::int32_t 种类) { return 种类 == 4 || 种类 == 5 || 种类 == 6; }

bool 在背包格(std::int32_t 格) { return 格 >= k背包首格 && 格 <= k背包末格; }

core::计时键 注灵计时键(std::int32_t 角色ID) { return {core::计时类别::法宝注灵, 角色ID}; }

// The slot of the first item of the bag document whose unique id is 唯一ID; 0 for none.
std::int32_t 唯一ID取格(const 背包类& 背包, std::int32_t 唯一ID) {
  for (const auto& 成员 : 背包.背包内容().root().get_object()) {
    if (基础整数(成员.value(), "306") == 唯一ID) return core::text_to_int32(成员.key());
  }
  return 0;
}

}  // namespace

std::int32_t 法宝任务步(net::ConnectionId 连接) {
  任务类 任务;
  任务.打开(客户表().取ID(连接));
  return 记录的步(任务);
}

void 法宝_更新领取任务(net::ConnectionId 连接, std::int32_t 步) {
  TRACE_ROUTINE("法宝_更新领取任务");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  if (本日已完成(角色ID)) {
    文本提示(连接, k本日已完成);
    return;
  }
  if (步 < 1 || 步 > k法宝末步) return;
  任务类 任务;
  任务.打开(角色ID);
  if (记录的步(任务) != 步 - 1) return;
  const 法宝步& 行 = k法宝步[static_cast<std::size_t>(步 - 1)];
  任务记录 记录;
  记录.set_text("名字", k法宝任务);
  记录.set_text("介绍", 行.介绍);
  记录.set_text("窗口", 行.窗口);
  记录.set_text("奖励", k法宝奖励);
  记录.set_int("对话", 行.对话);
  记录.set_text("按钮", 行.按钮);
  给任务(连接, 任务, 记录);
}

void 提交首饰封包(net::ConnectionId 连接) {
  TRACE_ROUTINE("提交首饰封包");
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return;
  const auto& 物品们 = 背包.背包内容().root().get_object();
  if (物品们.empty()) {
    文本提示(连接, k无装备);
    return;
  }
  std::vector<std::int32_t> 唯一IDs;
  for (const auto& 成员 : 物品们) {
    if (在背包格(core::text_to_int32(成员.key())) && 是首饰(基础整数(成员.value(), "202"))) {
      唯一IDs.push_back(基础整数(成员.value(), "306"));
    }
  }
  if (唯一IDs.empty()) {
    文本提示(连接, k无首饰);
    return;
  }
  封包写入类 写入;
  写入.写十六进制("A0 25");
  写入.写文本("首饰提交");
  写入.写短整数(static_cast<std::int32_t>(唯一IDs.size()), true);
  for (std::int32_t 唯一ID : 唯一IDs) 写入.写整数(唯一ID, true);
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

void 读删首饰(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("读删首饰");
  const std::int32_t 唯一ID = core::text_to_int32(读取.读文本());
  if (读取.取剩余长度() < 0) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  if (记录的步(任务) != k首饰步) return;
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  const std::int32_t 格 = 唯一ID取格(背包, 唯一ID);
  // An id of no item reads as a piece of level 0.
  if (格 == 0) {
    文本提示(连接, k等级不符);
    return;
  }
  物品文档 物品 = 背包.取物品(格);
  // Only what the list offered: jewellery the player carries, not what it wears.
  if (!在背包格(格) || !是首饰(物品.integer("//0.202"))) return;
  if (物品.integer("//0.205") < k首饰最低等级) {
    文本提示(连接, k等级不符);
    return;
  }
  if (!可扣除件数(物品, 1)) return;
  发送缓冲 批;
  扣除件数(背包, 格, 物品, 1, 批);
  // The piece is gone for good before it counts.
  if (!背包.保存()) return;
  任务记录 记录 = 任务.取任务(k法宝任务);
  const std::int32_t 已交 = 记录.integer("提交") + 1;
  记录.set_int("提交", 已交);
  记录.set_text("窗口", std::string(k已提交窗口) + std::to_string(已交));
  存入任务(任务, 记录, 批);
  服务_Send_快速(连接, 批);
  if (已交 >= k首饰件数) 法宝_更新领取任务(连接, 3);
}

void 法宝注灵封包(net::ConnectionId 连接) {
  TRACE_ROUTINE("法宝注灵封包");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 本日已完成(角色ID) || 法宝任务步(连接) != k法宝末步) return;
  const core::计时键 键 = 注灵计时键(角色ID);
  if (有战斗计时(键)) return;
  // The pool repeats its timers: the end removes it, so it fires once.
  const bool 已计时 = 加入战斗计时(
      k注灵毫秒, 键, [角色ID](std::int32_t 参数) { 注灵完成战斗(static_cast<net::ConnectionId>(参数), 角色ID); },
      static_cast<std::int32_t>(连接));
  // No bar without the timer that ends it.
  if (已计时) 服务_Send(连接, 组进度条包(k注灵秒, 1, "注灵中…"));
}

void 注灵完成战斗(net::ConnectionId 连接, std::int32_t 角色ID) {
  TRACE_ROUTINE("注灵完成战斗");
  删除计时(注灵计时键(角色ID));
  // The session may have gone, or play another character by now.
  if (角色ID == 0 || 客户表().取ID(连接) != 角色ID || 法宝任务步(连接) != k法宝末步) return;
  进入战斗PVE(连接, k终战类型, 0, 0);
}
