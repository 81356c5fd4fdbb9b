#include "quests/gang_daily.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "character/cultivation.h"
#include "character/document.h"
#include "character/grants.h"
#include "character/task_store.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/npc_walk.h"
#include "quests/task_line.h"
#include "social/gangs/gang_members.h"
#include "social/gangs/gang_table.h"
#include "social/gangs/gang_views.h"

namespace {

struct 帮派日常_NPC行 {
  std::string_view 名字;
  std::int32_t ID;
  std::string_view 地点;
};
constexpr std::array<帮派日常_NPC行, 5> k帮派日常NPC{{
    {"帮派总教头", 20946, "帮派总坛(31,40)"},
    {"帮派总管", 20949, "帮派总坛(38,12)"},
    {"帮派侍女", 20947, "帮派总坛(11,14)"},
    {"帮派军师", 20950, "帮派总坛(64,15)"},
    {"账房先生", 20951, "帮派总坛(70,48)"},
}};

// What one kind of task is called, counted by and pays. Amounts are per multiplier.
struct 帮派日常种类 {
  std::string_view 任务名;
  std::string_view 选项;
  std::string_view 次数键;
  std::int32_t 上限;
  std::string_view 活跃键;
  std::string_view 已完成;
  std::int32_t 帮贡;
  std::int32_t 道行倍;
  std::int32_t 潜能倍;
  std::int32_t 游戏币倍;
  std::int32_t 建设度;
  std::int32_t 资金;
  std::string_view 入账提示;
};
constexpr std::array<帮派日常种类, 2> k帮派日常种类{{
    {"【日常挑战】", "#B【日常挑战】帮派日常", "帮派挑战", 10, "帮派任务活跃度", "#Y今日帮派挑战已完成，明日再来把", 20,
     2, 200, 250, 20, 50000, "帮派获得建设度：#R+20#n，帮派获得资金：#R+50000"},
    {"【帮派日常】", "#B【日常跑腿】帮派日常", "帮派日常", 20, "帮派日常挑战活跃度",
     "#Y今日帮派日常已完成，明日再来把", 10, 1, 100, 150, 10, 25000,
     "帮派获得建设度：#R+10#n，帮派获得资金：#R+25000"},
}};

constexpr std::string_view k帮派日常奖励 = "#I道行|道行#I#I潜能|潜能#I#I武学|武学#I#I金钱|金钱#I";

const 帮派日常种类* 取帮派日常种类(std::int32_t 种类) {
  if (种类 < 1 || 种类 > static_cast<std::int32_t>(k帮派日常种类.size())) return nullptr;
  return &k帮派日常种类[static_cast<std::size_t>(种类 - 1)];
}

// A grant's amount times the multiplier, kept within what a balance can hold.
std::int32_t 帮派日常数额(std::int64_t 基数, std::int64_t 倍数) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(基数 * 倍数, k余额上限));
}

// The gang's share, on a worker: one statement adds both columns, and every other change
// of them lands only on the row it read, so no increment is lost to a donation, a
// research or another member's round. Then the gang's panel to its members in the game
// and the tip.
void 帮派日常入账(net::ConnectionId 连接, std::int32_t SQLID, const 帮派日常种类& 种) {
  auto 已入账 = std::make_shared<bool>(false);
  net::读库后回复(
      连接,
      [SQLID, 建设度 = 种.建设度, 资金 = 种.资金, 已入账] {
        *已入账 = ID增加帮派建设资金(SQLID, 建设度, 资金);
      },
      [连接, SQLID, 提示 = 种.入账提示, 已入账] {
        if (!*已入账) return;
        读帮派(连接, SQLID, [连接, SQLID, 提示](const 帮派类型& 帮派, std::int32_t 人数) {
          if (!帮派.存在()) return;
          发送缓冲 批;
          组帮派面板消息(批, 帮派, 人数);
          群发_帮派(批, SQLID);
          组合提示(连接, 提示);
        });
      },
      帮派车道(SQLID));
}

}  // namespace

日常挑战目标 日常挑战信息(std::int32_t 序号, std::int32_t 种类) {
  const 帮派日常种类* 种 = 取帮派日常种类(种类);
  if (种 == nullptr || 序号 < 1 || 序号 > static_cast<std::int32_t>(k帮派日常NPC.size())) return {};
  const 帮派日常_NPC行& 行 = k帮派日常NPC[static_cast<std::size_t>(序号 - 1)];
  return {.地点 = 行.地点, .NPC名 = 行.名字, .NPCID = 行.ID, .选项 = 种->选项};
}

