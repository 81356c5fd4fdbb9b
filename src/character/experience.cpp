#include "character/experience.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "character/auto_allocation.h"
#include "character/bonus_packet.h"
#include "character/bonus_task.h"
#include "character/computation.h"
#include "character/document.h"
#include "character/growth.h"
#include "character/misc_tip.h"
#include "character/panel_packet.h"
#include "character/pet_store.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/computation.h"
#include "pets/guardians/guardian_packets.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"
#include "pets/panels/skill_lists.h"
#include "quests/ascension.h"
#include "social/teams/team_lists.h"

namespace {

constexpr std::int32_t k未飞升上限 = 115;
constexpr std::int32_t k飞升上限 = 139;
constexpr std::int32_t k元婴上限 = 139;
constexpr std::int32_t k宠物未飞升上限 = 115;
constexpr std::int32_t k宠物飞升上限 = 154;
// Insight books raise an ascended pet only this far.
constexpr std::int32_t k心得宠物飞升上限 = 135;
// A pet stops levelling this many levels above its master.
constexpr std::int32_t k宠物领先 = 15;
constexpr double k宠物分成 = 0.8;
// The tournament ground: experience collects there, levels wait for the next grant
// elsewhere.
constexpr std::int32_t k试道场 = 38004;

// The 元婴's point pools grow from this level on; pools summing above the limit are reset.
constexpr std::int32_t k元婴加点等级 = 121;
constexpr std::int32_t k元婴点数上限 = 48;
constexpr std::int32_t k元婴点数重置 = 16;
constexpr std::array<std::string_view, 3> k元婴点数键 = {"元婴仙点", "元婴魔点", "元婴仙魔点"};

// The two ways a character levels: a grant's, and an insight book's aimed at the
// character. They differ only in these points.
struct 角色规则 {
  bool 提示获得;        // the tip reporting the amount
  bool 严格超过;        // a level needs more than its table value, not as much
  bool 试道场不升级;
  bool 未飞升加叹号;    // the tips of a character not ascended end in "！"
  bool 封顶时发飞升任务;  // a character already at 115 is handed the ascension task
  bool 落顶计数;        // a step that lands on 139 counts as a level gained
};

constexpr 角色规则 经验规则(bool 显示提示) {
  return {.提示获得 = 显示提示,
          .严格超过 = false,
          .试道场不升级 = true,
          .未飞升加叹号 = true,
          .封顶时发飞升任务 = true,
          .落顶计数 = false};
}
constexpr 角色规则 k心得角色规则 = {.提示获得 = true,
                              .严格超过 = true,
                              .试道场不升级 = false,
                              .未飞升加叹号 = false,
                              .封顶时发飞升任务 = false,
                              .落顶计数 = true};

// The pet share of a grant, and the insight book fed to a pet.
struct 宠物规则 {
  bool 提示获得;
  // The insight book: cap 135 after ascension, and a step that lands on a cap goes on;
  // only a step beyond it is set back and stops.
  bool 心得;
};

// One call's working state: the document read once, and the batch that leaves at the
// end.
struct 经验调用 {
  net::ConnectionId 连接;
  std::int32_t 角色ID;
  角色文档 文档;
  发送缓冲 缓冲;
  std::int32_t 升级数 = 0;  // levels the character's loop counted
};

std::string 数字(std::int64_t n) { return std::to_string(n); }

void 发放飞升任务(经验调用& 调用) {
  if (调用.文档.integer("飞升任务") != 0) return;
  任务类 任务;
  任务.打开(调用.角色ID);
  飞升任务(任务, 调用.缓冲);
  调用.文档.set_int("飞升任务", 1);
}

// The character's level-up loop up to 上限, on the working values. False when the
// experience does not fill the level (or the map holds levels): nothing was done. Each
// step takes one table value off; a step that reaches the cap sets the level back to it
// and counts nothing, so at the cap the loop eats whole table values until the rest is
// below the cap's.
bool 角色升级循环(经验调用& 调用, std::int64_t& 经验, std::int32_t& 等级, std::int32_t 上限, const 角色规则& 规则,
              std::string_view 叹号) {
  auto 够升级 = [&] {
    const std::int64_t 满 = 取满经验(等级);
    return 规则.严格超过 ? 经验 > 满 : 经验 >= 满;
  };
  if (!够升级()) return false;
  if (规则.试道场不升级 && 客户表().取坐标(调用.连接).地图 == k试道场) return false;
  do {
    经验 -= 取满经验(等级);
    ++等级;
    if (等级 < 上限 || (规则.落顶计数 && 等级 == 上限 && 上限 == k飞升上限)) {
      ++调用.升级数;
      continue;
    }
    等级 = 上限;
    if (上限 == k未飞升上限) {
      发放飞升任务(调用);
      文本提示(调用.连接, "人物未飞升，无法继续升级" + std::string(叹号));
    }
  } while (够升级());
  return true;
}

// The character's part of a grant: the 元婴 diversion, or the experience added and the
// level raised within the caps, the document recomputed, stored and its panel appended.
void 角色获得经验(经验调用& 调用, std::int32_t 数额, const 角色规则& 规则) {
  角色文档& 文档 = 调用.文档;
  if (文档.integer("元婴状态") != 0) {
    元婴升级(调用.连接, 数额);
    return;
  }
  std::int64_t 经验 = 文档.integer("经验");
  std::int32_t 等级 = 文档.integer("等级");
  const bool 飞升 = 文档.integer("人物飞升") != 0;
  const std::string_view 叹号 = 规则.未飞升加叹号 && !飞升 ? "！" : "";

  if (文档.integer("经验锁") != 0) {
    文本提示(调用.连接, "你锁定了经验,无法获得经验!");
  } else if (飞升 && 等级 >= k飞升上限) {
    // At the top a character fills one level's worth and holds it.
    const std::int64_t 满 = 取满经验(等级);
    if (经验 < 满) 经验 = std::min(经验 + 数额, 满);
  } else if (!飞升 && 等级 >= k未飞升上限) {
    if (规则.封顶时发飞升任务) 发放飞升任务(调用);
    文本提示(调用.连接, "人物未飞升，无法继续升级" + std::string(叹号));
  } else {
    经验 = 封顶相加(经验, 数额);
    if (规则.提示获得) 组合提示(调用.连接, "你获得了#R" + 数字(数额) + "#n点经验" + std::string(叹号));
    if (角色升级循环(调用, 经验, 等级, 飞升 ? k飞升上限 : k未飞升上限, 规则, 叹号)) {
      // Levels passed over in one call show only the final level's effects.
      取升级特效(调用.缓冲, 调用.角色ID, 等级);
      刷新守护(调用.连接, 调用.角色ID, 等级);
      杂项提示(调用.连接, "你已升级到#R" + 数字(等级) + "#n级" + std::string(叹号));
    }
  }
  文档.set_int("经验", 经验);
  文档.set_int("等级", 等级);
  计算角色(文档, true);
  置角色(文档);
  快速_角色面板(调用.缓冲, 文档, 0);
}

// A pet's part: 份额 added to the pet with that ID and its level raised within its caps
// and the 15-level rule. A locked pet, or one the store does not hold, is left alone.
// Returns the record as last read or written.
宠物记录 宠物获得经验(经验调用& 调用, std::int32_t 宠物ID, std::int64_t 份额, const 宠物规则& 规则) {
  宠物仓库类 仓库;
  仓库.打开宠物(调用.角色ID);
  宠物记录 宠物 = 仓库.取宠物(宠物ID);
  const std::string 原名 = 宠物.text("原名");
  if (宠物.integer("经验锁") != 0 || 原名.empty()) return 宠物;

  std::int32_t 等级 = 宠物.integer("等级");
  std::int64_t 经验 = std::min<std::int64_t>(宠物.integer64("经验"), k余额上限);
  const bool 飞升 = 宠物.integer("飞升") != 0;
  const std::int32_t 上限 = !飞升 ? k宠物未飞升上限 : 规则.心得 ? k心得宠物飞升上限 : k宠物飞升上限;
  const std::int32_t 主人等级 = 调用.文档.integer("等级");
  const std::string 未飞升提示 = "你的#Y" + 原名 + "#n还没有飞升,无法获得经验奖励!";

  if (等级 >= 上限) {
    if (!飞升) 组合提示(调用.连接, 未飞升提示);
  } else {
    // Held back by the 15-level rule, a pet keeps collecting: its sum is capped like
    // every other experience, so it never wraps the 32-bit key.
    经验 = 封顶相加(经验, static_cast<double>(份额));
    if (规则.提示获得) {
      组合提示(调用.连接, "你的#Y" + 原名 + "#n获得了#R" + 数字(份额) + "点#n经验");
    }
    // Before its ascension a pet needs half the table value, which may end in .5.
    auto 门槛 = [&] {
      const double 满 = static_cast<double>(取满经验(等级));
      return 飞升 ? 满 : 满 / 2;
    };
    bool 升过级 = false;
    while (static_cast<double>(经验) > 门槛() && 等级 - 主人等级 < k宠物领先) {
      经验 = static_cast<std::int64_t>(std::trunc(static_cast<double>(经验) - 门槛()));
      ++等级;
      升过级 = true;
      if (规则.心得 ? 等级 > 上限 : 等级 >= 上限) {
        等级 = 上限;
        if (!飞升) 组合提示(调用.连接, 未飞升提示);
        break;
      }
    }
    if (升过级) {
      杂项提示(调用.连接, "你的" + 原名 + "升级到#R" + 数字(等级) + "#n级");
      // The skills follow the level reached, and are stored with it below.
      宠物.set_int("等级", 等级);
      if (飞升) 计算宠物(宠物, true);
      快速_宠物增益(调用.缓冲, 宠物);
      刷新宠物技能(调用.缓冲, 宠物);
      刷新宠物天机技能(调用.缓冲, 宠物);
    }
  }
  宠物.set_int("经验", 经验);
  宠物.set_int("等级", 等级);
  计算宠物(宠物, true);
  仓库.置宠物(宠物);
  快速_宠物面板(调用.缓冲, 宠物);
  仓库.保存();
  return 宠物;
}

// The automatic allocation after a grant: attributes once, then one 相性 point per level
// counted, on the document as the attribute allocation stored it. The attribute
// allocation leaves the 相性 switch as it found it, so a switch that is off in the
// grant's copy spares the second read.
void 自动加点(const 经验调用& 调用) {
  角色_自动属性加点(调用.连接);
  if (调用.升级数 <= 0 || 调用.文档.integer("自动相性开关") != 1) return;
  角色文档 文档 = 取角色(调用.角色ID);
  for (std::int32_t i = 0; i < 调用.升级数; ++i) 角色_自动相性加点(调用.连接, 文档);
}

// Reads the character and raises today's statistic on the working copy. 角色ID 0 when
// the connection plays no character.
经验调用 开始调用(net::ConnectionId 连接, std::int32_t 数额) {
  经验调用 调用{.连接 = 连接, .角色ID = 客户表().取ID(连接), .文档 = {}, .缓冲 = {}};
  if (调用.角色ID == 0) return 调用;
  调用.文档 = 取角色(调用.角色ID);
  调用.文档.set_int("统计经验", 封顶相加(调用.文档.integer("统计经验"), 数额));
  return 调用;
}

void 追加特效(发送缓冲& 缓冲, std::uint16_t 代码) {
  封包写入类 写入;
  写入.写短整数(0xA005, true);
  写入.写短整数(代码, true);
  写入.追加封包到(缓冲);
}

}  // namespace

