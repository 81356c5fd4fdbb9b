#include "console/attribute_editor.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "character/computation.h"
#include "character/document.h"
#include "character/misc_tip.h"
#include "character/panel_packet.h"
#include "character/pet_store.h"
#include "console/character_changes.h"
#include "console/online_monitor.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/trace.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/computation.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"
#include "pets/panels/skill_lists.h"
#include "session/client_table.h"
#include "world/appearance_packets.h"

namespace console {
namespace {

using core::ControlKind;

constexpr double k每年天数 = 366.0;
constexpr std::string_view k操作失败 = "操作失败，请稍后再试";

std::string 属性窗(std::string_view 控件) { return std::string(k属性修改窗口) + "." + std::string(控件); }
core::ConsoleModel& 模型() { return core::ConsoleModel::instance(); }

// One value row: the member, its box and button, and how its change is told.
struct 值行 {
  std::string_view 字段;
  std::string_view 编辑框;
  std::string_view 按钮;
  std::string_view 名称;  // "What" of the notice; empty: no notice (底座)
  std::string_view 后缀;
  bool 重算 = false;      // 计算角色 after the change, the notice sent at once twice
};

constexpr std::array<值行, 14> k值行{{
    {"等级", "编辑框查询到等级", "按钮修改等级", "等级", "级", true},
    {"累计", "编辑框查询到等级1", "按钮修改等级1", "累计充值", "元", true},
    {"经验", "编辑框查询到经验", "按钮修改经验", "经验值", "", false},
    {"潜能", "编辑框查询到潜能", "按钮潜能", "潜能值", "", false},
    {"道行", "编辑框查询到道行", "按钮道行", "道行值", "年", false},
    {"悟道灵气", "编辑框查询到五行币", "按钮五行币", "悟道灵气数", "", false},
    {"VIP等级", "编辑框查询到五行币1", "按钮五行币1", "VIP", "", false},
    {"转生", "编辑框查询到五行币2", "按钮五行币2", "转世等级", "转", true},
    {"金元宝", "编辑框查询到金元宝", "按钮金元宝", "金元宝数", "", false},
    {"银元宝", "编辑框查询到银元宝", "按钮银元宝", "银元宝数", "", false},
    {"抽奖", "编辑框查询到抽奖", "按钮抽奖", "抽奖次数", "", false},
    {"积分", "编辑框查询到积分", "按钮积分", "积分数", "", false},
    {"打金值", "编辑框查询到打金", "按钮打金", "打金值", "", false},
    {"底座", "编辑框查询到底座", "按钮底座", "", "", false},
}};

// Members the raw editors never offer: changing them would move the document, or the
// pet, under another id.
bool 受保护(std::string_view 成员, bool 宠物) { return 成员 == "ID" || (宠物 && 成员 == "主人ID"); }

// The leading decimal number of a text: blanks, a sign, digits, and with 小数 a fraction.
double 前导数(std::string_view 文本, bool 小数) {
  std::size_t i = 0;
  while (i < 文本.size() && (文本[i] == ' ' || 文本[i] == '\t')) ++i;
  bool 负 = false;
  if (i < 文本.size() && (文本[i] == '-' || 文本[i] == '+')) 负 = 文本[i++] == '-';
  double 值 = 0;
  for (; i < 文本.size() && 文本[i] >= '0' && 文本[i] <= '9'; ++i) 值 = 值 * 10 + (文本[i] - '0');
  if (小数 && i < 文本.size() && 文本[i] == '.') {
    double 位 = 0.1;
    for (++i; i < 文本.size() && 文本[i] >= '0' && 文本[i] <= '9'; ++i, 位 /= 10) 值 += (文本[i] - '0') * 位;
  }
  return 负 ? -值 : 值;
}

std::int32_t 饱和(double 值) {
  if (值 >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (值 <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(值);
}

std::string 提示文本(const 值行& 行, std::string_view 输入) {
  return "#Y【提示】#n介于某种原因，GM已施法将你的#Y" + std::string(行.名称) + "#n修改为#R" + std::string(输入) +
         std::string(行.后缀);
}

// The document of the chosen character, for 完成 on the logic executor: at once for one
// in the game, else read on the worker pool with the reply of the event kept open.
void 载入角色(std::int32_t 角色ID, std::function<void(const 角色文档&)> 完成) {
  if (在游戏中(角色ID)) return 完成(取角色(角色ID));
  auto 文档 = std::make_shared<角色文档>();
  run_on_worker([角色ID, 文档] { *文档 = 工作线程取角色(角色ID); }, [文档, 完成 = std::move(完成)] { 完成(*文档); });
}

// A change of the chosen character. In the game: 改 on the document in memory, stored,
// and 包 builds what the player is sent. Otherwise 改 runs on the worker pool on its
// cache entry or row, and only a failure is told, to the operator.
void 修改(std::function<void(角色文档&)> 改, std::function<void(发送缓冲&, const 角色文档&)> 包) {
  const std::int32_t 角色ID = 选中角色ID();
  if (在游戏中(角色ID)) {
    角色文档 文档 = 取角色(角色ID);
    // A document without ID (nobody, or an unreadable entry) is no character's.
    if (!文档.has("ID")) return;
    改(文档);
    置角色(文档);
    const net::ConnectionId 连接 = 客户表().ID取客户(角色ID);
    发送缓冲 缓冲;
    包(缓冲, 文档);
    服务_Send_快速(连接, 缓冲);
    return;
  }
  std::function<void()> 回复 = keep_reply_until([] {});
  修改角色文档(0, 角色ID, std::move(改), [回复](改动结果 结果) {
    if (结果 == 改动结果::失败) message_box(k操作失败);
    回复();
  });
}

void 填充成员(std::string_view 组合框, std::string_view 编辑框, const 配置表& 记录, bool 宠物) {
  auto& m = 模型();
  m.combo_clear(属性窗(组合框));
  for (const std::string& 成员 : 记录.member_names()) {
    const std::int32_t 值 = 记录.integer(成员);
    if (值 != 0 && !受保护(成员, 宠物)) m.combo_add(属性窗(组合框), 成员, 值);
  }
  m.combo_select(属性窗(组合框), 0);
  m.set_edit(属性窗(编辑框), m.combo_items(属性窗(组合框)).empty() ? "" : std::to_string(m.combo_items(属性窗(组合框))[0].value));
}

// The text of the chosen entry of a member list; empty when none.
std::string 选中成员(std::string_view 组合框) {
  const int 选中 = 模型().combo_selected(属性窗(组合框));
  const auto 项 = 模型().combo_items(属性窗(组合框));
  return 选中 >= 0 && 选中 < static_cast<int>(项.size()) ? 项[static_cast<std::size_t>(选中)].text : std::string();
}

void 选中项到框(std::string_view 组合框, std::string_view 编辑框) {
  const int 选中 = 模型().combo_selected(属性窗(组合框));
  const auto 项 = 模型().combo_items(属性窗(组合框));
  if (选中 >= 0 && 选中 < static_cast<int>(项.size())) {
    模型().set_edit(属性窗(编辑框), std::to_string(项[static_cast<std::size_t>(选中)].value));
  }
}

// The fighting pet's record in the pet store of the character in the game; an empty
// record (the store unopened) otherwise.
std::pair<std::shared_ptr<宠物仓库类>, 宠物记录> 参战宠物(const 角色文档& 文档) {
  auto 仓库 = std::make_shared<宠物仓库类>();
  const net::ConnectionId 连接 = 客户表().ID取客户(选中角色ID());
  if (连接 == 0 || !仓库->打开宠物(客户表().取ID(连接))) return {仓库, 宠物记录{}};
  宠物记录 记录 = 仓库->取宠物(文档.integer("参战"));
  return {仓库, std::move(记录)};
}

void 查询并填充(bool 含成员) {
  载入角色(选中角色ID(), [含成员](const 角色文档& 文档) {
    auto& m = 模型();
    m.set_edit(属性窗("编辑框查询到名字"), 文档.text("名字"));
    for (const 值行& 行 : k值行) {
      m.set_edit(属性窗(行.编辑框), 行.字段 == "道行" ? 道行年文本(文档.integer(行.字段)) : std::to_string(文档.integer(行.字段)));
    }
    if (!含成员) return;
    填充成员("组合框1", "编辑框2", 文档, false);
    填充成员("组合框2", "编辑框1", 参战宠物(文档).second, true);
  });
}

void 改值行(const 值行& 行) {
  TRACE_ROUTINE("改值行");
  const std::string 输入 = 模型().edit(属性窗(行.编辑框));
  const std::int32_t 值 = 行.字段 == "道行" ? 输入道行天数(输入) : 输入整数(输入);
  const std::string 提示 = 行.名称.empty() ? std::string() : 提示文本(行, 输入);
  // The recomputing rows tell the player at once, before anything changes.
  if (行.重算 && 在游戏中(选中角色ID())) {
    const net::ConnectionId 连接 = 客户表().ID取客户(选中角色ID());
    文本提示(连接, 提示);
    杂项提示(连接, 提示);
  }
  const std::string 字段(行.字段);
  const bool 重算 = 行.重算;
  const bool 外观 = 行.名称.empty();
  修改(
      [字段, 值, 重算](角色文档& 文档) {
        文档.set_int(字段, 值);
        if (重算) 计算角色(文档, true);
      },
      [提示, 重算, 外观](发送缓冲& 缓冲, const 角色文档& 文档) {
        if (外观) return 取更新外观(缓冲, 文档);
        if (!重算) 取组合提示(缓冲, 提示);
        快速_角色面板(缓冲, 文档, 0);
      });
}

void 改人物成员() {
  const std::string 成员 = 选中成员("组合框1");
  if (成员.empty() || 受保护(成员, false)) return;
  const std::int32_t 值 = 输入整数(模型().edit(属性窗("编辑框2")));
  修改([成员, 值](角色文档& 文档) { 文档.set_int(成员, 值); },
       [](发送缓冲& 缓冲, const 角色文档& 文档) { 快速_角色面板(缓冲, 文档, 0); });
}

// The pet store opens only for a character in the game: for any other nothing changes.
void 改宠物成员() {
  const std::string 成员 = 选中成员("组合框2");
  if (成员.empty() || 受保护(成员, true)) return;
  const net::ConnectionId 连接 = 客户表().ID取客户(选中角色ID());
  if (连接 == 0) return;
  auto [仓库, 记录] = 参战宠物(取角色(选中角色ID()));
  if (!记录.has("ID")) return;
  记录.set_int(成员, 输入整数(模型().edit(属性窗("编辑框1"))));
  发送缓冲 缓冲;
  // The bonus and the skill list show the record as set; the panel as recomputed.
  快速_宠物增益(缓冲, 记录);
  刷新宠物技能(缓冲, 记录);
  计算宠物(记录, false);
  仓库->置宠物(记录);
  快速_宠物面板(缓冲, 记录);
  仓库->保存();
  服务_Send_快速(连接, 缓冲);
}

void 定义属性控件() {
  auto& m = 模型();
  m.define_window(k属性修改窗口, "属性修改");
  m.define(属性窗("基础信息"), ControlKind::group, "基础信息");
  m.define(属性窗("当前选中角色"), ControlKind::label, "当前选中角色：", "基础信息");
  m.define(属性窗("编辑框查询到名字"), ControlKind::edit, "", "基础信息");
  m.define(属性窗("查询按钮"), ControlKind::button, "查询", "基础信息");
  for (const 值行& 行 : k值行) {
    m.define(属性窗(行.编辑框), ControlKind::edit, "", "基础信息");
    m.define(属性窗(行.按钮), ControlKind::button, "修改", "基础信息");
  }
  m.define(属性窗("年"), ControlKind::label, "年", "基础信息");
  m.define(属性窗("参战宠物数据"), ControlKind::group, "参战宠物数据");
  m.define(属性窗("组合框2"), ControlKind::combo, "", "参战宠物数据");
  m.define(属性窗("编辑框1"), ControlKind::edit, "", "参战宠物数据");
  m.define(属性窗("按钮2"), ControlKind::button, "修改", "参战宠物数据");
  m.define(属性窗("宠物提醒"), ControlKind::label, "谨慎修改，调试专用", "参战宠物数据");
  m.define(属性窗("人物数据库信息"), ControlKind::group, "人物数据库信息");
  m.define(属性窗("组合框1"), ControlKind::combo, "", "人物数据库信息");
  m.define(属性窗("编辑框2"), ControlKind::edit, "", "人物数据库信息");
  m.define(属性窗("按钮1"), ControlKind::button, "修改", "人物数据库信息");
  m.define(属性窗("人物提醒"), ControlKind::label, "谨慎修改，调试专用", "人物数据库信息");
  m.define(属性窗("按钮73"), ControlKind::button, "测试", "人物数据库信息");
  m.define(属性窗("编辑框13"), ControlKind::edit, "", "人物数据库信息");
  m.define(属性窗("编辑框3"), ControlKind::edit, "", "人物数据库信息");
  m.define(属性窗("按钮查询"), ControlKind::button, "查询角色");
}

}  // namespace

std::int32_t& 选中角色ID() {
  static std::int32_t id = 0;
  return id;
}

std::int32_t 输入整数(std::string_view 文本) { return 饱和(std::trunc(前导数(文本, false))); }

std::int32_t 输入道行天数(std::string_view 文本) { return 饱和(std::round(前导数(文本, true) * k每年天数)); }

std::string 道行年文本(std::int32_t 天数) {
  char 文本[32];
  std::snprintf(文本, sizeof 文本, "%.13g", 天数 / k每年天数);
  return 文本;
}

void 创建属性修改窗口() {
  TRACE_ROUTINE("创建属性修改窗口");
  定义属性控件();
  on(k属性修改窗口, "查询按钮", "click", [](const Event&) { 查询并填充(false); });
  for (const 值行& 行 : k值行) {
    on(k属性修改窗口, 行.按钮, "click", [&行](const Event&) { 改值行(行); });
  }
  on(k属性修改窗口, "组合框1", "select", [](const Event&) { 选中项到框("组合框1", "编辑框2"); });
  on(k属性修改窗口, "组合框2", "select", [](const Event&) { 选中项到框("组合框2", "编辑框1"); });
  on(k属性修改窗口, "按钮1", "click", [](const Event&) { 改人物成员(); });
  on(k属性修改窗口, "按钮2", "click", [](const Event&) { 改宠物成员(); });
}

void 打开属性修改() {
  TRACE_ROUTINE("打开属性修改");
  选中角色ID() = 输入整数(模型().edit(std::string(k在线监控窗口) + ".编辑框5"));
  查询并填充(true);
  open_window(k属性修改窗口, true);
}

}  // namespace console
