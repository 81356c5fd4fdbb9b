/*
 * Drives the tournament from a button press to its end by two mechanisms that run side by side.
 * Stage timers form a chain: 试道报名, 元魔战斗, 巅峰准备 and 试道对决 each remove the timer that called them, set
 * the stage, shout it and, except for the last, add the timer of the next. Meanwhile _试道时钟_周期事件
 * counts the countdown boxes down and, once they are empty, ends the tournament and makes the next
 * start possible. Other code reads the stage and the sign-up flag from the shared 试道阶段 and 试道日程
 * values.
 */
#include "arena/schedule.h"

#include <array>
#include <string>
#include <vector>

#include "arena/entry.h"
#include "arena/stage_packet.h"
#include "arena/title_purge.h"
#include "arena/tournament.h"
#include "battle/monsters/registry.h"
#include "character/document.h"
#include "console/config_editor.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "server/scheduled_jobs.h"
#include "session/client_table.h"
#include "social/teams/team_table.h"

namespace {

constexpr std::int32_t k赛程公告频道 = 19;
// Ten minutes, as the announcements say. The length of the stage itself comes from k报名框.
constexpr std::int32_t k报名提前秒 = 600;
constexpr std::int32_t k元魔波数 = 4;

// The stage timers.
constexpr std::int32_t k广播计时 = 20003;
constexpr std::int32_t k报名计时 = 20004;
constexpr std::int32_t k元魔战斗计时 = 20005;
constexpr std::int32_t k生成元魔计时 = 20006;
constexpr std::int32_t k巅峰准备计时 = 20008;
constexpr std::int32_t k试道对决计时 = 20011;
constexpr std::int32_t k广播毫秒 = 30000;
constexpr std::int32_t k报名毫秒 = 60000;
constexpr std::int32_t k生成元魔毫秒 = 60000;
// What 结束试道 removes. A new stage timer has to be listed here too, or it could fire after the end.
constexpr std::array<std::int32_t, 7> k阶段计时{k广播计时,    k报名计时,    k元魔战斗计时,   k生成元魔计时,
                                               k巅峰准备计时, k试道对决计时, k试道统计计时ID};

// The four countdown boxes in the clock's order, with their default texts.
struct 倒计时框 {
  std::string_view 名;
  std::string_view 默认;
};
// The order counts, as the clock empties the boxes from the front. The defaults add up to 600 +
// 1800 + 120 + 3600 = 6120 seconds.
constexpr std::array<倒计时框, 4> k倒计时框{{{k报名框, "600"}, {k元魔框, "1800"}, {k准备框, "120"}, {k对决框, "3600"}}};

constexpr const char* k广播公告 =
    "#Y试道大会#n即将开始#R报名#n,请各位道友做好准备,报名时间#R10分钟#n,报名结束后队伍#R禁止调整#n,队伍不足#R3人#n的"
    "队伍将被清出试道场!";
constexpr const char* k报名公告 =
    "#Y试道大会#n已进入报名阶段,报名时间#R10分钟#n,报名结束后队伍#R禁止调整#n,队伍不足#R3人#n的队伍将被清出试道场!"
    "今晚的#Y试道大会#R谁会夺魁！";
constexpr const char* k元魔公告 = "#Y试道大会#n已进入#R元魔入侵#n阶段!各位道友请大显神通驱逐元魔！";
constexpr const char* k准备公告 = "#Y试道大会#n已进入#R巅峰准备#n阶段，准备时间#R2分钟";
constexpr const char* k对决公告 = "#Y试道大会#n已进入#R巅峰对决#n阶段,今晚的试道大会谁会夺魁，请各位道友拭目以待!";

// The key of kind and number is what 移除阶段计时 finds the timer by, so both must build it alike.
void 加入阶段计时(std::int32_t 编号, std::int32_t 毫秒, void (*例程)()) {
  试道计时池().加入计时(毫秒, core::计时键{core::计时类别::活动, 编号}, [例程](std::int32_t) { 例程(); });
}
void 移除阶段计时(std::int32_t 编号) { 试道计时池().移除计时(core::计时键{core::计时类别::活动, 编号}); }

// A box of the configuration window read as whole seconds: a text that is no number
// counts 0, so its stage follows at once.
std::int32_t 配置框毫秒(std::string_view 名) {
  const std::int32_t 秒 = core::text_to_int32(core::ConsoleModel::instance().edit(console::配置窗口控件(名)));
  return 秒 > 0 ? 秒 * 1000 : 0;
}

void 置时钟(std::string_view 时钟, std::int32_t 毫秒) { console::set_timer(core::kMainWindow, 时钟, 毫秒); }

// Sends of the stage packet to everyone go in tasks of this many characters, so other
// players' requests are served between them.
constexpr std::size_t k每批人数 = 200;

// Takes ids, not connections: a batch may run later, and the connection is looked up only then.
void 阶段包给(const std::vector<std::int32_t>& 角色表) {
  for (std::int32_t 角色ID : 角色表) {
    const net::ConnectionId 连接 = 客户表().ID取客户(角色ID);
    if (连接 == 0) continue;
    const auto 文档 = 看角色(角色ID);
    试道_阶段封包(连接, 文档->integer("元魔值"), 文档->integer("对决值"), 文档->integer("世道总积分"));
  }
}

// Every character in the game gets its stage packet with its own scores: the first batch
// now, the others in logic tasks of their own (a character gone by its batch gets none).
void 阶段包给全部() {
  std::vector<std::int32_t> 批;
  bool 首批 = true;
  // With 450 characters, 200 are served at once, 200 in a first task and 50 in a second.
  auto 送出 = [&] {
    if (首批) {
      阶段包给(批);
      首批 = false;
    } else {
      core::post_logic([批 = std::move(批)] { 阶段包给(批); });
    }
    // After the move above the vector's content is unspecified; clearing it makes it a fresh,
    // empty batch.
    批.clear();
  };
  for (const auto& [角色ID, 连接] : 客户表().ID表()) {
    批.push_back(角色ID);
    if (批.size() == k每批人数) 送出();
  }
  if (!批.empty()) 送出();
}

// Shared by both start buttons. 进行中 makes a second press do nothing, also on the other button,
// which stays enabled. The first shout is due after 30 seconds and registration after 60; until
// then the flag at 0 keeps sign-up closed.
bool 开启试道() {
  试道日程值& 日程 = 试道日程();
  if (日程.进行中) return false;
  日程.进行中 = true;
  加入阶段计时(k广播计时, k广播毫秒, 试道广播);
  加入阶段计时(k报名计时, k报名毫秒, 试道报名);
  日程.报名标志 = 0;
  return true;
}

}  // namespace

