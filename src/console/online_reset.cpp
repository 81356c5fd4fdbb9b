#include "console/online_reset.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/config_editor.h"
#include "console/windows.h"
#include "core/executor.h"
#include "core/trace.h"
#include "items/souls/soul_slots.h"
#include "session/client_table.h"

namespace console {
namespace {

constexpr std::array<std::string_view, 100> k清零字段{
    "帮派任务", "修法任务", "超级", "英雄会", "悬赏任务", "挑战掌门", "挑战官府",
    "刷道积分", "刷道积分1", "刷道积分2", "刷道积分3", "刷道积分4", "刷道积分5",
    "刷道积分6", "刷道积分7", "刷道积分8", "刷道积分9", "刷道积分10", "会员福利",
    "活跃抽奖", "阎罗是否签到", "八仙通关", "师门任务", "证道殿", "副本", "修行任务",
    "除暴任务", "助人为乐", "通天塔", "帮派挑战", "帮派日常", "统计经验", "统计道天",
    "统计道点", "统计潜能", "统计阵亡", "统计道次", "统计耗双", "统计耗宠双",
    "统计耗急急", "统计耗鸿蒙", "离线购买次数", "九天真君挑战次数", "冥炎",
    "七杀阵次数", "八仙次数", "上古次数", "万年次数", "天地星次数", "海盗次数",
    "超级BOSS次数", "魔化BOSS次数", "师门活跃度", "助人为乐活跃度", "除暴活跃度",
    "帮派任务活跃度", "副本活跃度", "修行活跃度", "十绝阵活跃度", "九天真君活跃度",
    "超级BOSS活跃度", "竞技场活跃度", "帮派日常挑战活跃度", "刷道活跃度",
    "武学历练活跃度", "通天塔活跃度", "斗宠大会活跃度", "八仙梦境活跃度",
    "修法任务活跃度", "镖行万里活跃度", "悬赏任务活跃度", "海盗入侵活跃度",
    "试道大会活跃度", "大乱斗活跃度", "材料收集活跃度", "宠物探索活跃度",
    "地狱深渊活跃度", "名人膜拜活跃度", "探案任务活跃度", "强帮之道活跃度", "地星",
    "天星", "天罡星活跃度", "地煞星活跃度", "文曲星活跃度", "上古万年",
    "上古妖王活跃度", "同甘共苦活跃度", "夫妻任务活跃度", "挑战掌门活跃度",
    "证道殿活跃度", "英雄会活跃度", "地图守护神活跃度", "擂台争霸活跃度",
    "法宝任务活跃度", "百年BOSS", "铲除妖王活跃度", "灵宠幻境活跃度", "世界BOSS活跃度",
    "十绝阵"};

// Set by both windows to a value other than 0.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 4> k重置值{{
    {"战神挑战", 5}, {"今日签到", 1}, {"每日exp心得数", 4}, {"每日tao心得数", 4}}};

constexpr std::array<std::string_view, 10> kDIY字段{"diy1", "diy2", "diy3", "diy4", "diy5",
                                                   "diy6", "diy7", "diy8", "diy9", "diy10"};

// As the online sweep (net/online_check.cpp): the packets that arrive during the reset
// wait for one chunk at most.
constexpr std::size_t k重置每批人数 = 64;

struct 重置进度 {
  重置方 方;
  std::vector<net::ConnectionId> 连接;
  std::size_t 下一位 = 0;
  std::function<void()> 完成;
};

// The fields of the reset, written whether the document has them or not.
void 重置一人(角色文档& 文档, 重置方 方) {
  重置今日引魂(文档);
  for (const auto& [字段, 值] : k重置值) 文档.set_int(字段, 值);
  for (std::string_view 字段 : k清零字段) 文档.set_int(字段, 0);
  if (方 == 重置方::启动窗口) {
    文档.set_int("竞技场剩余次数", 5);
    文档.set_int("镇魔次数", 0);
  } else {
    for (std::string_view 字段 : kDIY字段) 文档.set_int(字段, 0);
  }
}

// One chunk: each document is read, reset and written back within this task, so no
// packet handler's change falls between the read and the write.
void 重置一段(const std::shared_ptr<重置进度>& 进度) {
  const std::size_t 起 = 进度->下一位;
  const std::size_t 止 = std::min(起 + k重置每批人数, 进度->连接.size());
  std::vector<std::int32_t> ID;
  for (std::size_t i = 起; i < 止; ++i) {
    // The session says which character it plays now; one that plays none is skipped.
    const std::int32_t 角色ID = 客户表().取ID(进度->连接[i]);
    if (角色ID >= 1) ID.push_back(角色ID);
  }
  for (角色文档& 文档 : 取多个角色(ID)) {
    // A document that could not be read has no ID: 置角色 would store nothing anyway.
    if (文档.integer("ID") < 1) continue;
    重置一人(文档, 进度->方);
    置角色(文档);
  }
  进度->下一位 = 止;
  if (止 < 进度->连接.size() && core::post_logic([进度] { 重置一段(进度); })) return;
  if (进度->完成) 进度->完成();
}

}  // namespace

void 重置在线角色(重置方 方, std::function<void()> done) {
  auto 进度 = std::make_shared<重置进度>();
  进度->方 = 方;
  进度->完成 = std::move(done);
  for (const auto& [角色ID, 连接] : 客户表().取ID表()) {
    if (连接 >= 1) 进度->连接.push_back(连接);
  }
  if (进度->连接.empty()) {
    if (进度->完成) 进度->完成();
    return;
  }
  重置一段(进度);
}

}  // namespace console

// The reply of the click waits for the last chunk.
void 启动窗口::_超级按钮12_被单击() {
  TRACE_ROUTINE("_超级按钮12_被单击");
  console::重置在线角色(console::重置方::启动窗口, console::keep_reply_until([] {}));
}

void json配置窗口::_超级按钮12_被单击() {
  TRACE_ROUTINE("_超级按钮12_被单击");
  console::重置在线角色(console::重置方::配置窗口, console::keep_reply_until([] {}));
}
