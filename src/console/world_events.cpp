/*
 * Binds the buttons of two operator windows to world events and runs the periodic DIY boss spawns
 * behind two of them. The 绑定 functions define controls in the shared console model and attach
 * click handlers, which call the monster registry, the star spawner, the chat broadcast or the
 * boss threads. Starting the bosses reads the DIYboss table for switches and intervals; after that
 * each thread calls 刷新DIY怪物 with its own number, and that function reads the table again for count
 * and name. The handlers reach the threads through DIY刷怪(), so a test can put its own instance
 * behind the same buttons.
 */
#include "console/world_events.h"

#include <limits>
#include <string>
#include <string_view>

#include "battle/monsters/registry.h"
#include "battle/monsters/spawn_timers.h"
#include "console/config_editor.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/log.h"
#include "core/random.h"
#include "core/trace.h"
#include "social/chat/chat_packet.h"

namespace console {
namespace {

using core::ControlKind;

constexpr std::int32_t k每分钟毫秒 = 60000;
constexpr std::int32_t k公告频道 = 19;
constexpr std::int32_t k上古万年最低等级 = 70;
constexpr std::int32_t k上古万年最高等级 = 139;
constexpr std::int32_t k烟花周期毫秒 = 1000;

// Hover hints of the twin buttons; the backslashes are the operators' own separators.
constexpr std::string_view k刷新怪物提示 = "刷新超级\\上古\\万年";
constexpr std::string_view k公告提示 = "游戏公告";

constexpr std::string_view k渡劫说明 =
    "渡劫系统开发中\r\n设置1：4-6个渡劫任务需要挑战怪物\r\n设置2：任务开启条件自定义，挑战怪物所需转生等级自定义\r\n"
    "设置3：奖励十万年，五十万年，百万年，千万年系列属性称谓，可自定义属性,名称";

// Not owned: whoever sets it keeps the object alive until it is set back to nullptr.
DIY刷怪类* g_测试刷怪 = nullptr;

// Builds the table path of one boss field: 3 and "刷新数量" give "//boss3.刷新数量".
std::string boss键(std::int32_t 序号, std::string_view 字段) {
  return "//boss" + std::to_string(序号) + "." + std::string(字段);
}

// Shared by the 超级按钮9 of both windows. The two levels are drawn separately, so the pair usually
// differs.
void 刷新上古万年() {
  怪物类& 注册表 = 怪物注册表();
  注册表.增加上古万年("万年老妖", 外部_取随机数(k上古万年最低等级, k上古万年最高等级), true, "");
  注册表.增加上古万年("上古妖王", 外部_取随机数(k上古万年最低等级, k上古万年最高等级), false, "");
}

// Adapts a handler without arguments to the event signature. The lambda holds a copy of the
// function pointer, so nothing here has to outlive the call.
void 事件单击(std::string_view 窗口, std::string_view 名, void (*处理)()) {
  on(窗口, 名, "click", [处理](const Event&) { 处理(); });
}

}  // namespace

// Creates the thread objects without starting them; 开启 does that, and 关闭 and 是否运行 can rely on ten
// non-null entries before then.
DIY刷怪类::DIY刷怪类(core::TimerClock& clock) {
  for (auto& 线程 : 线程_) 线程 = std::make_unique<core::周期线程类>(clock);
}

void DIY刷怪类::开启() {
  const core::TableSnapshot 表 = core::取数据表("DIYboss");
  for (std::int32_t 序号 = 1; 序号 <= k数量; ++序号) {
    // Skips without stopping: a boss switched off in the table while its thread runs goes on until
    // 关闭.
    if (表->integer(boss键(序号, "开启状态")) != 1) continue;
    core::周期线程类& 线程 = *线程_[static_cast<std::size_t>(序号 - 1)];
    // A running thread keeps the interval it was started with; a changed one needs 关闭 and then 开启.
    if (线程.是否运行()) continue;
    // An interval of nothing would spin the thread; one too long for a timer never comes.
    const std::int32_t 分钟 = 表->integer(boss键(序号, "刷新间隔"));
    // The division keeps the product below within 32 bits: 35791 minutes make 2147460000 ms and
    // fit, 35792 would overflow.
    if (分钟 <= 0 || 分钟 > std::numeric_limits<std::int32_t>::max() / k每分钟毫秒) {
      输出系统日志("DIY怪物boss" + std::to_string(序号) + "刷新间隔无效:" + std::to_string(分钟) + ",未开启");
      continue;
    }
    线程.启动([](std::int32_t n) { 刷新DIY怪物(n); }, 分钟 * k每分钟毫秒, 0, 序号);
  }
}

// The waits add up, since the threads are stopped one after another: with 1000 ms for each, the
// caller may be held for about ten seconds.
void DIY刷怪类::关闭(std::int32_t 等待毫秒) {
  for (auto& 线程 : 线程_) 线程->停止(等待毫秒);
}

// The range test comes first and guards the array index, so a number outside 1 to 10 is simply not
// running.
bool DIY刷怪类::是否运行(std::int32_t 序号) const {
  return 序号 >= 1 && 序号 <= k数量 && 线程_[static_cast<std::size_t>(序号 - 1)]->是否运行();
}

DIY刷怪类& DIY刷怪() {
  if (g_测试刷怪 != nullptr) return *g_测试刷怪;
  static auto* 刷怪 = new DIY刷怪类;  // never destroyed: its threads may still run at exit
  return *刷怪;
}

void 使用DIY刷怪(DIY刷怪类* 刷怪) { g_测试刷怪 = 刷怪; }

void 绑定启动窗口事件() {
  auto& m = core::ConsoleModel::instance();
  const std::string_view 窗 = core::kMainWindow;
  m.define("事件区", ControlKind::group, "世界事件");
  m.define("超级按钮9", ControlKind::button, "刷新怪物", "事件区");
  m.set_hint("超级按钮9", k刷新怪物提示);
  m.define("超级按钮10", ControlKind::button, "刷新双星", "事件区");
  m.set_hint("超级按钮10", "刷新天地星");
  m.define("超级按钮5", ControlKind::button, "公告", "事件区");
  m.set_hint("超级按钮5", k公告提示);
  // Without caption, beside the fireworks boxes it serves.
  m.define("按钮5", ControlKind::button, "", "高级配置区");
  事件单击(窗, "超级按钮9", 启动窗口::_超级按钮9_被单击);
  事件单击(窗, "超级按钮10", 启动窗口::_超级按钮10_被单击);
  事件单击(窗, "超级按钮5", 启动窗口::_超级按钮5_被单击);
  事件单击(窗, "按钮5", 启动窗口::_按钮5_被单击);
  // The fireworks festival reads its boxes itself: the timer's tick has nothing to do.
  on(窗, "烟花定时", "tick", [](const Event&) {});
}

// Both windows share one model and reuse names such as 超级按钮9, so controls here are defined under
// 配置窗口控件(...), while the events are bound by window and bare name.
void 绑定配置窗口事件() {
  auto& m = core::ConsoleModel::instance();
  const std::string_view 窗 = k配置窗口;
  m.define(配置窗口控件("标签DIY"), ControlKind::label, "DIY定制boss", "选择夹1", 0);
  m.define(配置窗口控件("编辑框10"), ControlKind::edit, "", "选择夹1", 0);
  m.define(配置窗口控件("按钮68"), ControlKind::button, "开启DIY定制boss刷新", "选择夹1", 0);
  m.define(配置窗口控件("按钮69"), ControlKind::button, "关闭DIY定制boss刷新", "选择夹1", 0);
  m.define(配置窗口控件("超级按钮9"), ControlKind::button, "刷新怪物", "选择夹1", 0);
  m.set_hint(配置窗口控件("超级按钮9"), k刷新怪物提示);
  m.define(配置窗口控件("超级按钮10"), ControlKind::button, "刷新双星", "选择夹1", 0);
  m.define(配置窗口控件("超级按钮8"), ControlKind::button, "清空怪物", "选择夹1", 0);
  m.define(配置窗口控件("编辑框6"), ControlKind::edit, "", "选择夹1", 0);
  m.define(配置窗口控件("超级按钮5"), ControlKind::button, "发送公告", "选择夹1", 0);
  m.set_hint(配置窗口控件("超级按钮5"), k公告提示);
  m.define(配置窗口控件("按钮59"), ControlKind::button, "渡劫系统", "选择夹1", 0);
  事件单击(窗, "按钮68", json配置窗口::_按钮68_被单击);
  事件单击(窗, "按钮69", json配置窗口::_按钮69_被单击);
  事件单击(窗, "超级按钮9", json配置窗口::_超级按钮9_被单击);
  事件单击(窗, "超级按钮10", json配置窗口::_超级按钮10_被单击);
  事件单击(窗, "超级按钮8", json配置窗口::_超级按钮8_被单击);
  事件单击(窗, "超级按钮5", json配置窗口::_超级按钮5_被单击);
  事件单击(窗, "按钮59", json配置窗口::_按钮59_被单击);
}

}  // namespace console

