#include "battle/pve_entry.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/formations.h"
#include "battle/lineups/own_side.h"
#include "battle/start_packets.h"
#include "battle/start_side_actions.h"
#include "core/executor.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/hex_bytes.h"
#include "net/tips.h"
#include "social/teams/team_lists.h"
#include "world/option_routes.h"

namespace {

// The 【八仙】 and 【副本】 families: the first name the kind contains picks the builder,
// whose stage is the text after the last "name-".
constexpr std::array<std::string_view, 9> k八仙{"吕洞宾", "韩湘子", "张果老", "何仙姑", "曹国舅",
                                              "汉钟离", "蓝采和", "铁拐李", "八仙过海"};
constexpr std::array<std::string_view, 4> k副本{"黑风洞", "兰若寺", "烈火涧", "飘渺仙府"};

template <std::size_t N>
std::optional<PVE分派> 按名分派(std::string_view 类型, const std::array<std::string_view, N>& 名表, const PVE实参& a) {
  for (const std::string_view 名 : 名表) {
    if (类型.find(名) == std::string_view::npos) continue;
    const std::string 关卡 = 文本_取右边(类型, std::string(名) + "-");
    return PVE分派{1, {"生成阵容_" + std::string(名), {a.等级, a.值, 关卡}}};
  }
  return std::nullopt;
}

// The battle's index, found through a player of the side.
std::int32_t 战斗索引(const 阵容列表& 己方) {
  for (const 阵容成员记录& 成员 : 己方) {
    if (成员.类别 == k类别玩家 && 成员.连接ID != 0) return 战斗表().取索引(成员.连接ID);
  }
  return 0;
}

// 杀戮魔皇's mark was drawn into the local enemy side after the registration; the
// registered fighters take it too.
void 登记杀戮(std::int32_t 索引, const 阵容列表& 敌方) {
  if (索引 == 0) return;
  战斗记录 记录;
  战斗表().取出成员组(索引, 记录);
  阵容列表& 登记 = 记录.阵营2;
  for (std::size_t i = 0; i < 登记.size() && i < 敌方.size(); ++i) 登记[i].状态.杀戮 = 敌方[i].状态.杀戮;
  战斗表().取出成员组(索引, 记录);
}

}  // namespace

