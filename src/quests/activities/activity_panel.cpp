#include "quests/activities/activity_panel.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "character/bag_store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

// Values in hundredths of a point; 展示 is what the panel shows a unit, 计入 what the
// total counts (row 1 counts nothing, row 41 a hundredth of what it shows).
struct 活动行 {
  std::string_view 名字;
  std::string_view 键;
  std::int32_t 上限;
  double 展示;
  double 计入;
};

constexpr double k镖行 = 1000.0 / 3;

constexpr std::array<活动行, 44> k活动表{{
    {"【地府】引魂入殿", "引魂跃度", 1, 1000, 0},
    {"师门任务", "师门活跃度", 10, 200, 200},
    {"助人为乐", "助人为乐活跃度", 1, 1000, 1000},
    {"除暴任务", "除暴活跃度", 10, 200, 200},
    {"帮派任务", "帮派任务活跃度", 10, 100, 100},
    {"副本", "副本活跃度", 1, 1000, 1000},
    {"【修炼】修行", "修行活跃度", 30, 50, 50},
    {"【修炼】十绝阵", "十绝阵活跃度", 30, 50, 50},
    {"【月】九天真君", "九天真君活跃度", 9, 0, 0},
    {"【周】超级大BOSS", "超级BOSS活跃度", 2, 0, 0},
    {"竞技场", "竞技场活跃度", 5, 100, 100},
    {"帮派日常挑战", "帮派日常挑战活跃度", 1, 1000, 1000},
    {"刷道", "刷道活跃度", 50, 100, 100},
    {"【周】武学历练", "武学历练活跃度", 30, 0, 0},
    {"通天塔", "通天塔活跃度", 1, 2000, 2000},
    {"斗宠大会", "斗宠大会活跃度", 5, 200, 200},
    {"【周】八仙梦境", "【周】八仙梦境", 9, 0, 0},
    {"修法任务", "修法任务活跃度", 1, 1000, 1000},
    {"镖行万里", "镖行万里活跃度", 3, k镖行, k镖行},
    {"悬赏任务", "悬赏任务活跃度", 1, 1000, 1000},
    {"海盗入侵", "海盗入侵活跃度", 5, 200, 200},
    {"试道大会", "试道大会活跃度", 1, 0, 0},
    {"【地府】大乱斗", "大乱斗活跃度", 1, 0, 0},
    {"【居所】材料收集", "材料收集活跃度", 1, 0, 0},
    {"宠物探索小队", "宠物探索活跃度", 2, 0, 0},
    {"【周】地狱深渊", "地狱深渊活跃度", 1, 0, 0},
    {"名人膜拜", "名人膜拜活跃度", 3, 0, 0},
    {"【周】探案任务", "探案任务活跃度", 1, 0, 0},
    {"强帮之道", "强帮之道活跃度", 10, 0, 0},
    {"36天罡星", "天罡星活跃度", 5, 100, 100},
    {"72地煞星", "地煞星活跃度", 5, 100, 100},
    {"文曲星", "文曲星活跃度", 3, 100, 100},
    {"上古妖王", "上古妖王活跃度", 5, 100, 100},
    {"同甘共苦", "同甘共苦活跃度", 1, 500, 500},
    {"夫妻任务", "夫妻任务活跃度", 1, 500, 500},
    {"挑战掌门", "挑战掌门活跃度", 1, 100, 100},
    {"证道殿", "证道殿活跃度", 1, 100, 100},
    {"英雄会", "英雄会活跃度", 1, 100, 100},
    {"地图守护神", "地图守护神活跃度", 1, 100, 100},
    {"擂台争霸", "擂台争霸活跃度", 10, 100, 100},
    {"法宝任务", "法宝任务活跃度", 1, 1000, 10},
    {"铲除妖王", "铲除妖王活跃度", 1, 1000, 1000},
    {"【周】灵宠幻境", "灵宠幻境活跃度", 5, 0, 0},
    {"【周】世界BOSS", "世界BOSS活跃度", 3, 0, 0},
}};

struct 奖励档 {
  std::int32_t 门槛;
  std::int32_t 标记;
  std::string_view 领取文本;
  std::string_view 物品;  // empty: one good drawn from the mall
};

constexpr std::array<奖励档, 5> k奖励档{{
    {2000, 20, "20", "血池"},
    {4000, 40, "40", "灵池"},
    {6000, 60, "60", "超级仙风散"},
    {8000, 80, "80", ""},
    {10000, 100, "100", ""},
}};

// The day's draw of the activity lottery, earned at the top tier.
constexpr std::int32_t k抽奖门槛 = 10000;

