// The configuration editor of json配置窗口: a load button per configuration file copies
// the table the server holds into the editing box as indented JSON; the operator checks
// the text against a tree view, compacts or indents it, and saves it, which writes the
// file and reloads the game-data tables so that the server works with the new values at
// once. The text is read by the editor's JSON document (console/json_script.h), never
// evaluated.
//
// Controls (all of json配置窗口): 编辑框1 the text, 编辑框4 the name of the last load (out
// of sight), 树型框1 the tree, 编辑框2/编辑框3 the selected item's name and value,
// 选择框1 "同步更新预览" (every change of the text checks it), 按钮6 save, 按钮1 check,
// 按钮3 compact, 按钮2 indent, 按钮4 empty. Logic executor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/console_model.h"

namespace console {

inline constexpr std::string_view k配置窗口 = "json配置窗口";
// "json配置窗口.<control>", the model's name of one of its controls.
std::string 配置窗口控件(std::string_view 控件);

// What runs after the game-data tables were loaded again for a saved file.
enum class 保存后 { 无, 初始化配置, 重建地图缓存, 重启刷怪 };

// One configuration the editor loads and saves: its name (written into 编辑框4), its load
// button with caption, the file under the run directory, and where the button sits: a
// group box, or a page of the tab control 选择夹1.
struct 配置行 {
  std::string_view 名;
  std::string_view 按钮;
  std::string_view 标题;
  std::string_view 文件;
  保存后 后续 = 保存后::无;
  std::string_view 分组;
  int 页 = 0;
};

// The configurations in the order the operators know them. 宠物配置 and 道具配置 have no
// load button (按钮7 and 按钮9 only tell the operator to edit their files by hand).
const std::vector<配置行>& 配置文件表();
// The row of a name, compared exactly; nullptr for none.
const 配置行* 查配置行(std::string_view 名);

// The tree of a JSON text: "Json" on top (depth 1, picture 3), then every member in
// pre-order, an object or list as its name (picture 1), a plain value as "name = value"
// (picture 2), list elements named "[index]". False after the message "代码出错啦" when
// the text is neither JSON nor an object literal.
bool JSON转树项(std::string_view 文本, std::vector<core::TreeItem>& 树项);

// Binds the editor's handlers and the load buttons (the layout defines the controls).
void 绑定配置编辑();

}  // namespace console

// The editor's handlers, named after their control and event.
namespace json配置窗口 {
void 载入配置(std::string_view 名);  // a load button: the table into 编辑框1, the panel opened
void _按钮6_被单击();                // save
void _按钮1_被单击();                // check
void _按钮3_被单击();                // compact
void _按钮2_被单击();                // indent
void _按钮4_被单击();                // empty
void _树型框1_选择(int 项);          // show the selected item in 编辑框2 and 编辑框3
void _树型框1_展开收起(int 项, bool 展开);
}  // namespace json配置窗口
