#include "battle/lineups/lone_side.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "battle/lineups/own_side_members.h"
#include "character/document.h"
#include "character/formula.h"
#include "core/trace.h"
#include "session/client_table.h"

namespace {

constexpr std::int32_t k单人站位 = 3;
constexpr std::int32_t k单人宠物站位 = 8;

// A physical or spell damage sum of the document: the four plain keys, and with a spirit
// attachment its 附灵 and 真灵 values.
double 伤害和(const 角色文档& 文档, std::string_view 项, bool 有附灵) {
  double s = 0;
  for (const std::string_view 前缀 : {"", "附加", "悟道"}) s += 文档.number(std::string(前缀) + std::string(项));
  s += 文档.number("附加" + std::string(项) + "1");
  if (有附灵) s += 文档.number("附灵附加" + std::string(项)) + 文档.number("真灵附加" + std::string(项));
  return s;
}

// Where the lone member differs from a team's player.
void 单人数值(const 角色文档& 文档, 阵容成员记录& 成员) {
  成员.时装 = 文档.integer("时装");
  const bool 有附灵 = 成员.附灵 != 0;
  // Each factor is truncated on its own: 物伤 100 gives 150, then 195.
  const std::int32_t 物伤 = 饱和取值(伤害和(文档, "物伤", 有附灵) * 1.5);
  成员.属性.物伤 = 饱和取值(static_cast<double>(物伤) * 1.3);
  成员.属性.法伤 = 饱和取值(伤害和(文档, "法伤", 有附灵));
  成员.几率.物理连击次 = 文档.integer("物理连击次");
  成员.几率.反震度 = std::min(成员.几率.反震度, 100);
}

}  // namespace

void 生成阵容_A_单人(net::ConnectionId 连接, std::int32_t 守护标志, 阵容列表& 阵容, std::int32_t& 最高等级,
                 std::int32_t& 人数) {
  TRACE_ROUTINE("生成阵容_A_单人");
  阵容.清空();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  const std::shared_ptr<const 角色文档> 看 = 看角色(角色ID);
  const 角色文档& 文档 = *看;
  const 队员记录 员{连接, 角色ID, 1, 0, 0};
  阵容成员记录 玩家 = 玩家记录(员, k单人站位, 文档);
  单人数值(文档, 玩家);
  阵容成员记录 宠物;
  if (玩家宠物(员, k单人宠物站位, 玩家, 文档, 宠物)) 阵容.加入(宠物);
  阵容.加入(玩家);
  std::int32_t 数 = 1;
  if (守护标志 != 0) 加入守护(std::span(&员, 1), 阵容, 数);
  最高等级 = std::max(1, 玩家.等级);
  人数 = 数;
}