void 获得经验(net::ConnectionId 连接, std::int32_t 数额, std::string_view, 经验选项 选项) {
  TRACE_ROUTINE("获得经验");
  if (数额 < 1) return;
  经验调用 调用 = 开始调用(连接, 数额);
  if (调用.角色ID == 0) return;
  推进心得任务(调用.连接, 调用.角色ID, 调用.文档, 调用.缓冲, k经验心得任务, 数额);
  角色获得经验(调用, 数额, 经验规则(选项.显示提示));
  if (选项.静默) return;

  宠物记录 宠物;
  if (const std::int32_t 宠物ID = 分成宠物(调用.文档); 宠物ID != 0) {
    宠物 = 宠物获得经验(调用, 宠物ID, static_cast<std::int64_t>(数额 * k宠物分成),
                   {.提示获得 = 选项.显示提示, .心得 = false});
  }
  // The sharing pet's lists as last read or written; without one there is no list to show.
  if (宠物.has("ID")) {
    刷新宠物技能(调用.缓冲, 宠物);
    刷新宠物天机技能(调用.缓冲, 宠物);
  }
  服务_Send_快速(连接, 调用.缓冲);
  自动加点(调用);
  if (调用.升级数 > 0) 队伍_更新队伍(连接);
}

void 元婴升级(net::ConnectionId 连接, std::int32_t 数额) {
  TRACE_ROUTINE("元婴升级");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  std::int32_t 等级 = 文档.integer("元婴等级");
  if (等级 >= k元婴上限) return;
  const std::int32_t 原等级 = 等级;
  std::int64_t 经验 = 封顶相加(文档.integer("元婴经验"), 数额);
  发送缓冲 缓冲;
  if (经验 >= 取满经验(等级)) {
    do {
      经验 -= 取满经验(等级);
      if (++等级 >= k元婴上限) {
        等级 = k元婴上限;
        文本提示(连接, "你的元婴已经升级到#T" + 数字(k元婴上限) + "#n级，到达顶级");
        break;
      }
    } while (经验 >= 取满经验(等级));
    取升级特效(缓冲, 角色ID, 等级, true);
    杂项提示(连接, "你的元婴已升级到#R" + 数字(等级) + "#n级");
  }
  std::array<std::int32_t, k元婴点数键.size()> 点数{};
  const std::int32_t 新增 = 等级 >= k元婴加点等级 ? 等级 - 原等级 : 0;
  for (std::size_t i = 0; i < 点数.size(); ++i) 点数[i] = 封顶相加(文档.integer(k元婴点数键[i]), 新增);
  if (std::int64_t{点数[0]} + 点数[1] + 点数[2] > k元婴点数上限) 点数.fill(k元婴点数重置);
  文档.set_int("元婴经验", 经验);
  文档.set_int("元婴等级", 等级);
  for (std::size_t i = 0; i < 点数.size(); ++i) 文档.set_int(k元婴点数键[i], 点数[i]);
  置角色(文档);
  快速_角色增益(缓冲, 文档, false);
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(连接, 缓冲);
}

