#include "pets/grant.h"

#include <algorithm>
#include <array>
#include <string>

#include "character/document.h"
#include "character/formula.h"
#include "character/pet_store.h"
#include "character/skill_store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/item_use_effects.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/computation.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"
#include "pets/panels/state_packets.h"
#include "pets/pet_ids.h"
#include "quests/sect_quest.h"

namespace {

struct 成长范围 {
  std::string_view 键;
  std::string_view 最小;
  std::string_view 最大;
};
constexpr std::array<成长范围, 5> k成长范围 = {{
    {"气血成长", "minHpGrow", "maxHpGrow"},
    {"法力成长", "minMpGrow", "maxMpGrow"},
    {"速度成长", "minSpGrow", "maxSpGrow"},
    {"物攻成长", "minAdGrow", "maxAdGrow"},
    {"法攻成长", "minApGrow", "maxApGrow"},
}};

// The three basic skills of a new pet, by element: all of kind 146 and ranks 1, 2, 4.
// With the plain mode only element 4 starts two of them at level 1, the targets are 1, 2,
// 1; the packs and boxes that grant "秒10" pets ask for target 10 (mode 1) or 5 (mode 5),
// every skill at level 0.
struct 模板技能 {
  std::int32_t ID;
  std::int32_t 等级;
  std::int32_t 耗蓝;
};
constexpr std::array<std::array<模板技能, 3>, 5> k技能模板 = {{
    {{{11, 0, 0}, {12, 0, 0}, {14, 0, 0}}},
    {{{61, 0, 0}, {62, 0, 0}, {64, 0, 0}}},
    {{{110, 0, 0}, {111, 0, 0}, {113, 0, 0}}},
    {{{161, 1, 1}, {162, 0, 0}, {164, 1, 0}}},
    {{{210, 0, 0}, {211, 0, 0}, {213, 0, 0}}},
}};
constexpr std::int32_t k宠物技能类型 = 146;
constexpr std::array<std::int32_t, 3> k模板目标 = {1, 2, 1};
constexpr std::array<std::int32_t, 3> k模板介数 = {1, 2, 4};

配置表 技能模板(std::int32_t 门派, std::int32_t 模式) {
  配置表 技能组;
  if (门派 < 1 || 门派 > 5) return 技能组;
  const bool 群体 = 模式 == 1 || 模式 == 5;
  const auto& 模板 = k技能模板[static_cast<std::size_t>(门派 - 1)];
  for (std::size_t i = 0; i < 模板.size(); ++i) {
    技能记录 技能;
    技能.set_int("ID", 模板[i].ID);
    技能.set_int("类型", k宠物技能类型);
    技能.set_int("等级", 群体 ? 0 : 模板[i].等级);
    技能.set_int("耗蓝", 群体 ? 0 : 模板[i].耗蓝);
    技能.set_int("目标", 群体 ? (模式 == 1 ? 10 : 5) : k模板目标[i]);
    技能.set_int("介数", k模板介数[i]);
    技能组.set_object(std::to_string(模板[i].ID), 技能);
  }
  return 技能组;
}

// A bound pair with no room between (a maximum below the minimum, a missing maximum)
// gives the minimum; equal bounds give that value without a draw.
std::int32_t 成长值(std::int32_t 最小, std::int32_t 最大) { return 最大 <= 最小 ? 最小 : 取快速随机数(最小, 最大); }

宠物记录 新宠物(std::int32_t ID, std::string_view 名字, const 配置表& 配置, std::int32_t 位置, std::int32_t 主人ID,
                std::int32_t 模式) {
  宠物记录 宠物;
  宠物.set_int("ID", ID);
  宠物.set_text("名字", 名字);
  宠物.set_text("原名", 名字);
  宠物.set_int("头像", 配置.integer("icon"));
  宠物.set_int("等级", 1);
  宠物.set_int("忠诚", 100);
  宠物.set_int("寿命", 10000);
  宠物.set_int("亲密", 0);
  宠物.set_int("门派", 配置.integer("phase"));
  宠物.set_int("介数", 配置.integer("rank"));
  // The name is a member as it stands, never a path: a "." in it reaches nothing.
  宠物.set_int("类型", core::取数据表("宠物类型")->integer(名字));
  宠物.set_int("是否坐骑", 配置.integer("horse"));
  宠物.set_int("携带等级", 配置.integer("level"));
  for (const 成长范围& 范围 : k成长范围) {
    宠物.set_int(范围.键, 成长值(配置.integer(范围.最小), 配置.integer(范围.最大)));
  }
  宠物.set_int("位置", 位置);
  宠物.set_int("主人ID", 主人ID);
  宠物.set_int("最大点化", 取点化满灵气(宠物.integer("类型"), 宠物.integer("携带等级"), 宠物.integer("是否坐骑")));
  宠物.set_int("最大羽化", 取羽化满灵气(宠物.integer("类型"), 0));
  宠物.set_object("基础技能", 技能模板(宠物.integer("门派"), 模式));
  return 宠物;
}

}  // namespace

