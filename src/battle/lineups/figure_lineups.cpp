#include "battle/lineups/figure_lineups.h"

#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "battle/lineups/enemy_builders.h"
#include "battle/lineups/enemy_steps.h"
#include "battle/lineups/lineup_helpers.h"
#include "character/formula.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/log.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/suit.h"

namespace {

constexpr std::int32_t k编号跨度 = 1'111'111;
// Draws of a free id before the fighter is given up (only ids pressed against the int32
// top can use them all).
constexpr int k编号尝试 = 64;
constexpr std::array<std::int64_t, 5> k守护神偏移{0, -1, -2, 1, 2};

// A stored column as a document; a column that holds no JSON object gives none, and a log
// line unless it is empty (no row).
std::optional<配置表> 读文档(const std::string& 文本, std::string_view 来源) {
  配置表 文档;
  if (文档.parse(文本)) return 文档;
  if (!文本.empty()) 记录日志(std::string(来源) + " 不是JSON对象,未加入战斗");
  return std::nullopt;
}

std::int32_t 和(std::int32_t a, std::int32_t b) { return 饱和取值(static_cast<double>(a) + b); }
std::int32_t 倍和(std::int32_t a, double 倍, std::int32_t b) { return 饱和取值(a + 倍 * b); }

// How a stored document's attributes enter the battle: the current 气血 times 气血倍, and
// each 附加 value times the factor of its attribute.
struct 属性倍数 {
  double 气血 = 1;
  double 附加气血 = 1;
  double 附加防御 = 1;
  double 附加攻击 = 1;  // 物伤 and 法伤
  bool 攻击为一 = false;  // a statue strikes for 1
};

战斗属性记录 文档属性(const 配置表& 文档, const 属性倍数& 倍) {
  auto 读 = [&](std::string_view 键) { return 文档.integer(键); };
  战斗属性记录 属性;
  属性.气血 = 饱和取值(倍.气血 * 读("气血"));
  属性.最大气血 = 倍和(读("最大气血"), 倍.附加气血, 读("附加气血"));
  属性.法力 = 读("法力");
  属性.最大法力 = 和(读("最大法力"), 读("附加法力"));
  属性.速度 = 和(读("速度"), 读("附加速度"));
  属性.防御 = 倍和(读("防御"), 倍.附加防御, 读("附加防御"));
  属性.物伤 = 倍.攻击为一 ? 1 : 倍和(读("物伤"), 倍.附加攻击, 读("附加物伤"));
  属性.法伤 = 倍.攻击为一 ? 1 : 倍和(读("法伤"), 倍.附加攻击, 读("附加法伤"));
  return 属性;
}

// The fields a stored character and a stored pet share; 成员ID, 站位 and the looks of
// each kind are the caller's.
void 人物共有(阵容成员记录& 成员, const 配置表& 文档, const 战斗属性记录& 属性) {
  成员.名字 = 文档.text("名字");
  成员.头像 = 文档.integer("头像");
  成员.时装 = 文档.integer("时装");
  成员.门派 = 文档.integer("门派");
  成员.等级 = 文档.integer("等级");
  成员.类别 = k类别怪物;
  成员.存活 = 1;
  成员.离场 = 0;
  成员.属性 = 属性;
}

void 角色几率(阵容成员记录& 成员, const 配置表& 文档) {
  成员.法宝 = 文档.text("法宝");
  成员.几率.物理必杀率 = 文档.integer("物理必杀率");
  成员.几率.物理连击率 = 文档.integer("物理连击率");
  成员.几率.物理连击次 = 文档.integer("物理连击次");
  成员.几率.出法宝 = static_cast<float>(文档.integer("出法宝"));
}

void 宠物成员(阵容成员记录& 成员, const 配置表& 文档, const 战斗属性记录& 属性) {
  人物共有(成员, 文档, 属性);
  成员.道行 = 文档.integer("武学");
  成员.倒地消失 = 1;
  成员.天书 = 文档.object("天书");
  // A pet below type 3 keeps the rates the working record had.
  亲密取宠物几率(成员.几率, 文档.integer("亲密"), 文档.integer("类型"));
}

// B plus a draw, free of the ids taken; nullopt when no free one was drawn.
std::optional<std::int32_t> 取假人编号(std::int32_t B, const 阵容列表& 己方, std::optional<std::int32_t> 已取) {
  for (int n = 0; n < k编号尝试; ++n) {
    const std::int64_t 编号 = static_cast<std::int64_t>(B) + 外部_取随机数(1, k编号跨度);
    if (编号 > std::numeric_limits<std::int32_t>::max()) continue;
    const auto id = static_cast<std::int32_t>(编号);
    if (id == 已取 || 己方.查找(id) != nullptr) continue;
    return id;
  }
  记录日志("假人" + std::to_string(B) + " 取不到空闲的成员ID,未加入战斗");
  return std::nullopt;
}

}  // namespace

库存人物 读假人行(std::int32_t 假人ID) {
  const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_mercenary, {假人ID});
  return {行.text(0, "角色"), 行.text(0, "宠物")};
}

std::array<库存人物, 5> 读守护神行(std::int32_t A) {
  std::array<库存人物, 5> 行表;
  for (std::size_t i = 0; i < 行表.size(); ++i) {
    const std::int64_t id = static_cast<std::int64_t>(A) + k守护神偏移[i];
    if (id < std::numeric_limits<std::int32_t>::min() || id > std::numeric_limits<std::int32_t>::max()) continue;
    const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_guardian_god, {id});
    行表[i] = {行.text(0, "角色"), 行.text(0, "宠物")};
  }
  return 行表;
}

