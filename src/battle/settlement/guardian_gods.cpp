#include "battle/settlement/guardian_gods.h"

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/lineups/lineup_helpers.h"
#include "battle/pve_entry.h"
#include "battle/settlement/paid_members.h"
#include "battle/settlement/settlement_queue.h"
#include "character/document.h"
#include "character/title_packet.h"
#include "character/titles.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/chat/chat_packet.h"
#include "social/teams/team_table.h"
#include "world/appearance_packets.h"
#include "world/figure_table.h"

namespace {

constexpr std::int32_t k队伍人数 = 5;
constexpr std::array<std::int32_t, 5> k席位偏移{0, -1, -2, 1, 2};

// The NPCs in groups with the challenger's level band (both ends included) and the tip of
// a challenger outside it.
struct 守护段 {
  std::int32_t 首, 末, 最低, 最高, 提示;
};
constexpr std::array<守护段, 18> k守护段{{
    {800001, 800005, 45, 56, 1},    {800006, 800010, 48, 62, 1},    {800011, 800015, 53, 67, 1},
    {800016, 800020, 56, 70, 1},    {800021, 800025, 59, 73, 1},    {800026, 800030, 62, 76, 1},
    {800031, 800035, 65, 79, 1},    {800036, 800040, 68, 82, 1},    {800041, 800045, 71, 85, 1},
    {800046, 800050, 73, 87, 1},    {800051, 800055, 102, 117, 1},  {800056, 800060, 117, 132, 1},
    {800061, 800061, 107, 122, 1},  {800062, 800065, 107, 122, 2},  {800066, 800070, 112, 127, 2},
    {800071, 800075, 97, 112, 2},   {800076, 800080, 93, 107, 2},   {800081, 800085, 122, 137, 2},
}};

const 守护段* 找守护段(std::int32_t NPC) {
  for (const 守护段& 段 : k守护段) {
    if (NPC >= 段.首 && NPC <= 段.末) return &段;
  }
  return nullptr;
}

// The members of the connection's team that are there (not away), leader first.
std::vector<队员记录> 挑战队员(net::ConnectionId 连接) {
  std::int32_t 索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 索引, 队伍, false);
  return 索引 == 0 ? std::vector<队员记录>{} : 队伍.队员;
}

// One winner and the statue he takes, with the statue's row as read.
struct 席位 {
  std::int32_t 编号 = 0;
  net::ConnectionId 连接 = 0;
  std::int32_t 角色ID = 0;
  bool 有行 = false;
  std::string 称谓;
  std::int32_t 地图 = 0;
  std::string 坐标;
  std::string 原角色;
};

struct 写回 {
  std::int32_t 编号;
  std::string 角色;
  std::string 宠物;
};

// Guardian settlements share their rows; they run in the order the battles ended.
结算队列& 守护神结算队列() {
  static 结算队列 队列;
  return 队列;
}

// The winner takes the statue: its title, his look to his map, the shout, then the
// statue's new look. Gives what the row is to hold.
写回 入席(const 席位& 位) {
  const std::string& 称谓 = 位.称谓;
  角色文档 文档 = 取角色(位.角色ID);
  角色_增加称谓(文档, 称谓, 称谓);
  文档.set_text("称谓", 称谓);
  const std::int32_t 参战 = 文档.integer("参战");
  配置表 宠物;
  取宠物(位.角色ID, 参战, 宠物);

  发送缓冲 批;
  取更新外观(批, 文档);
  角色_取称号包(批, 文档);
  置角色(文档);
  更新角色面板包_文本型(批, 位.角色ID, "002404", 称谓);
  服务_Send_快速(位.连接, 批);

  发送缓冲 地图批;
  取更新外观(地图批, 文档);
  群发_地图(位.地图, 地图批);
  const 配置表 原主 = 配置表::from_text(位.原角色);
  系统_喊话(7, "恭喜#R" + 文档.text("名字") + "#n从#Y" + 原主.text("名字") + "#n手中夺过#Y" + 称谓 +
                   "#n的称谓!大家快向他祝贺吧!");
  写回 行{位.编号, 文档.dump(), 参战 != 0 ? 宠物.dump() : std::string()};

  // The statue wears the winner's looks where it stands; a position of fewer than three
  // parts leaves its look as it was.
  const std::vector<std::string_view> 部分 = core::split(位.坐标, ',');
  if (部分.size() >= 3) {
    文档.set_int("ID", 位.编号);
    文档.set_text("称谓", 称谓);
    文档.set_text("x", 部分[0]);
    文档.set_text("y", 部分[1]);
    文档.set_text("z", 部分[2]);
    取更新外观(地图批, 文档);
    群发_地图(位.地图, 地图批);
  }
  return 行;
}