void 刷新DIY怪物(std::int32_t 序号) {
  TRACE_ROUTINE("刷新DIY怪物");
  if (序号 < 1 || 序号 > console::DIY刷怪类::k数量) return;
  // Read at every run: a reload of the data files counts from the next one.
  const core::TableSnapshot 表 = core::取数据表("DIYboss");
  const std::int32_t 数量 = 表->integer(console::boss键(序号, "刷新数量"));
  // The boss number also forms the name handed to the registry: 3 gives "diy3".
  怪物注册表().增加DIY怪物(序号, "diy" + std::to_string(序号), 数量);
  输出系统日志("刷新" + 表->text(console::boss键(序号, "主怪名字")) + std::to_string(数量) + "只");
}

void 启动窗口::_超级按钮9_被单击() {
  TRACE_ROUTINE("_超级按钮9_被单击");
  console::刷新上古万年();
}

void 启动窗口::_超级按钮10_被单击() {
  TRACE_ROUTINE("_超级按钮10_被单击");
  开始刷星();
}

void 启动窗口::_超级按钮5_被单击() {
  TRACE_ROUTINE("_超级按钮5_被单击");
  // An empty box sends an empty notice.
  系统_喊话(console::k公告频道, core::ConsoleModel::instance().edit("编辑框2"));
}

