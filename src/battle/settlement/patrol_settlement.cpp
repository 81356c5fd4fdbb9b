#include "battle/settlement/patrol_settlement.h"

#include <boost/json/object.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "battle/settlement/paid_members.h"
#include "character/document.h"
#include "character/experience.h"
#include "character/formula.h"
#include "character/misc_tip.h"
#include "character/panel_packet.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "items/transformation_cards.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/teams/team_table.h"
#include "world/map_cache.h"

namespace {

constexpr std::string_view k押镖任务 = "押送镖银";
// Fighting more than this many levels below the monsters halves the pay again.
constexpr std::int32_t k越级 = 15;
constexpr std::string_view k越级提示 = "由于角色等级低于怪物等级#R15级#n，经验#R消减一半";
constexpr std::int32_t k卡耗点 = 10;
constexpr std::array<std::string_view, 7> k仙子{"粉衣仙子", "青衣仙子", "黄衣仙子", "红衣仙子",
                                             "紫衣仙子", "蓝衣仙子", "白衣仙子"};

// The map's monsters in the sighting table's order, with the first one's level.
struct 出没 {
  std::vector<std::string> 名单;
  std::int32_t 等级 = 0;
};

出没 取出没(std::string_view 地图名) {
  出没 结果;
  const core::TableSnapshot 表 = core::取数据表("出没信息");
  const boost::json::object* 根 = 表->root().if_object();
  const boost::json::value* 条目 = 根 != nullptr ? 根->if_contains(地图名) : nullptr;
  const boost::json::object* 怪物 = 条目 != nullptr ? 条目->if_object() : nullptr;
  if (怪物 == nullptr) return 结果;
  for (const auto& 项 : *怪物) 结果.名单.emplace_back(项.key());
  if (!怪物->empty()) 结果.等级 = 配置表::value_integer(怪物->begin()->value());
  return 结果;
}

// The map's drop: the turtle beach first, then by the first listed monster.
std::string_view 掉落(const 出没& 怪) {
  const std::string& 首 = 怪.名单[0];
  if (怪.名单[1] == "海龟") return "龟甲";
  for (std::string_view 仙子 : k仙子) {
    if (首 == 仙子) return "仙子信物";
  }
  if (首 == "冰晶龙鳞兽" || 首 == "金翅鸢") return "昆仑霞光";
  if (首 == "化蛇兽" || 首 == "狐灵") return "双生鱼";
  return {};
}

void 结算一人(net::ConnectionId 连接, std::int32_t 角色ID, const 出没& 怪, std::int32_t 份数) {
  角色文档 角色 = 取角色(角色ID);
  if (角色.integer("ID") == 0) return;
  const std::int32_t L = 角色.integer("等级");
  std::int32_t 基数 = 饱和取值(static_cast<double>(怪.等级) * L + 外部_取随机数(1, 2000));
  if (L + k越级 < 怪.等级) {
    基数 /= 2;
    文本提示(连接, k越级提示);
    杂项提示(连接, k越级提示);
  }
  std::int32_t 经验 = 基数 / 2;

  if (角色.integer("神木鼎") > 9 && 取几率(30.0F) && 角色.integer("神木鼎开关") == 1) {
    const std::string& 名 = 取几率(50.0F) ? 怪.名单[0] : 怪.名单[1];
    // The points pay for a card the player got: a full card store keeps them.
    if (获得变身卡(连接, "超级" + 名 + "卡")) 角色.set_int("神木鼎", 角色.integer("神木鼎") - k卡耗点);
  }
  if (角色.integer("双倍开关") == 1 && 角色.integer("双倍点") > 1) {
    角色.set_int("双倍点", 角色.integer("双倍点") - 1);
    经验 = 饱和取值(经验 * 2.0);
  }
  发送缓冲 缓冲;
  快速_角色面板(缓冲, 角色, 0);
  服务_Send_快速(连接, 缓冲);
  置角色(角色);
  获得经验(连接, 经验, "巡逻", {.显示提示 = true});
  if (const std::string_view 物品 = 掉落(怪); !物品.empty()) 获得道具(连接, 物品, 份数);
}

}  // namespace

void 战斗结算_巡逻(net::ConnectionId 连接, std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("战斗结算_巡逻");
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  if (任务.是否存在(k押镖任务)) return;
  const 出没 怪 = 取出没(地图缓存().ID取名(坐标.地图));
  if (怪.名单.size() < 2) return;

  // Pay goes to those who fought: a player who joined the team while it fought, or who
  // fled, shares neither the experience nor the drop.
  std::int32_t 队伍索引 = 0;
  const std::vector<队员记录> 队员 = 领奖队员(连接, 胜方ID, 队伍索引);
  // A player alone, or a member away from his team, fought his own encounter.
  if (状态.在队伍 == 0 || 队伍表().是否暂离(队伍索引, 角色ID) != 0) {
    if (std::ranges::find(胜方ID, 角色ID) != 胜方ID.end()) 结算一人(连接, 角色ID, 怪, 1);
    return;
  }
  if (连接 != 队伍表().取队长客户(队伍索引)) return;
  const auto 份数 = static_cast<std::int32_t>(队员.size());
  for (const 队员记录& 员 : 队员) 结算一人(员.连接, 员.角色ID, 怪, 份数);
}