void 生成阵容_假人PK比试(阵容列表& 敌方, std::int32_t B, const 库存人物& 行, const 阵容列表& 己方) {
  TRACE_ROUTINE("生成阵容_假人PK比试");
  const 属性倍数 倍{.气血 = 2, .附加气血 = 2, .附加防御 = 2, .附加攻击 = 4};
  std::optional<std::int32_t> 假人编号;
  if (const std::optional<配置表> 角色 = 读文档(行.角色, "假人" + std::to_string(B) + "角色")) {
    假人编号 = 取假人编号(B, 己方, std::nullopt);
    if (假人编号) {
      阵容成员记录 成员;
      人物共有(成员, *角色, 文档属性(*角色, 倍));
      const std::int32_t 性别 = 角色->integer("性别");
      成员.成员ID = *假人编号;
      成员.站位 = 3;
      成员.武器外观 = 取武器外观(成员.等级, 成员.门派);
      成员.套装 = 取套装外观(成员.等级, 性别, 成员.门派);
      成员.底座 = 取套装底座(成员.门派);
      成员.道行 = 角色->integer("道行");
      成员.倒地消失 = 0;
      角色几率(成员, *角色);
      敌方.加入(成员);
    }
  }
  if (const std::optional<配置表> 宠物 = 读文档(行.宠物, "假人" + std::to_string(B) + "宠物")) {
    if (const std::optional<std::int32_t> 编号 = 取假人编号(B, 己方, 假人编号)) {
      阵容成员记录 成员;
      宠物成员(成员, *宠物, 文档属性(*宠物, 倍));
      成员.成员ID = *编号;
      成员.站位 = 8;
      敌方.加入(成员);
    }
  }
}

void 生成阵容_守护神(阵容列表& 敌方, std::int32_t A, std::span<const 库存人物> 行) {
  TRACE_ROUTINE("生成阵容_守护神");
  const 属性倍数 雕像倍{.附加防御 = 2, .攻击为一 = true};
  const 属性倍数 宠物倍{};
  // One working record per kind: what a statue or pet does not rewrite carries over to
  // the next of its kind.
  阵容成员记录 雕像;
  阵容成员记录 宠物;
  for (std::size_t i = 0; i < 行.size() && i < k守护神偏移.size(); ++i) {
    const std::int64_t id = static_cast<std::int64_t>(A) + k守护神偏移[i];
    if (id < std::numeric_limits<std::int32_t>::min() || id > std::numeric_limits<std::int32_t>::max()) continue;
    const std::string 来源 = "守护神" + std::to_string(id);
    if (const std::optional<配置表> 角色 = 读文档(行[i].角色, 来源 + "角色")) {
      人物共有(雕像, *角色, 文档属性(*角色, 雕像倍));
      雕像.成员ID = static_cast<std::int32_t>(id);
      雕像.站位 = 人物站位表[i];
      雕像.武器外观 = 角色->integer("武器");
      雕像.套装 = 角色->integer("套装");
      雕像.底座 = 角色->integer("底座");
      雕像.道行 = 角色->integer("道行");
      雕像.倒地消失 = 0;
      角色几率(雕像, *角色);
      敌方.加入(雕像);
    }
    if (const std::optional<配置表> 文档 = 读文档(行[i].宠物, 来源 + "宠物")) {
      宠物成员(宠物, *文档, 文档属性(*文档, 宠物倍));
      宠物.成员ID = 饱和取值(static_cast<double>(id) + 10000);
      宠物.站位 = 宠物站位表[i];
      敌方.加入(宠物);
    }
  }
}

void 注册人物阵容() {
  using 实参表 = std::span<const 敌方实参>;
  // The PVE entry passes (L, B, connection) to the duel and (L, A, connection) to the
  // statues; the rows read follow as texts, 角色 then 宠物 of each row.
  注册敌方预读("生成阵容_假人PK比试", [](实参表 a) {
    库存人物 行 = 读假人行(整参(a, 1));
    return std::vector<敌方实参>{std::move(行.角色), std::move(行.宠物)};
  });
  注册对阵生成("生成阵容_假人PK比试", [](实参表 a, const 阵容列表& 己方, 阵容列表& 敌方) {
    生成阵容_假人PK比试(敌方, 整参(a, 1), 库存人物{文参(a, 3), 文参(a, 4)}, 己方);
  });
  注册敌方预读("生成阵容_守护神", [](实参表 a) {
    std::vector<敌方实参> 文本;
    for (库存人物& 行 : 读守护神行(整参(a, 1))) {
      文本.emplace_back(std::move(行.角色));
      文本.emplace_back(std::move(行.宠物));
    }
    return 文本;
  });
  注册对阵生成("生成阵容_守护神", [](实参表 a, const 阵容列表&, 阵容列表& 敌方) {
    std::array<库存人物, 5> 行;
    for (std::size_t i = 0; i < 行.size(); ++i) 行[i] = {文参(a, 3 + 2 * i), 文参(a, 4 + 2 * i)};
    生成阵容_守护神(敌方, 整参(a, 1), 行);
  });
}