void 启动窗口::_按钮5_被单击() {
  TRACE_ROUTINE("_按钮5_被单击");
  console::set_timer(core::kMainWindow, "烟花定时", console::k烟花周期毫秒);
}

void json配置窗口::_按钮68_被单击() {
  TRACE_ROUTINE("_按钮68_被单击");
  console::DIY刷怪().开启();
  // Set whatever 开启 did: a boss passed over for its interval shows in the log, not here.
  core::ConsoleModel::instance().set_edit(console::配置窗口控件("编辑框10"), "已开启");
}

void json配置窗口::_按钮69_被单击() {
  TRACE_ROUTINE("_按钮69_被单击");
  console::DIY刷怪().关闭();
  core::ConsoleModel::instance().set_edit(console::配置窗口控件("编辑框10"), "未开启");
}

void json配置窗口::_超级按钮9_被单击() {
  TRACE_ROUTINE("_超级按钮9_被单击");
  console::刷新上古万年();
}

void json配置窗口::_超级按钮10_被单击() {
  TRACE_ROUTINE("_超级按钮10_被单击");
  开始刷星();
}

void json配置窗口::_超级按钮8_被单击() {
  TRACE_ROUTINE("_超级按钮8_被单击");
  怪物注册表().清空怪物();
}

void json配置窗口::_超级按钮5_被单击() {
  TRACE_ROUTINE("_超级按钮5_被单击");
  系统_喊话(console::k公告频道, core::ConsoleModel::instance().edit(console::配置窗口控件("编辑框6")));
}

void json配置窗口::_按钮59_被单击() {
  TRACE_ROUTINE("_按钮59_被单击");
  console::message_box(console::k渡劫说明);
}