std::int32_t 获得宠物(net::ConnectionId 连接, std::string_view 名字, bool 参战, std::int32_t* 位置) {
  return 获得宠物定制(连接, 名字, 参战, 0, 位置);
}

std::int32_t 获得宠物定制(net::ConnectionId 连接, std::string_view 名字, bool 参战, std::int32_t 模式,
                          std::int32_t* 位置) {
  TRACE_ROUTINE("获得宠物定制");
  if (!有宠物配置(名字)) return 0;
  const std::int32_t 主人ID = 客户表().取ID(连接);
  宠物仓库类 仓库;
  if (主人ID == 0 || !仓库.打开宠物(主人ID)) return 0;
  const std::int32_t 空位 = 仓库.取空位();
  if (空位 == 0) {
    文本提示(连接, "#n宠物携带上限");
    return 0;
  }

  const 配置表 配置 = core::取数据表("宠物配置")->object(名字);
  宠物记录 宠物 = 新宠物(新宠物ID(仓库), 名字, 配置, 空位, 主人ID, 模式);
  计算宠物(宠物, true);
  const std::int32_t 宠物ID = 宠物.integer("ID");
  // The pet is kept before anything is said of it: a document the cache does not take
  // gives no pet, and the caller charges nothing.
  仓库.置宠物(宠物);
  if (!仓库.保存()) return 0;
  if (位置) *位置 = 空位;

  发送缓冲 缓冲;
  快速_宠物面板(缓冲, 宠物);
  快速_宠物特效(缓冲, 名字, 宠物.integer("头像"));
  if (参战) {
    角色文档 文档 = 取角色(主人ID);
    文档.set_int("参战", 宠物ID);
    置角色(文档);
    设置_宠物参战(缓冲, 宠物ID, pets::k参战状态);
  }
  服务_Send_快速(连接, 缓冲);
  组合提示(连接, "#n恭喜你获得宠物" + std::string(名字));
  遍历背包所需(连接, "", true);
  return 宠物ID;
}

std::int32_t 取点化满灵气(std::int32_t 类型, std::int32_t 携带等级, std::int32_t 是否坐骑) {
  if (是否坐骑 != 0 && 类型 == 2) return 300'000;
  if (类型 == 3 || 类型 == 4) return 400'000;
  if (类型 == 9) return 500'000;
  return 截断取值(static_cast<double>(携带等级) * 携带等级 * 30);
}

std::int32_t 取羽化满灵气(std::int32_t 类型, std::int32_t 阶段) {
  static constexpr std::array<std::int32_t, 3> k二类{60'000, 90'000, 150'000};
  static constexpr std::array<std::int32_t, 3> k九类{450'000, 500'000, 600'000};
  static constexpr std::array<std::int32_t, 3> k其他{300'000, 300'000, 300'000};
  const auto& 表 = 类型 == 2 ? k二类 : 类型 == 9 ? k九类 : k其他;
  return 表[static_cast<std::size_t>(std::clamp(阶段, 0, 2))];
}
