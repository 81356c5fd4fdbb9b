/*
 * Raises the target count of one skill to 10 in exchange for a book from the bag. The support and
 * hindrance entries pick the skill by the character's school and pass it to 人物技能秒10, which also
 * serves direct calls with a skill ID. That function tests the levels first, then takes the book,
 * and only then changes the skill.
 */
#include "character/skill_books.h"

#include <array>
#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/skill_packets.h"
#include "character/skill_store.h"
#include "character/skills.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::int32_t k需角色等级 = 139;
constexpr std::int32_t k需技能等级 = 200;
constexpr std::int32_t k目标数 = 10;

using 门派技能 = std::array<std::int32_t, 5>;
constexpr 门派技能 k辅助技能{35, 85, 135, 185, 235};
constexpr 门派技能 k障碍技能{25, 75, 125, 175, 225};

std::string_view 书名(std::int32_t 种类) {
  switch (种类) {
    case 1:
      return "攻击技能秒10技能书";
    case 2:
      return "辅助技能秒10技能书";
    case 3:
      return "障碍技能秒10技能书";
    default:
      return {};
  }
}

// Schools count from 1 and the table from 0, so school 3 with the support table gives skill 135.
// The range test must stay ahead of the lookup.
void 门派技能秒10(net::ConnectionId 连接, const 门派技能& 技能表, std::int32_t 种类) {
  const std::int32_t 门派 = 取角色(客户表().取ID(连接)).integer("门派");
  if (门派 < 1 || 门派 > 5) return;
  人物技能秒10(连接, 技能表[static_cast<std::size_t>(门派 - 1)], 种类);
}

}  // namespace

void 人物技能秒10(net::ConnectionId 连接, std::int32_t 技能ID, std::int32_t 种类) {
  TRACE_ROUTINE("人物技能秒10");
  const std::string_view 书 = 书名(种类);
  if (书.empty()) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  背包.打开背包(角色ID);
  技能类 技能;
  技能.打开(角色ID);
  const 角色文档 文档 = 取角色(角色ID);
  bool 存在 = false;
  技能记录 记录 = 技能.取技能(技能ID, 存在);
  const std::string 名称 = 取技能配置(技能ID).名称;

  // Also stops a character whose skill store is not cached: its skill reads as level 0.
  if (文档.integer("等级") < k需角色等级 || 记录.integer("等级") < k需技能等级) {
    文本提示(连接, "学习#R" + 名称 + "#n秒10，等级必须达到139级且技能等级提升至200级才可以使用技能书");
    return;
  }
  发送缓冲 背包缓冲;
  // The second call runs only when the first removed nothing, so at most one book is used. If both
  // fail, the request ends before the bag or skill is saved.
  if (!背包.名字删除物品(书, 1, false, 背包缓冲) && !背包.名字删除物品(书, 1, true, 背包缓冲)) {
    文本提示(连接, "你没有技能书!");
    return;
  }
  服务_Send_快速(连接, 背包缓冲);
  背包.保存();

  记录.set_int("目标", k目标数);
  发送缓冲 缓冲;
  // Connection 0 leaves out the equipment bonus, so this block shows the stored level.
  组合技能包1(缓冲, 角色ID, 1, 取技能包(记录, 0, 0));
  取组合提示(缓冲, "恭喜道友#R" + 名称 + "#n技能目标数提升了为10个");
  服务_Send_快速(连接, 缓冲);
  技能.置技能(记录);
  技能.保存();
}

void 辅助技能秒10(net::ConnectionId 连接) {
  TRACE_ROUTINE("辅助技能秒10");
  门派技能秒10(连接, k辅助技能, 2);
}

void 障碍技能秒10(net::ConnectionId 连接) {
  TRACE_ROUTINE("障碍技能秒10");
  门派技能秒10(连接, k障碍技能, 3);
}
