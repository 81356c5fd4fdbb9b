#include "battle/settlement/statue_settlement.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/challenges/statue_info.h"
#include "battle/lineups/lineup_helpers.h"
#include "battle/settlement/settlement_queue.h"
#include "character/cultivation.h"
#include "character/document.h"
#include "character/title_packet.h"
#include "character/titles.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "social/chat/chat_packet.h"
#include "world/appearance_packets.h"
#include "world/figure_table.h"
#include "world/figures.h"

namespace {

// What a kind pays: the activity key set to 1 and the 道行 of a win and of a loss; the
// element halls keep each element's champion in its own column.
struct 雕像结算 {
  std::string_view 类型;
  std::string_view 活跃键;
  std::int32_t 胜道行;
  std::int32_t 败道行;
  bool 五行列;
};
constexpr std::array<雕像结算, 3> k雕像结算{{
    {"挑战掌门", "挑战掌门活跃度", 0, 0, false},
    {"挑战官府", "英雄会活跃度", 3000, 1500, false},
    {"挑战证道殿", "证道殿活跃度", 3000, 1500, true},
}};

// The statement of each character column; a column of no entry is never written.
struct 列语句 {
  std::string_view 列;
  core::GameSql 语句;
};
constexpr std::array<列语句, 6> k列语句{{
    {"角色", core::GameSql::update_statue_holder},
    {"金", core::GameSql::update_statue_metal_holder},
    {"木", core::GameSql::update_statue_wood_holder},
    {"水", core::GameSql::update_statue_water_holder},
    {"火", core::GameSql::update_statue_fire_holder},
    {"土", core::GameSql::update_statue_earth_holder},
}};

const 列语句* 找列语句(std::string_view 列) {
  for (const 列语句& 项 : k列语句) {
    if (项.列 == 列) return &项;
  }
  return nullptr;
}

const 雕像结算* 找雕像结算(std::string_view 类型) {
  for (const 雕像结算& 项 : k雕像结算) {
    if (项.类型 == 类型) return &项;
  }
  return nullptr;
}

// One won statue battle between its steps.
struct 雕像胜利 {
  net::ConnectionId 连接 = 0;
  std::int32_t 角色ID = 0;
  std::int32_t NPC = 0;
  const 雕像结算* 结算 = nullptr;
  std::string 列;  // empty: an element-hall winner of no element, whose row stays as it is
  // The row as read.
  bool 有行 = false;
  std::string 称谓;
  std::int32_t 地图 = 0;
  std::string 坐标;
  std::string 原人物;
  // What the row is to hold, and whether it took it.
  角色文档 新人物;
  std::string 宠物;
  bool 已写 = false;
};

结算队列& 雕像结算队列() {
  static 结算队列 队列;
  return 队列;
}

// The activity point of the kind, then its 道行.
void 结算活跃(net::ConnectionId 连接, std::int32_t 角色ID, const 雕像结算& 结算, std::int32_t 道行) {
  角色文档 文档 = 取角色(角色ID);
  文档.set_int(结算.活跃键, 1);
  置角色(文档);
  if (道行 > 0) 获得道行(连接, 道行, true);
}

// The title leaves the character the statue showed: his cached document while he is in
// the game, his row otherwise.
void 收回称谓(const 配置表& 原人物, std::string_view 称谓) {
  const std::int32_t 原ID = 原人物.integer("ID");
  if (原ID <= 0) return;
  角色文档 文档 = 取角色(原ID);
  boost::json::object* 根 = 文档.root().if_object();
  boost::json::value* 所有 = 根 == nullptr ? nullptr : 根->if_contains("所有称谓");
  boost::json::object* 称谓表 = 所有 == nullptr ? nullptr : 所有->if_object();
  if (称谓表 == nullptr || !称谓表->contains(称谓)) return;
  称谓表->stable_erase(称谓);
  if (!置角色(文档)) 输出系统日志("雕像称谓收回失败:" + std::to_string(原ID));
}

// The statue's row is read; the winner takes the title and is shown, the world is told.
void 入主雕像(雕像胜利& 胜) {
  const 配置表 原人物 = 配置表::from_text(胜.原人物);
  收回称谓(原人物, 胜.称谓);
  角色文档 文档 = 取角色(胜.角色ID);
  角色_增加称谓(文档, 胜.称谓, 胜.称谓);
  置角色(文档);
  配置表 宠物;
  const std::int32_t 参战 = 文档.integer("参战");
  // Without a fighting pet the statue keeps none: an empty column, not an empty record.
  if (参战 != 0 && 取宠物(胜.角色ID, 参战, 宠物)) 胜.宠物 = 宠物.dump();

  发送缓冲 本人;
  取更新外观(本人, 文档);
  角色_取称号包(本人, 文档);
  发送缓冲 地图批;
  取更新外观(地图批, 文档);
  群发_地图(胜.地图, 地图批);
  本人.追加(地图批.取内容());
  服务_Send_快速(胜.连接, 本人);
  系统_喊话(7, "恭喜#R" + 文档.text("名字") + "#n从#Y" + 原人物.text("名字") + "#n手中夺过#Y" + 胜.称谓 +
                   "#n的称谓!大家快向他祝贺吧!");
  胜.新人物 = std::move(文档);
}

// The row holds the winner now: the statue wears his looks on the winner's map, the
// winner sees the statues there, and the day's point and 道行 follow. A position of
// fewer than three parts leaves the statue's look as it was.
void 雕像换装(const 雕像胜利& 胜) {
  const std::int32_t 地图 = 客户表().取坐标(胜.连接).地图;
  if (胜.已写) {
    const std::vector<std::string_view> 部分 = core::split(胜.坐标, ',');
    if (部分.size() >= 3) {
      角色文档 雕像 = 胜.新人物;
      雕像.set_int("ID", 胜.NPC);
      雕像.set_text("称谓", 胜.称谓);
      雕像.set_text("x", 部分[0]);
      雕像.set_text("y", 部分[1]);
      雕像.set_text("z", 部分[2]);
      发送缓冲 批;
      取更新外观(批, 雕像);
      群发_地图(地图, 批);
    }
  }
  发送缓冲 雕像批;
  取地图boss(雕像批, 地图, 胜.连接);
  服务_Send_快速(胜.连接, 雕像批);
  结算活跃(胜.连接, 胜.角色ID, *胜.结算, 胜.结算->胜道行);
}

void 结算雕像胜利(std::shared_ptr<雕像胜利> 胜, 结算队列::完成函数 完成) {
  core::post_worker_then_logic(
      [胜] {
        const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_statue_seat, {胜->NPC});
        胜->有行 = 行.has_row();
        胜->称谓 = 行.text(0, "称谓");
        胜->地图 = core::text_to_int32(行.text(0, "地图"));
        胜->坐标 = 行.text(0, "坐标");
        if (!胜->列.empty()) 胜->原人物 = 行.text(0, 胜->列);
      },
      [胜, 完成] {
        if (!胜->有行) {
          完成();
          return;
        }
        入主雕像(*胜);
        core::post_worker_then_logic(
            [胜] {
              const 列语句* 语句 = 找列语句(胜->列);
              if (语句 == nullptr) return;
              const core::DbResult 写 = 游戏库连接池().run(语句->语句, {胜->新人物.dump(), 胜->宠物, 胜->NPC});
              if (!写.ok) 输出系统日志("雕像写入失败:" + std::to_string(胜->NPC) + " " + 写.error);
              胜->已写 = 写.ok;
              // The statue's dialog, its card and the next challenge show the new holder.
              人物表().刷新();
            },
            [胜, 完成] {
              雕像换装(*胜);
              完成();
            });
      });
}

}  // namespace

void 战斗结算_挑战掌门(net::ConnectionId 连接, std::int32_t NPC, std::int32_t 胜, std::string_view 类型) {
  TRACE_ROUTINE("战斗结算_挑战掌门");
  const 雕像结算* 结算 = 找雕像结算(类型);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (结算 == nullptr || 角色ID == 0) return;
  if (胜 == 0) {
    结算活跃(连接, 角色ID, *结算, 结算->败道行);
    return;
  }
  auto 胜利 = std::make_shared<雕像胜利>();
  胜利->连接 = 连接;
  胜利->角色ID = 角色ID;
  胜利->NPC = NPC;
  胜利->结算 = 结算;
  胜利->列 = 结算->五行列 ? std::string(门派雕像列(取角色(角色ID).integer("门派"))) : std::string("角色");
  雕像结算队列().加入([胜利](结算队列::完成函数 完成) { 结算雕像胜利(胜利, std::move(完成)); });
}
