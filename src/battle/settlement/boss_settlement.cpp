#include "battle/settlement/boss_settlement.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "battle/settlement/paid_members.h"
#include "battle/settlement/reward_engine.h"
#include "character/document.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/db_claim.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/log.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/tips.h"
#include "quests/activities/achievements.h"
#include "social/chat/chat_packet.h"

namespace {

// One boss of the whole-team settlement: its row of table 首杀 (0: none), the reward
// document (a table of core/config.cpp) and the first-kill mark.
struct 整体BOSS {
  std::string_view 名字;
  std::int32_t 首杀号;
  std::string_view 奖励;
  std::string_view 首杀键;
};

constexpr std::array<整体BOSS, 18> k整体BOSS = {{
    {"黑熊妖皇", 6600, "黑熊奖励配置", "黑熊妖皇首杀"},
    {"血炼魔猪", 6603, "魔猪奖励配置", "血炼魔猪首杀"},
    {"赤血鬼猿", 6604, "鬼猿奖励配置", "赤血鬼猿首杀"},
    {"魅影蝎后", 6605, "蝎后奖励配置", "魅影蝎后首杀"},
    {"九幽冥雀", 6610, "魔雀奖励配置", "九幽冥雀首杀"},
    {"真武魔帝", 6611, "魔尊奖励配置", "真武魔帝首杀"},
    {"东山邪灵", 6612, "魔龙奖励配置", "东山邪灵首杀"},
    {"杀戮魔皇", 6613, "杀戮奖励配置", "杀戮魔皇首杀"},
    {"七杀星君", 20063, "七杀奖励配置", "七杀星君首杀"},
    {"朱天君", 6413, "朱天奖励配置", "朱天君首杀"},
    {"成天君", 6414, "成天奖励配置", "成天君首杀"},
    {"幽天君", 6415, "幽天奖励配置", "幽天君首杀"},
    {"玄天君", 6416, "玄天奖励配置", "玄天君首杀"},
    {"变天君", 6417, "变天奖励配置", "变天君首杀"},
    {"钧天君", 6418, "钧天奖励配置", "钧天君首杀"},
    {"昊天君", 0, "昊天奖励配置", ""},
    {"阳天君", 0, "阳天奖励配置", ""},
    {"赤天君", 0, "赤天奖励配置", ""},
}};

constexpr std::int32_t k首杀频道 = 19;

const 整体BOSS* 查BOSS(std::string_view 名字) {
  const auto 项 = std::find_if(k整体BOSS.begin(), k整体BOSS.end(), [&](const 整体BOSS& b) { return b.名字 == 名字; });
  return 项 == k整体BOSS.end() ? nullptr : &*项;
}

void 角色置首杀(std::int32_t 角色ID, std::string_view 名字) {
  const 整体BOSS* boss = 查BOSS(名字);
  if (!boss || boss->首杀键.empty() || 角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("ID") != 角色ID) return;
  文档.set_int(boss->首杀键, 1);
  置角色(文档);
}

// The claim's answer, back on the logic executor: the marks of the members the row
// names, and the notice.
void 首杀到手(const std::string& 名字, const std::vector<std::int32_t>& 成员ID, const std::string& 名单) {
  for (std::int32_t 角色ID : 成员ID) 角色置首杀(角色ID, 名字);
  系统_喊话(k首杀频道, "恭喜!#Y" + 名单 + core::long_date_time_text(core::clock::now()) + "#n!获得#R" + 名字 +
                           "#Y首杀#n,获得大量精品道具或宠物，大家一起祝贺他们吧");
}

}  // namespace

core::ClaimOutcome 领取首杀(std::int32_t 首杀号, const std::string& 队伍成员, std::int32_t 首杀时间) {
  const std::string 时间 = std::to_string(首杀时间);
  const core::ClaimResult 结果 = core::run_claim(游戏库连接池(), {.update = core::GameSql::claim_first_kill,
                                                               .values = {队伍成员, 时间, 首杀号},
                                                               .read = core::GameSql::select_first_kill,
                                                               .read_values = {首杀号},
                                                               .written = {队伍成员, 时间}});
  if (结果.outcome == core::ClaimOutcome::refused && !结果.error.empty()) {
    core::log_line("系统日志", "首杀记录写入失败：" + 结果.error);
  } else if (结果.outcome == core::ClaimOutcome::unknown) {
    // Marks set now could be paid for a row that names nobody; an operator who finds the
    // row naming this team sets them.
    core::log_line("系统日志", "首杀记录 " + std::to_string(首杀号) + " 是否记下 " + 队伍成员 + " 不明, 未置首杀标记：" +
                                 结果.error);
  }
  return 结果.outcome;
}

void 置首杀奖励(net::ConnectionId 连接, std::string_view 名字) {
  TRACE_ROUTINE("置首杀奖励");
  角色置首杀(客户表().取ID(连接), 名字);
}

void 战斗结算_整体(net::ConnectionId 连接, std::string_view 名字, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("战斗结算_整体");
  if (客户表().取状态(连接).在队伍 == 0) return;
  std::int32_t 队伍索引 = 0;
  const std::vector<队员记录> 队员 = 领奖队员(连接, 胜方ID, 队伍索引);
  if (连接 != 队伍表().取队长客户(队伍索引)) {
    if (队伍表().是否暂离(队伍索引, 客户表().取ID(连接)) != 0) 文本提示(连接, "暂离挑战没有奖励");
    return;
  }
  const 整体BOSS* boss = 查BOSS(名字);
  // Only a fight the leader won himself can be a first kill; his record heads the list.
  const bool 可首杀 = boss && boss->首杀号 != 0 && !队员.empty() && 队员.front().连接 == 连接;
  // Both texts put later members in front, and take each member as he was before his
  // reward.
  std::string 名单;
  std::string 队伍成员;
  std::vector<std::int32_t> 成员ID;
  for (const 队员记录& 员 : 队员) {
    角色文档 文档 = 取角色(员.角色ID);
    if (文档.integer("ID") != 员.角色ID) continue;
    if (const std::string 角色名 = 文档.text("名字"); !角色名.empty()) {
      名单.insert(0, "#Y" + 角色名 + "#n、");
      队伍成员.insert(0, std::to_string(员.角色ID) + "|" + 角色名 + "|" + std::to_string(文档.integer("等级")) + "|" +
                              std::to_string(文档.integer("头像")) + "|,");
    }
    成员ID.push_back(员.角色ID);
    if (名字 == "七杀星君") {
      文档.set_int("七杀阵次数", 文档.integer("七杀阵次数") + 1);
      置角色(文档);
    } else if (名字.ends_with("天君")) {
      文档.set_int("九天真君挑战次数", 文档.integer("九天真君挑战次数") + 1);
      置角色(文档);
    }
    if (boss) 读给奖励类型(员.连接, *core::取数据表(boss->奖励));
  }
  if (!可首杀) return;
  auto 结局 = std::make_shared<core::ClaimOutcome>(core::ClaimOutcome::unknown);
  net::读库后回复(
      连接, [结局, 号 = boss->首杀号, 队伍成员, 时间 = 取时间戳()] { *结局 = 领取首杀(号, 队伍成员, 时间); },
      [结局, 名 = std::string(名字), 成员ID = std::move(成员ID), 名单] {
        if (*结局 == core::ClaimOutcome::landed) 首杀到手(名, 成员ID, 名单);
        // A claim the database could not judge may have landed all the same: the boards
        // read the table again either way, once per boss won, where keeping their rows
        // would show the kill to nobody.
        首杀榜已变();
      });
}