试道日程值& 试道日程() {
  static 试道日程值 值;
  return 值;
}

void _按钮2_被单击() {
  TRACE_ROUTINE("_按钮2_被单击");
  if (开启试道()) core::ConsoleModel::instance().set_enabled(k试道按钮, false);
}

void _按钮50_被单击() {
  TRACE_ROUTINE("_按钮50_被单击");
  if (开启试道()) core::ConsoleModel::instance().set_enabled(console::配置窗口控件(k开启试道按钮), false);
}

void 试道广播() {
  TRACE_ROUTINE("试道广播");
  server::定时喊话(k赛程公告频道, k广播公告);
}

void 试道报名() {
  TRACE_ROUTINE("试道报名");
  清除试道称谓();
  移除阶段计时(k广播计时);
  移除阶段计时(k报名计时);
  置时钟(k试道时钟, 1000);
  置时钟(k世道刷新, 1000);
  试道阶段().阶段 = k报名阶段;
  试道日程().报名标志 = 1;
  清空试道报名();
  // Despite the name this is a time ahead: with k报名框 at 600 it is the moment the 元魔 stage is due.
  试道阶段().阶段开始时间 = 取时间戳() + k报名提前秒;
  server::定时喊话(k赛程公告频道, k报名公告);
  加入阶段计时(k元魔战斗计时, 配置框毫秒(k报名框), 元魔战斗);
}

void 元魔战斗() {
  TRACE_ROUTINE("元魔战斗");
  移除阶段计时(k元魔战斗计时);
  // This also closes the sign-up, since 世道投票信息 refuses from this stage on.
  试道阶段().阶段 = k元魔阶段;
  server::定时喊话(k赛程公告频道, k元魔公告);
  for (std::int32_t 波 = 0; 波 < k元魔波数; ++波) 怪物注册表().增加元魔();
  加入阶段计时(k生成元魔计时, k生成元魔毫秒, 生成元魔);
  加入阶段计时(k巅峰准备计时, 配置框毫秒(k元魔框), 巅峰准备);
  阶段包给全部();
}