void 结算守护神(std::vector<席位> 席位表, 结算队列::完成函数 完成) {
  auto 表 = std::make_shared<std::vector<席位>>(std::move(席位表));
  core::post_worker_then_logic(
      [表] {
        for (席位& 位 : *表) {
          const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_guardian_seat, {位.编号});
          位.有行 = 行.has_row();
          位.称谓 = 行.text(0, "称谓");
          位.地图 = core::text_to_int32(行.text(0, "地图"));
          位.坐标 = 行.text(0, "坐标");
          位.原角色 = 行.text(0, "角色");
        }
      },
      [表, 完成] {
        auto 写 = std::make_shared<std::vector<写回>>();
        for (const 席位& 位 : *表) {
          if (位.有行) 写->push_back(入席(位));
        }
        core::post_worker_then_logic(
            [写] {
              for (const 写回& 行 : *写) {
                游戏库连接池().run(core::GameSql::update_guardian_holder, {行.角色, 行.宠物, 行.编号});
              }
              // The statues' dialogs and the map entries show the new holders from now on.
              if (!写->empty()) 人物表().刷新();
            },
            完成);
      });
}

}  // namespace

void 挑战守护神(net::ConnectionId 连接, std::int32_t 守护神) {
  TRACE_ROUTINE("挑战守护神");
  // A guardian god is fought where it stands, by five standing there: the fight takes only
  // the members on the challenger's map, and its winners take the seats of that god's
  // statues. Its dialog, once offered, stays offered wherever the player goes.
  const std::int32_t 地图 = 客户表().取坐标(连接).地图;
  if (人物表().取()->找守护神(地图, 守护神) == nullptr) return;
  队伍记录 在场;
  在场.队员 = 挑战队员(连接);
  留下同图队员(在场, 地图);
  if (在场.队员.size() < k队伍人数) {
    文本提示(连接, "组满5个人再来挑战");
    return;
  }
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 等级 = 文档.integer("等级");
  文档.set_int("npcid", 守护神);
  置角色(文档);
  const 守护段* 段 = 找守护段(守护神);
  if (段 == nullptr) return;
  if (等级 >= 段->最低 && 等级 <= 段->最高) {
    进入战斗_守护神(连接, 守护神, 角色ID);
  } else {
    文本提示(连接, 段->提示 == 1 ? "道友法力高深已经不能在此守护了" : "阁下法力高深，请去指定地图守护");
  }
}

void 进入战斗_守护神(net::ConnectionId 连接, std::int32_t 守护神, std::int32_t) {
  TRACE_ROUTINE("进入战斗_守护神");
  进入战斗PVE(连接, "挑战守护神", 守护神);
}

void 战斗结算_挑战守护神(net::ConnectionId 连接, std::int32_t, std::int32_t 标志,
                   std::span<const std::int32_t> 胜方ID) {
  TRACE_ROUTINE("战斗结算_挑战守护神");
  if (标志 == 0) return;
  // A seat is taken only by who fought for it: a member who joined while the team fought,
  // or fled, takes none and moves nobody off his.
  std::int32_t 队伍索引 = 0;
  const std::vector<队员记录> 队员 = 领奖队员(连接, 胜方ID, 队伍索引);
  const std::int32_t n = 取角色(客户表().取ID(连接)).integer("npcid");
  std::vector<席位> 席位表;
  for (std::size_t i = 0; i < 队员.size() && i < k席位偏移.size(); ++i) {
    const std::int64_t 编号 = static_cast<std::int64_t>(n) + k席位偏移[i];
    if (编号 < 1 || 编号 > std::numeric_limits<std::int32_t>::max()) continue;
    席位 位;
    位.编号 = static_cast<std::int32_t>(编号);
    位.连接 = 队员[i].连接;
    位.角色ID = 队员[i].角色ID;
    席位表.push_back(std::move(位));
  }
  if (席位表.empty()) return;
  守护神结算队列().加入([席位表 = std::move(席位表)](结算队列::完成函数 完成) mutable {
    结算守护神(std::move(席位表), std::move(完成));
  });
}