std::int32_t 封顶计数(const 角色文档& 文档, const 活动行& 行) { return std::min(文档.integer(行.键), 行.上限); }

// The stored states, five "0" when none (or too few) are stored.
std::vector<std::string> 奖励状态(const 角色文档& 文档) {
  const std::string 文本 = 文档.text("活跃奖励");
  std::vector<std::string> 状态(k奖励档.size(), "0");
  if (文本.empty()) return 状态;
  const std::vector<std::string_view> 段 = core::split(文本, '|');
  if (段.size() < k奖励档.size()) return 状态;
  for (std::size_t i = 0; i < 状态.size(); ++i) 状态[i] = std::string(段[i]);
  return 状态;
}

std::string 连接状态(const std::vector<std::string>& 状态) {
  std::string 文本;
  for (std::size_t i = 0; i < k奖励档.size(); ++i) 文本 += (i == 0 ? "" : "|") + 状态[i];
  return 文本;
}

// The tier's item into the bag, the mall's drawn after a free slot was found. An item
// the bag does not take leaves the tier unclaimed.
bool 发放奖励(net::ConnectionId 连接, std::int32_t 角色ID, const 奖励档& 档) {
  if (!档.物品.empty()) return 可获得道具(连接, 档.物品, 1) && 获得道具(连接, 档.物品, 1);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return false;
  if (背包.取背包空位() == 0) {
    文本提示(连接, "背包不足");
    return false;
  }
  const core::TableSnapshot 商城 = core::取数据表("商城配置");
  const std::vector<std::string> 商品 = 商城->member_names();
  if (商品.empty()) return false;
  const std::string& 抽中 = 商品[static_cast<std::size_t>(外部_取随机数(1, static_cast<std::int32_t>(商品.size())) - 1)];
  return 获得道具(连接, 商城->text("//" + 抽中 + ".名字"), 1);
}

}  // namespace

std::int32_t 活跃总值(const 角色文档& 文档) {
  double 总 = 0;
  for (const 活动行& 行 : k活动表) 总 += 封顶计数(文档, 行) * 行.计入;
  return static_cast<std::int32_t>(总);
}

std::string 活跃封包(发送缓冲& 批, const 角色文档& 文档) {
  封包写入类 写入;
  写入.写十六进制("90 13");
  写入.写短整数(static_cast<std::int32_t>(k活动表.size()), true);
  for (const 活动行& 行 : k活动表) {
    const std::int32_t 数 = 封顶计数(文档, 行);
    写入.写文本(行.名字);
    写入.写短整数(数, true);
    写入.写短整数(static_cast<std::int32_t>(数 * 行.展示), true);
    写入.写字节(0);
  }
  写入.写短整数(static_cast<std::int32_t>(k奖励档.size()), true);
  const std::int32_t 总 = 活跃总值(文档);
  std::vector<std::string> 状态 = 奖励状态(文档);
  for (std::size_t i = 0; i < k奖励档.size(); ++i) {
    if (总 >= k奖励档[i].门槛 && 状态[i] == "0") 状态[i] = "2";
    写入.写短整数(k奖励档[i].标记, true);
    写入.写字节(core::text_to_int32(状态[i]));
  }
  写入.追加封包到(批);
  return 连接状态(状态);
}

void 简单_活动查询(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("简单_活动查询");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  发送缓冲 批;
  文档.set_text("活跃奖励", 活跃封包(批, 文档));
  服务_Send_快速(连接, 批);
  // The refusal of the lottery promises a draw at 100 points: the panel that shows them
  // grants it, once a day (the daily reset clears it).
  if (活跃总值(文档) >= k抽奖门槛 && 文档.integer("活跃抽奖") == 0) 文档.set_int("活跃抽奖", 1);
  置角色(文档);
}

void 简单_活动奖励(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("简单_活动奖励");
  const std::string 领取 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  // The pieces point into this text: it has to outlive them.
  const std::string 奖励文本 = 文档.text("活跃奖励");
  const std::vector<std::string_view> 段 = core::split(奖励文本, '|');
  if (段.size() < k奖励档.size()) return;
  std::vector<std::string> 状态;
  for (std::size_t i = 0; i < k奖励档.size(); ++i) 状态.emplace_back(段[i]);
  for (std::size_t i = 0; i < k奖励档.size(); ++i) {
    if (领取 != k奖励档[i].领取文本 || 状态[i] != "2") continue;
    if (发放奖励(连接, 角色ID, k奖励档[i])) 状态[i] = "1";
    break;
  }
  // Read again: the grant may have written the document.
  文档 = 取角色(角色ID);
  文档.set_text("活跃奖励", 连接状态(状态));
  置角色(文档);
  简单_活动查询(连接, 读取);
}
