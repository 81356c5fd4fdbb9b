#include "world/story_dialogs.h"

#include <string>

#include "core/config.h"
#include "core/json_table.h"
#include "core/text.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/send.h"
#include "quests/main_quest.h"
#include "world/dialog_packets.h"
#include "world/figures.h"

namespace {

// The script of that key in the file; an empty object when the file, the key or an
// object under it is missing.
配置表 读剧本(const std::string& 相对路径, std::string_view 键) {
  std::string 文本;
  配置表 文件;
  if (!core::read_text_file(core::run_path(相对路径), 文本) || !文件.parse(文本)) return {};
  const boost::json::value* 剧本 = 文件.root().as_object().if_contains(键);
  if (剧本 == nullptr || !剧本->is_object()) return {};
  return 配置表{*剧本};
}

boost::json::object* 取步(配置表& 剧本, std::string_view 步) {
  boost::json::value* 值 = 剧本.root().as_object().if_contains(步);
  return 值 != nullptr ? 值->if_object() : nullptr;
}

// The plain lines spoken by "玩家" take the character's name and portrait.
void 代入玩家(配置表& 剧本, const 角色文档& 文档) {
  for (auto& 成员 : 剧本.root().as_object()) {
    boost::json::object* 步 = 成员.value().if_object();
    if (步 == nullptr) continue;
    const 配置表 读{boost::json::value(*步)};
    if (读.text("功能") != "对话" || 读.text("名字") != "玩家") continue;
    (*步)["名字"] = 文档.text("名字");
    (*步)["头像"] = 文档.integer("头像");
  }
}

// Stores the script as the client's story and sends its first line. The options of that
// line count as offered by the NPC the script belongs to (0 for a one-off script).
void 显示首行(net::ConnectionId 连接, const 配置表& 剧本, std::string_view 键, std::int32_t NPC) {
  std::int32_t 槽号 = 0;
  if (!索引表().取客户索引(连接, 槽号)) return;
  客户表().对话置空(槽号);
  客户表().置对话(槽号, 剧本);
  客户表().置对话NPC(槽号, NPC);
  const std::int32_t 步号 = 客户表().对话自增(槽号);
  const 配置表 步 = 剧本.object(std::to_string(步号));
  记录对话选项(连接, NPC, 步.text("内容"));
  服务_Send(连接, 组对话包(步号, 步.text("名字"), 步.integer("头像"), 步.text("内容"), 键));
}

}  // namespace

void 打开剧情对话(net::ConnectionId 连接, std::int32_t NPC, std::string_view 键) {
  TRACE_ROUTINE("打开剧情对话");
  关闭对话(连接);
  // The path is built from the decimal id alone: nothing the client sends names a file.
  配置表 剧本 = 读剧本("/data/剧情/" + std::to_string(NPC) + ".json", 键);
  if (剧本.empty()) return;
  代入玩家(剧本, 客户取角色(连接));
  显示首行(连接, 剧本, 键, NPC);
}

bool 有剧情(std::int32_t NPC, std::string_view 键) {
  return !读剧本("/data/剧情/" + std::to_string(NPC) + ".json", 键).empty();
}

void 打开临时对话(net::ConnectionId 连接, std::string_view 键) {
  TRACE_ROUTINE("打开临时对话");
  配置表 剧本 = 读剧本("/data/剧情/临时.json", 键);
  if (剧本.empty()) return;
  const 角色文档 文档 = 客户取角色(连接);
  代入玩家(剧本, 文档);
  // The sect's home as its mountain's maps and its page name it.
  const std::string 师门 = 师门全名(文档.integer("门派"));
  if (键 == "【主线】到达天墉城") {
    if (boost::json::object* 步 = 取步(剧本, "1")) {
      (*步)["内容"] = "赶紧先把#Y莲花姑娘#n托付的包裹交给#Y杨镖头#n，再赶往#R" + 师门 + "#n吧！";
    }
  } else if (键 == "【主线】到达师门") {
    if (boost::json::object* 步 = 取步(剧本, "0")) {
      (*步)["内容"] = "#R" + 师门 + "#n果然有仙道大家气象，若能在此修行，定能得证大道！";
    }
  }
  显示首行(连接, 剧本, 键, 0);
}