bool 帮派日常挑战(net::ConnectionId 连接, std::int32_t 种类) {
  TRACE_ROUTINE("帮派日常挑战");
  const 帮派日常种类* 种 = 取帮派日常种类(种类);
  if (种 == nullptr) return false;
  const std::int32_t 序号 = 取快速随机数(1, static_cast<std::int32_t>(k帮派日常NPC.size()));
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return false;
  const 角色文档 文档 = 取角色(角色ID);
  任务类 任务;
  任务.打开(角色ID);
  if (文档.integer(种->次数键) >= 种->上限) {
    文本提示(连接, 种->已完成);
    删除任务(连接, 任务, 种->任务名);
    return false;
  }
  const 日常挑战目标 目标 = 日常挑战信息(序号, 种类);
  const std::string 链接 = std::string(目标.NPC名) + "|" + std::string(目标.地点) + "|M=挑战日常|$0#P";
  // Keys of the held record that are not written here stay as they were. The title names
  // the round to play, the day's count plus one: a record's own round ran on past the
  // day's last (and across days).
  任务记录 记录 = 任务.取任务(种->任务名);
  记录.set_text("名字", 种->任务名);
  记录.set_int("min", 文档.integer(种->次数键) + 1);
  记录.set_int("max", 种->上限);
  记录.set_int("对话", 目标.NPCID);
  记录.set_text("按钮", 目标.选项);
  记录.set_text("介绍", "帮派日常挑战任务：找#P " + 链接 +
                          "。领取任务30分钟后未完成将会失败，当前剩余#R30分钟#n。本任务队员离队、暂离、换线、下线或转移"
                          "队长时会消失。");
  记录.set_text("窗口", "前往#P " + 链接);
  记录.set_text("奖励", k帮派日常奖励);
  if (!给任务(连接, 任务, 记录)) return false;
  发送缓冲 寻路;
  取自动寻npc(寻路, 目标.NPC名, 目标.地点, "");
  服务_Send_快速(连接, 寻路);
  return true;
}

void 帮派日常结算(net::ConnectionId 连接, std::int32_t 种类, std::int32_t 倍数) {
  TRACE_ROUTINE("帮派日常结算");
  const 帮派日常种类* 种 = 取帮派日常种类(种类);
  if (种 == nullptr) return;
  const std::int64_t m = std::max(倍数, 1);
  const std::int32_t 道行基数 = 取快速随机数(200, 1800);
  const std::int32_t 游戏币基数 = 取快速随机数(300, 1800);
  const std::int32_t 潜能基数 = 取快速随机数(500, 1800);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  // Only a round of a task the member holds is paid.
  任务类 任务;
  任务.打开(角色ID);
  if (!任务.是否存在(种->任务名)) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer(种->次数键) >= 种->上限) return 文本提示(连接, 种->已完成);

  文档.set_int("帮贡", 封顶相加(文档.integer("帮贡"), static_cast<double>(种->帮贡 * m)));
  文档.set_int(种->次数键, 文档.integer(种->次数键) + 1);
  文档.set_int(种->活跃键, 文档.integer(种->活跃键) + 1);
  if (!置角色(文档)) return;
  获得道行(连接, 帮派日常数额(道行基数, 种->道行倍 * m), true);
  获得潜能(连接, 帮派日常数额(潜能基数, 种->潜能倍 * m), true);
  获得游戏币(连接, 帮派日常数额(游戏币基数, 种->游戏币倍 * m), true);

  // A 帮派ID that names no row would reach no gang.
  const std::int32_t SQLID = 文档.integer("帮派ID");
  if (SQLID > 0) 帮派日常入账(连接, SQLID, *种);
}

void 帮派日常跑腿(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("帮派日常跑腿");
  const 帮派日常种类& 跑腿 = k帮派日常种类[1];
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  // Any other NPC, or a client's own window, would pay an errand never walked.
  if (!任务.是否存在(跑腿.任务名) || 任务.取任务(跑腿.任务名).integer("对话") != NPC) return;
  // The round shown is paid, then the next is given or, after the day's last, the task
  // ends (given first, the twentieth click handed out a twenty-first round).
  帮派日常结算(连接, 2, 1);
  帮派日常挑战(连接, 2);
}
