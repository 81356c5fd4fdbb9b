#include "battle/settlement/underworld.h"

#include <string>
#include <string_view>

#include "battle/settlement/paid_members.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/enter_game_packets.h"
#include "net/hex_bytes.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/ghosts/soul_track.h"
#include "quests/task_line.h"
#include "quests/task_offers.h"
#include "social/teams/team_table.h"
#include "world/dialog_packets.h"

namespace {

constexpr std::string_view k探寻任务 = "地府—探寻地府";
constexpr std::string_view k深入任务 = "地府—深入地府";
constexpr std::string_view k抓鬼任务 = "地府抓鬼";
constexpr std::int32_t k阎罗王 = 18005;

// The caught ghost's report: back to 阎罗王, the round kept for the next hand-out.
任务记录 抓鬼回报任务() {
  任务记录 记录;
  记录.set_text("名字", k抓鬼任务);
  记录.set_text("介绍",
                "任务完成：回去找#P 阎罗王|地府主城(134,38)|M=禀报情况|$0#P。领取任务15分钟后未完成将会失败，当前剩余#R15"
                "分钟#n。本任务队员离队、暂离、换线、下线或转移队长时会消失，任务轮次不会清除。");
  记录.set_text("窗口", "将情况报告给#P阎罗王|地府主城(134,38)|M=抓鬼任务|$0#P");
  记录.set_int("任务时间", 取时间戳());
  记录.set_int("对话", k阎罗王);
  return 记录;
}

// The rare item a caught ghost leaves a member, tried rarest first; empty for none.
std::string_view 抓鬼掉落() {
  if (取几率(0.5F)) return "凝神草";
  if (取几率(0.8F)) return "灵海残卷";
  if (取几率(1.0F)) return "冥海霞光";
  return {};
}

void 抓鬼结算一人(const 队员记录& 员, std::int32_t 鬼气) {
  if (const std::string_view 物品 = 抓鬼掉落(); !物品.empty()) 获得鬼宠道具(员.连接, 物品, 1);
  角色文档 角色 = 取角色(员.角色ID);
  if (角色.integer("ID") == 0) return;
  增加鬼气(员.连接, 角色, 鬼气);
  任务类 任务;
  任务.打开(员.角色ID);
  const 任务记录 记录 = 抓鬼回报任务();
  给任务(员.连接, 任务, 记录);
  if (员.队长 == 1) {
    发送缓冲 缓冲;
    取自动寻路(缓冲, 记录.text("窗口"), k抓鬼任务);
    服务_Send_快速(员.连接, 缓冲);
  }
}

// A stage of the trial won: its flag set, the trial points set to the stage's (not
// added), and the stage's task dropped from the list, which stays open in 任务.
bool 地府过关(net::ConnectionId 连接, std::string_view 标志, std::int32_t 积分, std::string_view 任务名, 任务类& 任务) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 角色 = 取角色(角色ID);
  if (角色.integer("ID") == 0) return false;
  角色.set_int(标志, 1);
  角色.set_int("地府历练积分", 积分);
  置角色(角色);
  任务.打开(角色ID);
  删除任务(连接, 任务, 任务名);
  return true;
}

}  // namespace

void 战斗结算_探寻地府(net::ConnectionId 连接) {
  TRACE_ROUTINE("战斗结算_探寻地府");
  任务类 任务;
  if (!地府过关(连接, "探寻地府", 50, k探寻任务, 任务)) return;
  if (!任务.是否存在(k深入任务)) 给任务(连接, 任务, 深入地府任务());
}

void 战斗结算_深入地府(net::ConnectionId 连接) {
  TRACE_ROUTINE("战斗结算_深入地府");
  任务类 任务;
  if (!地府过关(连接, "地府历练完成", 100, k深入任务, 任务)) return;
  服务_Send(连接, 十六进制到字节集(进入游戏包::地府历练完成));
  文本提示(连接, "恭喜你已经完成地府探寻深入任务");
}

void 战斗结算_引魂恶鬼(net::ConnectionId 连接) {
  TRACE_ROUTINE("战斗结算_引魂恶鬼");
  引魂奖励(连接);
}

void 战斗结算_地府抓鬼(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("战斗结算_地府抓鬼");
  if (客户表().取状态(连接).在队伍 == 0) {
    文本提示(连接, "你还未组队，无法获得奖励");
    return;
  }
  std::int32_t 队伍索引 = 0;
  const std::int32_t 鬼气 = core::取数据表("怪物配置")->integer("//抓鬼.抓鬼每次给的鬼气");
  for (const 队员记录& 员 : 领奖队员(连接, 胜方ID, 队伍索引)) 抓鬼结算一人(员, 鬼气);
}
