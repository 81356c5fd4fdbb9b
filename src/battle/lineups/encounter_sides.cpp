#include "battle/lineups/encounter_sides.h"

#include <boost/json/object.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "battle/lineups/monster_attributes.h"
#include "character/appearance.h"
#include "core/config.h"
#include "core/json_table.h"
#include "core/log.h"
#include "core/random.h"
#include "core/trace.h"
#include "session/client_table.h"

namespace {

struct 强盗 {
  std::string_view 名字;
  std::int32_t 头像;
};
// Five robbers, listed twice: a draw of 1 to 10 picks one.
constexpr std::array<强盗, 10> k押镖强盗表{{
    {"东邪", 6201},
    {"西毒", 6202},
    {"清面财狼", 6231},
    {"横江一窝蜂", 6230},
    {"玉面罗刹", 6205},
    {"东邪", 6201},
    {"西毒", 6202},
    {"清面财狼", 6231},
    {"横江一窝蜂", 6230},
    {"玉面罗刹", 6205},
}};

constexpr std::int32_t k押镖道行 = 600000;

// A draw held inside its range: a scripted draw may name any number.
std::int32_t 范围取随机数(std::int32_t a, std::int32_t b) { return std::clamp(外部_取随机数(a, b), a, b); }

// What every walking encounter's monster shares.
void 遇怪怪物(阵容成员记录& 成员, std::size_t i) {
  成员.成员ID = 10000 + static_cast<std::int32_t>(i) + 1;
  成员.站位 = 敌方站位表[i];
  成员.类别 = k类别怪物;
  成员.倒地消失 = 1;
  成员.存活 = 1;
  成员.几率.物理必杀率 = 20;
  成员.几率.物理连击率 = 20;
}

}  // namespace

void 生成阵容_押镖(阵容列表& 敌方, std::int32_t 等级) {
  TRACE_ROUTINE("生成阵容_押镖");
  阵容成员记录 成员;
  for (std::size_t i = 0; i < 敌方站位表.size(); ++i) {
    遇怪怪物(成员, i);
    const 强盗& 行 = k押镖强盗表[static_cast<std::size_t>(范围取随机数(1, 10) - 1)];
    成员.名字 = std::string(行.名字);
    成员.头像 = 行.头像;
    成员.门派 = 范围取随机数(1, 5);
    成员.等级 = static_cast<std::int32_t>((static_cast<double>(等级) + 等级) / 1.5);
    成员.道行 = k押镖道行;
    成员.属性 = 计算怪物属性(成员.等级, "");
    敌方.加入(成员);
  }
}

void 生成阵容_巡逻(阵容列表& 敌方, std::string_view 地图名, std::int32_t 人数) {
  TRACE_ROUTINE("生成阵容_巡逻");
  const core::TableSnapshot 出没 = core::取数据表("出没信息");
  const boost::json::object* 根 = 出没->root().if_object();
  const boost::json::value* 条目 = 根 != nullptr ? 根->if_contains(地图名) : nullptr;
  const boost::json::object* 怪物 = 条目 != nullptr ? 条目->if_object() : nullptr;
  if (怪物 == nullptr || 怪物->empty()) {
    // A map whose entry names no monster would draw from nothing: no patrol, no battle.
    记录日志("出没信息无怪物:" + std::string(地图名));
    return;
  }
  std::vector<std::string> 名单;
  for (const auto& 项 : *怪物) 名单.emplace_back(项.key());
  const core::TableSnapshot 宠物 = core::取数据表("宠物配置");

  const std::int32_t n = std::clamp(人数, 1, 5);
  const std::int32_t 数 = 范围取随机数(n, static_cast<std::int32_t>(n * 2.0));
  阵容成员记录 成员;
  for (std::size_t i = 0; i < static_cast<std::size_t>(数); ++i) {
    遇怪怪物(成员, i);
    const std::string& 名 = 名单[static_cast<std::size_t>(范围取随机数(1, static_cast<std::int32_t>(名单.size())) - 1)];
    成员.名字 = 名;
    // A name the pet table lacks fights all the same, of no school and with no icon.
    成员.门派 = 宠物->integer("//" + 名 + ".phase");
    成员.头像 = 宠物->integer("//" + 名 + ".icon");
    成员.等级 = 配置表::value_integer(怪物->at(名));
    成员.属性 = 计算怪物属性(std::max(成员.等级, 1), "");
    敌方.加入(成员);
  }
}

void 置单人战斗状态(net::ConnectionId 连接) {
  TRACE_ROUTINE("置单人战斗状态");
  if (连接 == 0) return;
  状态记录 状态 = 客户表().取状态(连接);
  状态.在战斗 = 1;
  客户表().置状态(连接, 状态);
  公布地图状态(连接, 连接);
}
