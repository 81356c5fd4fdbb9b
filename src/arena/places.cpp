#include "arena/places.h"

#include <chrono>
#include <memory>
#include <vector>

#include "battle/settlement/settlement_queue.h"
#include "character/cultivation.h"
#include "character/document.h"
#include "character/grants.h"
#include "character/title_packet.h"
#include "character/titles.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/number_helpers.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "session/client_table.h"
#include "social/chat/chat_packet.h"
#include "social/teams/team_lists.h"

namespace {

constexpr std::int32_t k公告频道 = 19;

struct 名次 {
  std::string_view 称谓;
  std::string_view 奖励段;  // the section of 世道奖励
  std::string_view 结尾;    // the end of the world shout
};
constexpr 名次 k王者{"试道王者", "世道第一名奖励", "级#n的试道王者!"};
constexpr 名次 k强者{"试道强者", "世道第二名奖励", "级#n的试道强者!"};
constexpr 名次 k勇者{"试道勇者", "世道第三名奖励", "级#n的试道勇者!"};

// A crowning's record between its steps.
struct 王者记录 {
  std::int32_t 赛区 = 0;
  std::string 队伍文本;
  std::string 日期;
  队伍记录 队伍;
  bool 已写 = false;
  std::string 读回;
};

结算队列& 王者队列() {
  static 结算队列 队列;
  return 队列;
}

// What the place pays one member, read from the table as it is now. Nothing is granted
// for a value the operator left at 0 or empty.
void 发放奖励(net::ConnectionId 连接, const 名次& 位) {
  const core::TableSnapshot 奖励 = core::取数据表("世道奖励");
  const std::string 段 = "//" + std::string(位.奖励段);
  const std::int32_t 积分 = 奖励->integer(段 + ".积分");
  const std::int32_t 道行 = 奖励->integer(段 + ".道行");
  const std::string 道具 = 奖励->text(段 + ".道具");
  const std::int32_t 道具数量 = 奖励->integer(段 + ".道具数量");
  if (积分 > 0) 获得积分(连接, 积分, 位.称谓);
  if (道行 > 0) 获得道行(连接, 道行, true);
  if (!道具.empty() && 道具数量 > 0) 获得道具(连接, 道具, 道具数量);
}

// Every member present in the game gets the title and the rewards; answers the bracket
// of the leader (0 without one) and fills the shout's names and the champion text.
std::int32_t 授予名次(const 队伍记录& 队伍, const 名次& 位, std::string& 名字文本, std::string& 队伍文本) {
  std::int32_t 等级 = 0;
  for (const 队员记录& 员 : 队伍.队员) {
    if (员.连接 == 0 || 客户表().取ID(员.连接) != 员.角色ID) continue;
    角色文档 文档 = 取角色(员.角色ID);
    const std::string 名字 = 文档.text("名字");
    名字文本 += (名字文本.empty() ? "#Y" : ",#Y") + 名字 + "#n";
    if (!队伍文本.empty()) 队伍文本 += "|";
    队伍文本 += std::to_string(文档.integer("ID")) + "," + 名字 + "," + std::to_string(文档.integer("等级")) + "," +
               std::to_string(文档.integer("门派")) + "," + std::to_string(文档.integer("头像"));
    角色_增加称谓(文档, 位.称谓, 位.称谓);
    // The title list also recomputes the title bonuses and stores the document.
    发送缓冲 缓冲;
    角色_取称号包(缓冲, 文档);
    服务_Send_快速(员.连接, std::move(缓冲));
    发放奖励(员.连接, 位);
    if (员.队长 != 0) 等级 = 外部_取绝对整(文档.integer("等级"));
  }
  return 等级;
}

void 喊话名次(const std::string& 名字文本, std::int32_t 等级, const 名次& 位) {
  系统_喊话(k公告频道, "恭喜!" + 名字文本 + "在本次试道大会中艺压群雄!获得本次试道大会#R" + std::to_string(等级) +
                          std::string(位.结尾));
}

void 给予名次(const 队伍记录& 队伍, const 名次& 位) {
  std::string 名字文本;
  std::string 队伍文本;
  const std::int32_t 等级 = 授予名次(队伍, 位, 名字文本, 队伍文本);
  喊话名次(名字文本, 等级, 位);
}

// The row is written, then read back for the panel, which goes to the members still in
// the game. A write that fails shows no panel.
void 记录王者(std::shared_ptr<王者记录> 记, 结算队列::完成函数 完成) {
  core::post_worker_then_logic(
      [记] {
        const std::string 编号 = std::to_string(记->赛区);
        const core::DbResult 写 =
            游戏库连接池().run(core::GameSql::upsert_arena_champion, {编号, 记->队伍文本, 记->日期});
        记->已写 = 写.ok;
        if (!写.ok) {
          输出系统日志("试道王者记录失败:" + 编号 + " " + 写.error);
          return;
        }
        const core::DbResult 读 = 游戏库连接池().run(core::GameSql::select_arena_champion, {编号});
        if (读.has_row()) {
          记->读回 = 读.text(0, 0);
        } else {
          记->已写 = false;
        }
      },
      [记, 完成] {
        if (记->已写) {
          发送缓冲 缓冲;
          取试道界面(缓冲, 记->读回);
          for (const 队员记录& 员 : 记->队伍.队员) {
            if (员.连接 != 0 && 客户表().取ID(员.连接) == 员.角色ID) 服务_Send_快速(员.连接, 缓冲);
          }
        }
        完成();
      });
}

}  // namespace

void 获得王者(const 队伍记录& 队伍, std::int32_t 赛区等级) {
  TRACE_ROUTINE("获得王者");
  // A team with nobody left who fought for it is no champion: the bracket's row stays.
  if (队伍.队员.empty()) return;
  auto 记 = std::make_shared<王者记录>();
  std::string 名字文本;
  授予名次(队伍, k王者, 名字文本, 记->队伍文本);
  记->赛区 = 赛区等级;
  const std::chrono::year_month_day 日期{
      std::chrono::floor<std::chrono::days>(core::local_datetime_of(core::clock::now()))};
  记->日期 = std::to_string(static_cast<unsigned>(日期.day()));
  记->队伍 = 队伍;
  喊话名次(名字文本, 记->赛区, k王者);
  王者队列().加入([记](结算队列::完成函数 完成) { 记录王者(记, std::move(完成)); });
}

void 获得强者(const 队伍记录& 队伍) {
  TRACE_ROUTINE("获得强者");
  给予名次(队伍, k强者);
}

void 获得勇者(const 队伍记录& 队伍) {
  TRACE_ROUTINE("获得勇者");
  给予名次(队伍, k勇者);
}

void 取试道界面(发送缓冲& 缓冲, std::string_view 王者队ID) {
  const std::vector<std::string_view> 条目 = core::split(王者队ID, '|');
  封包写入类 写;
  写.写十六进制("B0 60");
  写.写字节(static_cast<std::int32_t>(条目.size()));
  for (std::string_view 条 : 条目) {
    const std::vector<std::string_view> 值 = core::split(条, ',');
    auto 第 = [&](std::size_t i) { return i < 值.size() ? 值[i] : std::string_view{}; };
    写.写文本(整数到十六进制文本(core::text_to_int32(第(0))));
    写.写文本(第(1));
    写.写短整数(core::text_to_int32(第(2)), true);
    写.写字节(core::text_to_int32(第(3)));
    写.写短整数(core::text_to_int32(第(4)), true);
  }
  写.追加封包到(缓冲);
}