std::optional<PVE分派> 分派PVE(std::string_view 类型, const PVE实参& a) {
  // Beginnings and ends are compared as the client's GBK bytes.
  const std::string 字节 = core::utf8_to_gbk(类型);
  auto 等于 = [&](std::string_view t) { return 类型 == t; };
  auto 开头 = [&](std::string_view t) { return std::string_view(字节).starts_with(core::utf8_to_gbk(t)); };
  auto 结尾 = [&](std::string_view t) { return std::string_view(字节).ends_with(core::utf8_to_gbk(t)); };
  auto 包含 = [&](std::string_view t) { return 类型.find(t) != std::string_view::npos; };
  auto 行 = [](std::int32_t 守护, std::string 生成, std::vector<敌方实参> 实参) {
    return PVE分派{守护, {std::move(生成), std::move(实参)}};
  };
  const std::int32_t L = a.等级;
  const std::int32_t V = a.值;
  const std::int32_t N = a.数;
  const auto C = static_cast<std::int32_t>(a.连接);
  const std::string K(类型);

  if (等于("【抓鬼】为民除害")) return 行(0, "生成阵容_抓鬼", {L, V});
  if (开头("十绝阵")) return 行(0, "生成阵容_十绝阵", {L, GBK尾部(类型, 8)});
  if (等于("竞技场48") || 等于("竞技场49")) return 行(1, "生成阵容_竞技场", {L, a.第四});
  if (等于("假人PK比试")) return 行(0, "生成阵容_假人PK比试", {L, a.第四, C});
  if (等于("年兽_经验")) return 行(0, "生成阵容_经验年兽", {L, 0});
  if (等于("年兽_道行")) return 行(0, "生成阵容_道行年兽", {L, 0});
  if (等于("引魂恶鬼")) return 行(0, "生成阵容_引魂恶鬼", {L, V});
  if (等于("【地府】深入考验")) return 行(0, "生成阵容_深入地府", {L, V});
  if (等于("【地府】探寻地府")) return 行(0, "生成阵容_探寻地府", {L, V});
  if (包含("战妖塔")) return 行(0, "生成阵容_妖塔", {L, K});
  if (等于("挑战守护神")) return 行(0, "生成阵容_守护神", {L, V, C});
  if (等于("挑战财神")) return 行(1, "生成阵容_财神", {L});
  if (等于("帮派挑战")) return 行(1, "生成阵容_帮派挑战", {L});
  if (包含("【野生BOSS】")) return 行(1, "生成_BOSS", {V, 文本_取右边(类型, "【野生BOSS】")});
  if (等于("七杀剑阵")) return 行(0, "生成阵容_七杀剑阵", {L});
  if (等于("七杀星君")) return 行(0, "生成阵容_七杀星君", {L});
  if (等于("十二星神")) return 行(0, "生成阵容_十二星神", {139, a.第四});
  if (等于("元魔")) return 行(0, "生成阵容_元魔", {L, V});
  if (等于("新手战斗")) {
    PVE分派 新手 = 行(1, "生成阵容_新手战斗", {});
    新手.新手 = true;
    return 新手;
  }
  if (等于("教训强盗") || 等于("寻找玉佩") || 等于("主线打劫")) return 行(1, "生成阵容_主线强盗", {});
  if (等于("助人为乐")) return 行(1, "生成阵容_助人为乐", {L});
  if (等于("比试过招")) return 行(1, "生成阵容_比试过招", {L});
  if (等于("扫除妖魔A")) return 行(1, "生成阵容_扫除妖魔", {L, std::string("A")});
  if (等于("扫除妖魔B")) return 行(1, "生成阵容_扫除妖魔", {L, std::string("B")});
  if (等于("海盗")) return 行(0, "生成阵容_海盗", {L, V});
  if (等于("战神")) return 行(1, "生成阵容_战神", {L});
  for (std::int32_t n = 1; n <= 10; ++n) {
    if (等于("diy" + std::to_string(n))) return 行(1, "生成阵容_diy", {L, n});
  }
  if (结尾("天君")) return 行(0, "生成阵容_九天君", {L, K});
  if (包含("【超级】")) return 行(0, "生成阵容_四大BOSS", {文本_取右边(类型, "【超级】"), V, L});
  if (包含("【天地】")) return 行(0, "生成阵容_天星地星", {V});
  if (包含("【上古万年】")) return 行(0, "生成阵容_上古万年", {V});
  if (等于("【除暴】为民除害")) return 行(1, "生成阵容_日常除暴", {L, V, N});
  if (包含("【修行】")) return 行(1, "生成阵容_日常修行", {L, core::text_to_int32(文本_取右边(类型, "【修行】"))});
  if (包含("【悬赏】")) return 行(0, "生成阵容_悬赏", {L, V});
  if (包含("【刷道】")) return 行(1, "生成阵容_刷道", {L, V, 文本_取右边(类型, "【刷道】"), N, C});
  if (包含("【刷道1】")) return 行(1, "生成阵容_刷道1", {L, V, std::string("二阶飞仙"), N, C});
  if (包含("【八仙】")) return 按名分派(类型, k八仙, a);
  if (包含("【副本】")) return 按名分派(类型, k副本, a);
  if (包含("元婴")) return 行(1, "生成阵容_元婴", {L, K});
  if (开头("挑战地劫") || 等于("开启地劫")) return 行(1, "生成阵容_地劫", {0, K});
  if (包含("【法宝任务】")) return 行(1, "注灵_怪物", {L, V, 文本_取右边(类型, "【法宝任务】-")});
  return std::nullopt;
}

bool 队伍在战斗(const 队伍记录& 队伍) {
  for (const 队员记录& 员 : 队伍.队员) {
    if (员.连接 == 0) continue;
    if (战斗中(员.连接)) return true;
  }
  return false;
}

void 留下同图队员(队伍记录& 队伍, std::int32_t 地图) {
  std::erase_if(队伍.队员, [&](const 队员记录& 员) { return 员.连接 != 0 && 客户表().取坐标(员.连接).地图 != 地图; });
}

bool 开始队伍战斗(const 队伍记录& 队伍, 阵容列表& 己方, 阵容列表& 敌方, std::string_view 类型, std::int32_t 值,
              const 发送缓冲& 前缀) {
  if (队伍.队员.empty()) return false;
  发送缓冲 缓冲;
  缓冲.追加(前缀.取内容());
  快速_开战(缓冲, 己方, 敌方);
  // A team fights its own formation: compared with itself, it never overcomes.
  std::int32_t 元素 = 0;
  std::int32_t 克制1 = 0;
  std::int32_t 克制2 = 0;
  const bool 有阵法 = 阵法克制(队伍.队员, 队伍.队员, 元素, 元素, 克制1, 克制2);
  阵法加成(队伍.队员, 己方, 有阵法, 元素, 克制1);
  if (!战斗表().加入战斗(己方, 敌方, 队伍.队员.front().连接, 0, 类型, 值)) return false;
  执行开战提交();
  群发_队伍(队伍, 缓冲);
  宠物是否参战(己方);
  宠物是否参战(敌方);
  if (文本_取右边(类型, "【超级】") == "杀戮魔皇") {
    杀戮魔皇对话(队伍.队员.front().连接, 敌方, 己方);
    登记杀戮(战斗索引(己方), 敌方);
  }
  置队伍战斗状态(队伍.队员, 己方, 有阵法, 元素, 克制1);
  阵法特效(队伍.队员, 元素, 元素, 有阵法, 克制1);
  return true;
}