void 生成元魔() {
  TRACE_ROUTINE("生成元魔");
  怪物注册表().增加元魔();
}

void 巅峰准备() {
  TRACE_ROUTINE("巅峰准备");
  // The spawn timer goes first, so that no new 元魔 appears on the map once it has been cleared.
  移除阶段计时(k生成元魔计时);
  移除阶段计时(k巅峰准备计时);
  怪物注册表().地图id删除怪物(k试道场地图);
  怪物注册表().地图id删除怪物(k试道场地图);
  试道阶段().阶段 = k巅峰准备阶段;
  试道阶段().巅峰准备开始时间 = 取时间戳();
  server::定时喊话(k赛程公告频道, k准备公告);
  加入阶段计时(k试道对决计时, 配置框毫秒(k准备框), 试道对决);
  阶段包给全部();
}

void 试道对决() {
  TRACE_ROUTINE("试道对决");
  移除阶段计时(k试道对决计时);
  试道阶段().阶段 = k巅峰对决阶段;
  server::定时喊话(k赛程公告频道, k对决公告);
  阶段包给全部();
  // Comes last, when the stage is already set. Only the first batch of stage packets is sure to be
  // out by now; the others wait as tasks of their own.
  试道().开始对决();
}

void _试道时钟_周期事件() {
  TRACE_ROUTINE("_试道时钟_周期事件");
  试道日程().调试时间 -= 1;
  auto& m = core::ConsoleModel::instance();
  // One tick takes one second from the first box above 0 and leaves. These are the boxes under
  // their bare names, while the stage timers read those of the configuration window, so clock and
  // stages keep step only while both hold the same times.
  for (const 倒计时框& 框 : k倒计时框) {
    const std::int32_t 秒 = core::text_to_int32(m.edit(框.名));
    if (秒 > 0) {
      m.set_edit(框.名, std::to_string(秒 - 1));
      return;
    }
  }
  // Reached on the tick after the last box came to 0, the 6121st with the defaults. The clock is
  // set to 0 before the boxes are refilled, as a running one would count them down again.
  置时钟(k试道时钟, 0);
  试道阶段().阶段 = k报名阶段;
  // The stage is back at registration, so this flag alone keeps sign-up closed until the next
  // 试道报名.
  试道日程().报名标志 = 0;
  结束试道();
  清空试道报名();
  for (const 倒计时框& 框 : k倒计时框) m.set_edit(框.名, 框.默认);
  m.set_enabled(k试道按钮, true);
  m.set_enabled(console::配置窗口控件(k开启试道按钮), true);
  试道日程().进行中 = false;
}

void _世道刷新_周期事件() {
  TRACE_ROUTINE("_世道刷新_周期事件");
  for (const auto& [角色ID, 连接] : 客户表().ID表()) {
    if (客户表().取坐标(连接).地图 != k试道场地图) continue;
    const auto 文档 = 看角色(角色ID);
    试道_阶段封包(连接, 文档->integer("元魔值"), 文档->integer("对决值"), 文档->integer("世道总积分"));
  }
}

void 结束试道() {
  TRACE_ROUTINE("结束试道");
  for (std::int32_t 赛区等级 : k试道赛区) 试道().强制结束试道(赛区等级);
  // A stage timer still pending would move the stage on after the end, and start duels
  // whose pass nothing stops.
  for (std::int32_t 编号 : k阶段计时) 移除阶段计时(编号);
}

void GM调试试道(net::ConnectionId 连接) {
  TRACE_ROUTINE("GM调试试道");
  封包写入类 写;
  写.写十六进制("C0 19 00 00 00 01 00 02 00 03");
  写.写整数(试道日程().调试时间, true);
  写.写十六进制("00 00 00 00 00 00 00 00 01 00");
  发送缓冲 缓冲;
  写.追加封包到(缓冲);
  服务_Send_快速(连接, std::move(缓冲));
}

// Resets the values and the sign-ups only; timers, clocks and boxes are left as they are.
void 试道初始化() {
  试道阶段() = 试道阶段值{};
  试道日程() = 试道日程值{};
  清空试道报名();
}