void 取升级特效(发送缓冲& 缓冲, std::int32_t 角色ID, std::int32_t 等级, bool 元婴形态) {
  TRACE_ROUTINE("取升级特效");
  封包写入类 写入;
  写入.写短整数(0x10E3, true);
  写入.写整数(角色ID, true);
  写入.写短整数(等级, true);
  写入.追加封包到(缓冲);
  if (元婴形态) return;
  // Level 1 shows every effect of the later levels, in their order.
  static constexpr std::pair<std::int32_t, std::array<std::uint16_t, 2>> k特效[] = {
      {15, {0x0009, 0}}, {20, {0x000C, 0x0008}}, {40, {0x000D, 0}}, {60, {0x0006, 0x000A}}, {70, {0x0028, 0}},
  };
  for (const auto& [特效等级, 代码] : k特效) {
    if (等级 != 1 && 等级 != 特效等级) continue;
    for (std::uint16_t c : 代码) {
      if (c != 0) 追加特效(缓冲, c);
    }
  }
}

void 获得心得经验(net::ConnectionId 连接, std::int32_t 数额, std::string_view 目标, std::int32_t 宠物ID) {
  TRACE_ROUTINE("获得心得经验");
  if (数额 < -1) return;
  经验调用 调用 = 开始调用(连接, 数额);
  if (调用.角色ID == 0) return;
  if (目标 == "宠物") {
    if (宠物ID != 0) {
      宠物获得经验(调用, 宠物ID, static_cast<std::int64_t>(数额 * k宠物分成), {.提示获得 = true, .心得 = true});
    }
  } else if (目标 == "角色") {
    角色获得经验(调用, 数额, k心得角色规则);
  } else {
    return;
  }
  服务_Send_快速(连接, 调用.缓冲);
  自动加点(调用);
}