namespace {

// The start of 进入战斗PVE. A builder of stored characters has its rows read on a worker
// first (预读 nullptr until then); the start then runs again from the top as a logic task
// with the rows, so every check holds for the moment the battle begins. What the caller
// left for a registered battle travels with the rows.
bool 开始PVE(net::ConnectionId 连接, std::string_view 类型, std::int32_t 值, std::int32_t 第四, const 参战条件& 条件,
           const std::vector<敌方实参>* 预读) {
  // What the caller and the builders left for a registered battle runs at its
  // registration; whatever is left when the start ends goes with it.
  struct 提交守卫 {
    ~提交守卫() { 丢弃开战提交(); }
  } 守卫;
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
  if (状态.在战斗 != 0) return false;
  // The player left while the rows were read.
  if (预读 != nullptr && 角色ID == 0) return false;
  std::int32_t 队伍索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 队伍索引, 队伍, false);
  if (队伍索引 == 0) 队伍.队员 = {队员记录{连接, 角色ID, 1, 0, 0}};
  // A member away from its team fights nothing from here: the list is those who follow the
  // leader, without it, and it would send them into a fight where they stand while it
  // stands aside (a world monster's lock then held by no battle it is in).
  if (std::ranges::none_of(队伍.队员, [&](const 队员记录& 员) { return 员.连接 == 连接; })) return false;
  留下同图队员(队伍, 坐标.地图);
  if (条件) std::erase_if(队伍.队员, [&](const 队员记录& 员) { return 员.连接 != 0 && !条件(员); });
  // A member fighting elsewhere would be mapped to two battles.
  if (队伍在战斗(队伍)) return false;

  PVE实参 实参{.值 = 值, .连接 = 连接, .第四 = 第四};
  std::optional<PVE分派> 分派 = 分派PVE(类型, 实参);
  if (!分派) return false;
  if (分派->新手 && 状态.在队伍 != 0) {
    文本提示(连接, "你现处于#R组队中#n，无法进入战斗，请退出队伍后再#R进入战斗#n吧");
    return false;
  }
  // A kind whose builder is not there starts nothing; nor is the own side built for it
  // (its pets' loyalty tips would tell of a fight that does not come).
  if (!有敌方生成(分派->敌方.生成)) return false;
  if (预读 == nullptr) {
    if (敌方预读函数 读 = 取敌方预读(分派->敌方.生成)) {
      auto 行 = std::make_shared<std::vector<敌方实参>>();
      core::post_worker_then_logic([读 = std::move(读), 调用实参 = 分派->敌方.实参, 行] { *行 = 读(调用实参); },
                                   [连接, 类型 = std::string(类型), 值, 第四, 条件, 行, 提交 = 取出开战提交()] {
                                     for (const std::function<void()>& 一项 : 提交) 登记开战提交(一项);
                                     开始PVE(连接, 类型, 值, 第四, 条件, 行.get());
                                   });
      return false;
    }
  }
  发送缓冲 前缀;
  if (分派->新手) 前缀.追加(十六进制到字节集("4D 5A 00 00 00 00 00 00 00 04 A0 05 00 11"));
  阵容列表 己方;
  生成阵容_A(队伍.队员, 分派->守护标志, 己方, 实参.等级, 实参.数);
  分派 = 分派PVE(类型, 实参);  // the same row, now with the side's level and count
  if (!分派) return false;
  if (预读 != nullptr) 分派->敌方.实参.insert(分派->敌方.实参.end(), 预读->begin(), 预读->end());
  阵容列表 敌方;
  if (!生成敌方(分派->敌方, 己方, 敌方)) return false;
  if (己方.empty() || 敌方.empty()) return false;
  return 开始队伍战斗(队伍, 己方, 敌方, 类型, 值, 前缀);
}

}  // namespace

bool 进入战斗PVE(net::ConnectionId 连接, std::string_view 类型, std::int32_t 值, std::int32_t 第四,
               const 参战条件& 条件) {
  TRACE_ROUTINE("进入战斗PVE");
  return 开始PVE(连接, 类型, 值, 第四, 条件, nullptr);
}
