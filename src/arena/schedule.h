// The tournament's schedule: a start by the operator (启动窗口's 按钮2 "试道", or 按钮50
// "开启试道" of the configuration window) or on Sunday evening, then a chain of stage
// timers — the notice, registration, the 元魔 invasion, the preparation, the duels — and
// two clocks of the start window: 试道时钟 counts the four countdown boxes down and ends
// the tournament, 世道刷新 sends the players on the field their stage packet every second.
//
// One tournament runs at a time: a start while one is announced or running does nothing.
// Logic executor only.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/connection_id.h"

// The controls: the start window's four countdown boxes (the configuration window has
// boxes of the same names, read by the stage timers), its button and its two clocks.
inline constexpr std::string_view k报名框 = "世道倒计时第一阶段";
inline constexpr std::string_view k元魔框 = "世道倒计时第二阶段";
inline constexpr std::string_view k准备框 = "世道倒计时第三阶段1";
inline constexpr std::string_view k对决框 = "世道倒计时第三阶段";
inline constexpr std::string_view k试道按钮 = "按钮2";
inline constexpr std::string_view k开启试道按钮 = "按钮50";
inline constexpr std::string_view k试道时钟 = "试道时钟";
inline constexpr std::string_view k世道刷新 = "世道刷新";

// The values the tournament keeps besides the stage (arena/stage_packet.h).
struct 试道日程值 {
  std::int32_t 报名标志 = 0;    // 试道报名标志: 1 from registration to the end
  std::int32_t 调试时间 = 0;    // 试道调试时间: the GM's test counter
  bool 进行中 = false;          // announced or running
};
试道日程值& 试道日程();

// The starts: 按钮2 of the start window (also the Sunday start) and 按钮50 of the
// configuration window. Each disables its own button.
void _按钮2_被单击();
void _按钮50_被单击();

// The stage routines, each run once by its timer (生成元魔 every minute of stage 1).
void 试道广播();
void 试道报名();
void 元魔战斗();
void 生成元魔();
void 巅峰准备();
void 试道对决();

// The two clocks of the start window.
void _试道时钟_周期事件();
void _世道刷新_周期事件();

// The end: every bracket's forced end, and no stage timer left.
void 结束试道();

// The GM's test packet: C0 19 with the scores 1, 2, 3 and 试道调试时间 as the stage start.
void GM调试试道(net::ConnectionId 连接);

// The start-up state: no tournament, every value 0.
void 试道初始化();
