#include "quests/story_steps.h"

#include <string>

#include "battle/pve_entry.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/json_table.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "quests/ascension.h"
#include "quests/dream_stages.h"
#include "quests/dungeon_steps.h"
#include "quests/helping_quest.h"
#include "quests/magic_treasure.h"
#include "quests/main_quest.h"
#include "quests/sect_quest.h"
#include "world/dialog_packets.h"

namespace {

enum 剧情模式 : std::int32_t { 跳过 = 1, 下一句 = 2, 关闭 = 3 };

// The text after the first mark in the line's function, or nullopt without the mark.
bool 取标记后(std::string_view 功能, std::string_view 标记, std::string_view& 后) {
  const std::size_t 位置 = 功能.find(标记);
  if (位置 == std::string_view::npos) return false;
  后 = 功能.substr(位置 + 标记.size());
  return true;
}

// The action of one line, by its "功能"; its 任务, 进度 and 战斗 are the line's own.
void 执行功能(net::ConnectionId 连接, const 配置表& 行) {
  const std::string 功能 = 行.text("功能");
  const std::string 任务 = 行.text("任务");
  const std::int32_t 进度 = 行.integer("进度");
  std::string_view 后;
  if (功能 == "更新飞升任务") {
    更新飞升任务(连接, 进度);
  } else if (功能 == "星神试炼更新任务") {
    星神试炼任务更新(连接, 任务, 进度);
  } else if (功能 == "更新任务") {
    更新_主线任务(连接, 任务, 进度);
  } else if (功能 == "进入战斗") {
    进入战斗PVE(连接, 行.text("战斗"), 0);
  } else if (功能 == "学习力法") {
    任务_学习力法(连接);
  } else if (功能 == "师门任务") {
    const std::int32_t 角色ID = 客户表().取ID(连接);
    任务类 任务表;
    任务表.打开(角色ID);
    // Only an entry round ends in a story; the other kinds end at their own option.
    if (取角色(角色ID).integer("师门任务") < 11 && 任务表.是否存在("师门任务") &&
        是入世师门任务(任务表.取任务("师门任务"))) {
      更新_师门任务(连接, 1);
    }
  } else if (功能 == "助人为乐") {
    更新_助人为乐(连接, 进度);
  } else if (取标记后(功能, "【八仙】", 后)) {
    八仙_更新(连接, 后);
  } else if (取标记后(功能, "【副本】", 后)) {
    副本_更新(连接, 后);
  } else if (功能.find("【法宝任务】") != std::string::npos) {
    法宝_更新领取任务(连接, 进度);
  } else if (功能 == "七杀星君") {
    进入战斗PVE(连接, "七杀星君", 0);
  }
}

}  // namespace

void NPC_剧情对话(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("NPC_剧情对话");
  读取.读整数();
  const std::int32_t 模式 = 读取.读短整数();
  std::int32_t 槽号 = 0;
  const 配置表 剧本 = 客户表().取对话(连接, 槽号);
  if (槽号 == 0 || !剧本.is_object("0")) return;
  const std::int32_t 末步 = static_cast<std::int32_t>(剧本.size()) - 1;

  switch (模式) {
    case 跳过:
      服务_Send(连接, 组对话包(0, "", 0, "", ""));
      if (客户表().执行对话末步(槽号)) 执行功能(连接, 剧本.object(std::to_string(末步)));
      return;
    case 下一句: {
      const std::int32_t 步 = 客户表().对话自增(槽号);
      // Past the last line every field is empty.
      const 配置表 行 = 剧本.object(std::to_string(步));
      const std::string 内容 = 行.text("内容");
      记录对话选项(连接, 客户表().取对话NPC(槽号), 内容);
      服务_Send(连接, 组对话包(步, 行.text("名字"), 行.integer("头像"), 内容, 行.text("任务")));
      if (步 < 0 || 步 > 末步) return;
      if (步 == 末步 && !客户表().执行对话末步(槽号)) return;
      执行功能(连接, 行);
      return;
    }
    case 关闭:
      客户表().对话置空(槽号);
      return;
    default:
      return;
  }
}
