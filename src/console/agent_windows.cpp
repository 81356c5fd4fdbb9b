/*
 * Runs the operator windows for agents: account search, recharge orders, recharge links and a
 * tutorial text. 创建代理窗口 defines the controls in the shared console model and attaches the click
 * handlers. A handler reads its input from the model, hands database or file work to a worker, and
 * leaves the display to a second callback. The two callbacks share a result object held by
 * shared_ptr, which outlives the handler that made it.
 */
#include "console/agent_windows.h"

#include <array>
#include <memory>
#include <vector>

#include "console/config_files.h"
#include "console/gm_request.h"
#include "console/online_monitor.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/log.h"
#include "core/text.h"
#include "core/trace.h"

namespace console {
namespace {

using core::ControlKind;

// Sets the combo entries, the link boxes and the range of codes 代理编号 accepts, so these stay in
// step.
constexpr std::int32_t k代理数 = 20;
constexpr std::string_view k连接文件 = "/墨川配置/充值连接.json";
constexpr std::string_view k提示标题 = "温馨提示：";

core::ConsoleModel& 代理窗模型() { return core::ConsoleModel::instance(); }
// The window prefix keeps equal short names apart: 按钮1 exists in three of these windows.
std::string 控件(std::string_view 窗口, std::string_view 名字) { return std::string(窗口) + "." + std::string(名字); }
std::string 系统(std::string_view 名字) { return 控件(k代理系统窗口, 名字); }
std::string 订单(std::string_view 名字) { return 控件(k充值订单窗口, 名字); }
std::string 连接(std::string_view 名字) { return 控件(k代理连接窗口, 名字); }

// For n = 3 the path is "//充值连接.代理A3充值连接"; loading and saving share it, so both reach the same
// member.
std::string 连接路径(std::int32_t n) { return "//充值连接.代理A" + std::to_string(n) + "充值连接"; }

// The account list shows no password: the schema keeps none.
const std::vector<std::string> k账号列 = {"sid",      "账号", "safe",     "cookie",  "归属代理",
                                         "注册时间", "权限", "是否封号", "MAC地址", "推广天数"};
// Position of "cookie" in k账号列, counted from 0; it moves with that list.
constexpr std::size_t kCookie列 = 3;
const std::vector<std::string> k订单列 = {"充值金额", "账号", "订单ID", "是否领取", "充值时间"};

// A query's rows and the full count, as a worker found them.
struct 查询结果 {
  // True only when the row query and the total query both succeeded.
  bool 成功 = false;
  std::vector<std::vector<std::string>> 行;
  std::string 总数;
  // Filled by the order query alone; the account search leaves it empty.
  std::string 金额;
};

void 填代理列表(const std::string& 名字) {
  代理窗模型().combo_clear(名字);
  for (std::int32_t n = 1; n <= k代理数; ++n) 代理窗模型().combo_add(名字, "A" + std::to_string(n), n);
  代理窗模型().combo_select(名字, 0);
}

// Without a valid selection the control's own text is returned, so the result need not be one of
// A1 to A20.
std::string 选中代理(const std::string& 名字) {
  const int 选中 = 代理窗模型().combo_selected(名字);
  const auto 项 = 代理窗模型().combo_items(名字);
  if (选中 >= 0 && 选中 < static_cast<int>(项.size())) return 项[static_cast<std::size_t>(选中)].text;
  return 代理窗模型().edit(名字);
}

// Fills a list from the rows: none keeps the list as it was and shows 无记录.
bool 填列表(const std::string& 列表, const std::string& 标签, std::string_view 前缀, const 查询结果& 结果,
         std::string_view 无记录) {
  // Failure is tested before emptiness, since a failed query may have no rows either and must not
  // be reported as "no records".
  if (!结果.成功) {
    message_box("查询失败，请稍后再试", k提示标题);
    return false;
  }
  if (结果.行.empty()) {
    message_box(无记录);
    return false;
  }
  代理窗模型().list_clear(列表);
  for (const auto& 行 : 结果.行) 代理窗模型().list_add_row(列表, 行);
  代理窗模型().set_edit(标签, std::string(前缀) + 结果.总数);
  return true;
}

// The account search on a worker: the list statement and its count with the same value.
void 查账号(core::AccountSql 列表语句, core::AccountSql 计数语句, std::string 值, std::string_view 无记录) {
  auto 结果 = std::make_shared<查询结果>();
  // Only the full listing runs without a parameter; the other statements bind the value even when
  // it is empty. This is worked out before 值 is moved into the worker's closure.
  const bool 有值 = !值.empty() || 列表语句 != core::AccountSql::select_agent_accounts;
  run_on_worker(
      [结果, 列表语句, 计数语句, 值 = std::move(值), 有值] {
        core::DbLease 库 = 账号库连接池().acquire();
        core::DbResult 行 = 有值 ? 库.run(列表语句, {值}) : 库.run(列表语句);
        core::DbResult 数 = 有值 ? 库.run(计数语句, {值}) : 库.run(计数语句);
        结果->成功 = 行.ok && 数.ok;
        结果->行 = std::move(行.rows);
        结果->总数 = 数.text(0, std::size_t{0});
      },
      [结果, 无记录 = std::string(无记录)] {
        // 无记录 was copied into a string because the caller's view need not last until this
        // callback. The progress bar is set to 100 only if the list was filled.
        if (填列表(系统("超级列表框1"), 系统("标签1"), "总数：", *结果, 无记录)) 代理窗模型().set_value(系统("进度条1"), 100);
      });
}

void 账号查找(const Event&) {
  TRACE_ROUTINE("_按钮_读取数据_被单击");
  const std::string 文本 = 代理窗模型().edit(系统("编辑框1"));
  // Blanks only decide whether the box is empty: a name is looked up as typed.
  if (文本.find_first_not_of(" \t\r\n") == std::string::npos) {
    // The empty value together with this statement makes 查账号 run both queries without a parameter.
    return 查账号(core::AccountSql::select_agent_accounts, core::AccountSql::count_agent_accounts, {},
               "没有注册记录！");
  }
  查账号(core::AccountSql::select_agent_accounts_by_account, core::AccountSql::count_agent_accounts_by_account, 文本,
        "没有注册记录！");
}

void 代理注册查找(const Event&) {
  TRACE_ROUTINE("_按钮1_被单击");
  查账号(core::AccountSql::select_agent_accounts_by_code, core::AccountSql::count_agent_accounts_by_code,
        选中代理(系统("代理列表")), "您当前代理名下还没有注册玩家！");
}

void 行菜单(const Event& 事件) {
  const bool 有行 = 事件.index >= 0;
  // The flag beside 修改 follows whether the click hit a row, while the one beside 删除 is fixed at
  // false. The callback answers item 2 alone.
  popup_menu({{"删除", false}, {"修改", 有行}}, [](int 项) {
    if (项 == 2) open_window(k在线监控窗口, true);
  });
}

// The cookie is shown; the page opens it only when it is an http(s) address.
void 行双击(const Event& 事件) {
  const auto 行 = 代理窗模型().list_rows(系统("超级列表框1"));
  // The index comes from the event and the rows are fetched just now, so it is checked against the
  // current list.
  if (事件.index < 0 || 事件.index >= static_cast<int>(行.size())) return;
  const auto& 列 = 行[static_cast<std::size_t>(事件.index)];
  const std::string cookie = 列.size() > kCookie列 ? 列[kCookie列] : std::string();
  message_box(cookie, "cookie");
  open_url(cookie);
}

void 查询订单(const Event&) {
  TRACE_ROUTINE("_按钮1_被单击");
  const std::string 代码 = 选中代理(订单("代理列表"));
  const std::int32_t n = 代理编号(代码);
  // No statement is built for a code outside A1 to A20.
  if (n == 0) return message_box("没有充值记录");
  auto 结果 = std::make_shared<查询结果>();
  run_on_worker(
      [结果, n] {
        core::DbLease 库 = 账号库连接池().acquire();
        core::DbResult 行 = 库.run(core::代理订单语句(n, core::代理订单::列表));
        core::DbResult 合计 = 库.run(core::代理订单语句(n, core::代理订单::合计));
        结果->成功 = 行.ok && 合计.ok;
        结果->行 = std::move(行.rows);
        // The totals row holds the order count in column 0 and the amount in column 1.
        结果->总数 = 合计.text(0, std::size_t{0});
        结果->金额 = 合计.text(0, std::size_t{1});
      },
      [结果] {
        if (!填列表(订单("超级列表框1"), 订单("标签1"), "订单总数：", *结果, "没有充值记录")) return;
        代理窗模型().set_value(订单("进度条1"), 100);
        代理窗模型().set_edit(订单("标签4"), "总金额：" + 金额文本(结果->金额));
      });
}

void 清空订单(const Event&) {
  TRACE_ROUTINE("_按钮2_被单击");
  const std::string 代码 = 选中代理(订单("代理列表"));
  const std::int32_t n = 代理编号(代码);
  if (n == 0) return message_box("只能清空代理A1到A20的充值订单", k提示标题);
  // The agent is captured with the question, so changing the combo box before answering does not
  // change whose orders are cleared.
  ask("确定清空代理" + 代码 + "所有充值订单？", k提示标题, Buttons::yes_no, [代码, n](Answer 回答) {
    if (回答 != Answer::yes) return;
    struct 清空结果 {
      bool 成功 = false;
      std::string 行数;
    };
    auto 结果 = std::make_shared<清空结果>();
    run_on_worker(
        [结果, n] {
          core::DbLease 库 = 账号库连接池().acquire();
          // The count is taken before the clearing, because afterwards the rows it should report
          // are gone.
          结果->行数 = 库.run(core::代理订单语句(n, core::代理订单::合计)).text(0, std::size_t{0});
          结果->成功 = 库.run(core::代理订单语句(n, core::代理订单::清空)).ok;
        },
        [结果, 代码] {
          // Written for success and failure alike, with the agent and the row count; answering no
          // leaves no entry.
          core::log_line(kGmAuditChannel, "控制台 清空代理订单 代理:" + 审计引号(代码) + " 行数:" +
                                              审计引号(结果->行数) + (结果->成功 ? " 成功" : " 失败"));
          message_box("清除代理" + 代码 + "所有充值订单" + (结果->成功 ? "成功" : "失败"), k提示标题);
        });
  });
}

void 载入连接框() {
  // Holding one snapshot for the loop fills all twenty boxes from the same state of the table.
  const core::TableSnapshot 表 = core::取数据表("充值连接");
  for (std::int32_t n = 1; n <= k代理数; ++n) 代理窗模型().set_edit(连接("连接" + std::to_string(n)), 表->text(连接路径(n)));
}

// The file is read again first, so keys other than the twenty links survive; the boxes
// then overwrite the links, and the tables are reloaded for the game's next request.
void 保存连接(const Event&) {
  TRACE_ROUTINE("_按钮1_被单击");
  std::array<std::string, k代理数> 链接;
  // The boxes are read before the worker starts, so the worker needs no controls. Boxes count from
  // 1 and the array from 0: 连接20 lands in slot 19.
  for (std::int32_t n = 1; n <= k代理数; ++n) 链接[static_cast<std::size_t>(n - 1)] = 代理窗模型().edit(连接("连接" + std::to_string(n)));
  auto 成功 = std::make_shared<bool>(false);
  run_on_worker(
      [链接, 成功] {
        std::string 文本;
        配置表 表;
        if (core::read_text_file(core::run_path(k连接文件), 文本)) 表.parse(文本);
        for (std::int32_t n = 1; n <= k代理数; ++n) 表.set_text(连接路径(n), 链接[static_cast<std::size_t>(n - 1)]);
        *成功 = 写数据文件(std::string(k连接文件), 表.dump_formatted());
        // Reloaded only after a successful write; a failed save leaves the loaded tables as they
        // were.
        if (*成功) core::初始化存取();
      },
      [成功] { message_box(*成功 ? "保存成功" : "保存失败"); });
}

// Shown as a single label. The range A1 to A20 is written out here and does not follow k代理数.
constexpr std::string_view k教程 =
    "添加代理的步骤：\n"
    "1. 在账号数据库中复制充值表 yuanbao 的结构，建一张以代理编号命名的表 A<n>（A1 到 A20）；\n"
    "2. 把支付平台复制出的分区指向表 A<n>；\n"
    "3. 在「代理连接管理」中填写该代理的充值连接并保存；\n"
    "4. 把代理编号加入账号数据库的注册码表 zhucema。";

// Defines controls only; 创建代理窗口 attaches their actions by the same names, so a renamed button must
// be changed in both places.
void 定义窗口() {
  auto& m = 代理窗模型();
  m.define_window(k代理系统窗口, "代理系统");
  m.define(系统("查找标签"), ControlKind::label, "请输入要查找的账号：");
  m.define(系统("编辑框1"), ControlKind::edit);
  m.define(系统("按钮_读取数据"), ControlKind::button, "查找");
  m.define(系统("说明"), ControlKind::label, "账号为空时显示所有玩家，输入账号查找单个玩家；右键点击行显示代理信息");
  m.define(系统("按钮4"), ControlKind::button, "添加代理教程");
  m.define(系统("按钮3"), ControlKind::button, "代理连接管理");
  m.define(系统("按钮2"), ControlKind::button, "查询代理充值");
  m.define(系统("按钮1"), ControlKind::button, "查询代理注册");
  // Read by nothing: the box only carries its hint.
  m.define(系统("编辑框3"), ControlKind::edit);
  m.set_hint(系统("编辑框3"), "输入要查询代理的的邀请码");
  m.define(系统("代理列表"), ControlKind::combo);
  填代理列表(系统("代理列表"));
  m.define(系统("用户标签"), ControlKind::label, "当前登录用户：");
  m.define(系统("标签4"), ControlKind::label);
  m.define(系统("标签1"), ControlKind::label, "注册总数：");
  m.define(系统("进度条1"), ControlKind::progress);
  m.define(系统("超级列表框1"), ControlKind::list);
  m.list_set_columns(系统("超级列表框1"), k账号列);

  m.define_window(k充值订单窗口, "充值订单");
  m.define(订单("超级列表框1"), ControlKind::list);
  m.list_set_columns(订单("超级列表框1"), k订单列);
  m.define(订单("进度条1"), ControlKind::progress);
  m.define(订单("标签1"), ControlKind::label, "订单总数：");
  m.define(订单("标签4"), ControlKind::label, "总金额：");
  m.define(订单("代理列表"), ControlKind::combo);
  填代理列表(订单("代理列表"));
  m.define(订单("按钮1"), ControlKind::button, "查询代理订单");
  m.define(订单("按钮2"), ControlKind::button, "清空当前代理充值订单数据");
  // The invite-code box answers nothing; it is there with its hint, as operators know it.
  m.define(订单("编辑框2"), ControlKind::edit);
  m.set_hint(订单("编辑框2"), "输入要查询的邀请码");

  m.define_window(k代理连接窗口, "代理连接管理");
  // The names 连接1 to 连接20 are rebuilt by 载入连接框 and 保存连接 and must match there.
  for (std::int32_t n = 1; n <= k代理数; ++n) {
    m.define(连接("标签" + std::to_string(n)), ControlKind::label, "代理A" + std::to_string(n) + "充值连接：");
    m.define(连接("连接" + std::to_string(n)), ControlKind::edit);
  }
  m.define(连接("按钮1"), ControlKind::button, "修改保存充值连接");

  m.define_window(k代理教程窗口, "添加代理教程");
  m.define(控件(k代理教程窗口, "标签1"), ControlKind::label, k教程);
}

}  // namespace

// Compares with the plain decimal text of each number, so "A7" gives 7, while "A07", "A21", "a7"
// and "A" give 0. Callers treat 0 as no agent.
std::int32_t 代理编号(std::string_view 代码) {
  if (!代码.starts_with('A')) return 0;
  const std::string_view 数字 = 代码.substr(1);
  for (std::int32_t n = 1; n <= k代理数; ++n) {
    if (数字 == std::to_string(n)) return n;
  }
  return 0;
}

// Drops trailing zeros of the fraction: "12.50" becomes "12.5" and "100.00" becomes "100". Text
// without a point is kept, or "100" would shrink to "1". Empty text gives "0".
std::string 金额文本(std::string_view 小数) {
  std::string 文本(小数);
  if (文本.find('.') != std::string::npos) {
    while (!文本.empty() && 文本.back() == '0') 文本.pop_back();
    if (!文本.empty() && 文本.back() == '.') 文本.pop_back();
  }
  return 文本.empty() ? "0" : 文本;
}

void 创建代理窗口() {
  TRACE_ROUTINE("创建代理窗口");
  定义窗口();
  on(k代理系统窗口, "按钮_读取数据", "click", 账号查找);
  on(k代理系统窗口, "按钮1", "click", 代理注册查找);
  on(k代理系统窗口, "按钮2", "click", [](const Event&) { open_window(k充值订单窗口); });
  on(k代理系统窗口, "按钮3", "click", [](const Event&) {
    // The boxes are filled on each click before the window opens, so edits that were not saved
    // give way to the loaded links.
    载入连接框();
    open_window(k代理连接窗口);
  });
  on(k代理系统窗口, "按钮4", "click", [](const Event&) { open_window(k代理教程窗口); });
  on(k代理系统窗口, "超级列表框1", "rclick", 行菜单);
  on(k代理系统窗口, "超级列表框1", "dblclick", 行双击);
  on(k充值订单窗口, "按钮1", "click", 查询订单);
  on(k充值订单窗口, "按钮2", "click", 清空订单);
  on(k代理连接窗口, "按钮1", "click", 保存连接);
}

void 打开代理系统() {
  TRACE_ROUTINE("打开代理系统");
  // Copied at each opening, so the label shows what the main window's box holds at that moment.
  代理窗模型().set_edit(系统("标签4"), 代理窗模型().edit(std::string(core::kMainWindow) + ".编辑框1"));
  open_window(k代理系统窗口);
}

}  // namespace console
