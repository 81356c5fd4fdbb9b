/*
 * Builds the auction group inside the JSON configuration window and forwards its three button
 * clicks to the economy module, passing no input along.
 */
#include "console/auction_controls.h"

#include "console/windows.h"
#include "core/console_model.h"
#include "economy/auction/operation.h"

namespace console {

void 定义拍卖控件() {
  using core::ControlKind;
  constexpr std::string_view 窗口 = "json配置窗口";
  auto& m = core::ConsoleModel::instance();
  m.define("json配置窗口.拍卖分组框", ControlKind::group,
           "拍卖开启后每晚20点整自动结束发放奖励\r\n,后台也可以手动结束,一旦开启中途无法新增拍卖品", "选择夹1", 0);
  m.define(economy::k拍卖日志, ControlKind::memo, "", "拍卖分组框");
  m.define("json配置窗口.拍卖_添加补偿", ControlKind::button, "添加", "拍卖分组框");
  m.define("json配置窗口.拍卖_添加补偿1", ControlKind::button, "开始拍卖", "拍卖分组框");
  m.define("json配置窗口.拍卖_按钮1", ControlKind::button, "手动结束拍卖", "拍卖分组框");
  m.define("json配置窗口.拍卖_价格分组", ControlKind::group, "初始拍卖价格", "拍卖分组框");
  m.define(economy::k拍卖价格框, ControlKind::edit, "10", "拍卖_价格分组");
  m.define("json配置窗口.拍卖_名称分组", ControlKind::group, "宠物名.物品名", "拍卖分组框");
  m.define(economy::k拍卖名称框, ControlKind::edit, "九尾狐", "拍卖_名称分组");
  m.define(economy::k拍卖种类框, ControlKind::combo, "", "拍卖分组框");
  m.combo_clear(economy::k拍卖种类框);
  // Both entries carry the value 0, so only the text or the position (宠物 0, 物品 1) tells the kinds
  // apart.
  m.combo_add(economy::k拍卖种类框, "宠物", 0);
  m.combo_add(economy::k拍卖种类框, "物品", 0);
  m.combo_select(economy::k拍卖种类框, 0);
  // Handlers are bound by window and bare control name, while the definitions above join both with
  // a dot; renaming a button means changing both places.
  on(窗口, "拍卖_添加补偿", "click", [](const Event&) { economy::拍卖_添加(); });
  on(窗口, "拍卖_添加补偿1", "click", [](const Event&) { economy::拍卖_开始(); });
  on(窗口, "拍卖_按钮1", "click", [](const Event&) { economy::拍卖_结束拍卖处理(); });
}

}  // namespace console
