#include "battle/challenges/statue_challenges.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "battle/battle_manager.h"
#include "battle/challenges/statue_info.h"
#include "battle/lineups/lineup_helpers.h"
#include "battle/start_packets.h"
#include "character/appearance.h"
#include "character/document.h"
#include "character/formula.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "world/figure_table.h"

namespace {

constexpr std::int32_t k掌门最低等级 = 60;
constexpr std::string_view k多欺少 = "英雄之战 怎可以多欺少?";
constexpr std::string_view k已挑战 = "阁下今日已经挑战过了!";
constexpr std::string_view k等级不符 = "阁下等级段不符,莫非是来搞笑的?";

// The school masters, by school 1 to 5.
constexpr std::array<std::int32_t, 5> k掌门{15835, 15850, 14941, 14805, 14892};

// A statue of a hall and the challengers it admits: levels 最低 to 最高 and, in the element
// halls, 性别 1 only (男) or every other 性别.
struct 雕像段 {
  std::int32_t NPC, 最低, 最高;
  bool 男 = true;
};
constexpr std::array<雕像段, 14> k证道殿雕像{{
    {16593, 70, 79, true},    {16557, 80, 89, true},    {16553, 90, 99, true},  {16545, 100, 109, true},
    {16549, 110, 119, true},  {16541, 120, 139, true},  {16595, 70, 79, false}, {16559, 80, 89, false},
    {16555, 90, 99, false},   {16547, 100, 109, false}, {16551, 110, 119, false}, {16543, 120, 139, false},
    {16601, 130, 139, true},  {16602, 130, 139, false},
}};
constexpr std::array<雕像段, 7> k官府雕像{{
    {16743, 70, 79},
    {16741, 80, 89},
    {16739, 90, 99},
    {16735, 100, 109},
    {16737, 110, 119},
    {16733, 120, 139},
    {16744, 130, 139},
}};

template <std::size_t N>
const 雕像段* 找雕像段(const std::array<雕像段, N>& 表, std::int32_t NPC) {
  for (const 雕像段& 段 : 表) {
    if (段.NPC == NPC) return &段;
  }
  return nullptr;
}

bool 段内(const 雕像段& 段, std::int32_t 等级) { return 等级 >= 段.最低 && 等级 <= 段.最高; }

// The sum of a document's values, a missing one counting 0, held to int32.
std::int32_t 雕像整和(const 配置表& 文档, std::initializer_list<std::string_view> 键) {
  double 和 = 0;
  for (const std::string_view 一键 : 键) 和 += 文档.number(一键);
  return 饱和取值(和);
}

// A player or the statue's character: the looks, the current attributes with every
// bonus, and the rates of its document.
void 挑战人物成员(阵容成员记录& 成员, const 配置表& 文档) {
  成员.武器外观 = 文档.integer("武器");
  成员.站位 = 3;
  成员.名字 = 文档.text("名字");
  成员.头像 = 文档.integer("头像");
  成员.时装 = 文档.integer("时装");
  成员.套装 = 文档.integer("套装");
  成员.底座 = 文档.integer("底座");
  成员.门派 = 文档.integer("门派");
  成员.等级 = 文档.integer("等级");
  成员.道行 = 文档.integer("道行");
  成员.zdy时装 = 文档.text("zdy时装");
  成员.存活 = 1;
  成员.离场 = 0;
  成员.倒地消失 = 0;
  成员.法宝 = 文档.text("法宝");
  成员.魂器 = 文档.text("魂器");
  成员.魂器等级 = 文档.integer("魂器等级");
  战斗属性记录& 属性 = 成员.属性;
  属性.最大气血 = 雕像整和(文档, {"最大气血", "附加气血", "附加气血1", "悟道气血"});
  属性.气血 = 属性.最大气血;
  属性.最大法力 = 雕像整和(文档, {"最大法力", "附加法力", "附加法力1"});
  属性.法力 = 属性.最大法力;
  属性.速度 = 雕像整和(文档, {"速度", "附加速度", "附加速度1", "悟道速度"});
  属性.防御 = 雕像整和(文档, {"防御", "附加防御", "附加防御1", "悟道防御"});
  属性.物伤 = 雕像整和(文档, {"物伤", "附加物伤", "附加物伤1", "悟道物伤"});
  属性.法伤 = 雕像整和(文档, {"法伤", "附加法伤", "附加法伤1", "悟道法伤"});
  战斗几率记录& 几率 = 成员.几率;
  几率.物理必杀率 = 雕像整和(文档, {"物理必杀率", "物理必杀率1"});
  几率.物理连击率 = 雕像整和(文档, {"物理连击率", "物理连击率1"});
  几率.物理连击次 = 雕像整和(文档, {"物理连击次", "物理连击次1"});
  几率.出法宝 = static_cast<float>(文档.number("出法宝"));
  几率.出魂器 = 文档.integer("出魂器");
  几率.反震率 = 雕像整和(文档, {"反震率", "反震率1"});
  几率.反震度 = 雕像整和(文档, {"反震度", "反震度1"});
}

// A pet of either side: its own current 气血 and 法力, its rates by its intimacy.
void 挑战宠物成员(阵容成员记录& 成员, const 配置表& 宠物) {
  成员.站位 = 8;
  宠物成员外观(成员, 宠物);
  成员.存活 = 1;
  成员.离场 = 0;
  成员.倒地消失 = 1;
  成员.天书 = 宠物.object("天书");
  战斗属性记录& 属性 = 成员.属性;
  属性.最大气血 = 雕像整和(宠物, {"最大气血", "附加气血"});
  属性.气血 = 宠物.integer("气血");
  属性.最大法力 = 雕像整和(宠物, {"最大法力", "附加法力"});
  属性.法力 = 宠物.integer("法力");
  属性.速度 = 雕像整和(宠物, {"速度", "附加速度"});
  属性.防御 = 雕像整和(宠物, {"防御", "附加防御"});
  属性.物伤 = 雕像整和(宠物, {"物伤", "附加物伤"});
  属性.法伤 = 雕像整和(宠物, {"法伤", "附加法伤"});
  亲密取宠物几率(成员.几率, 宠物.integer("亲密"), 宠物.integer("类型"));
}

// Whether the player fights or watches a battle already: a second one would take his
// connection from the first.
bool 挑战者在战斗(net::ConnectionId 连接) {
  const 状态记录 状态 = 客户表().取状态(连接);
  return 状态.在战斗 != 0 || 状态.观战索引 != 0 || 战斗表().取索引(连接) != 0;
}

// The checks of each family; the document key of its day's attempt when the challenge
// may go on.
std::optional<std::string_view> 掌门可挑战(net::ConnectionId 连接, std::int32_t NPC, const 角色文档& 文档) {
  if (文档.integer("等级") < k掌门最低等级) {
    文本提示(连接, "小弟实力颇为不足，赶快去提升到60级吧！！！");
    return std::nullopt;
  }
  if (文档.integer("挑战掌门") >= 1) {
    文本提示(连接, k已挑战);
    return std::nullopt;
  }
  const std::int32_t 门派 = 文档.integer("门派");
  if (门派 < 1 || 门派 > static_cast<std::int32_t>(k掌门.size()) || k掌门[static_cast<std::size_t>(门派 - 1)] != NPC) {
    文本提示(连接, "去挑战你们的掌门吧!");
    return std::nullopt;
  }
  return "挑战掌门";
}

std::optional<std::string_view> 证道殿可挑战(net::ConnectionId 连接, std::int32_t NPC, const 角色文档& 文档) {
  // A player in no hall (序号 0) is no disciple of any.
  const std::int32_t 殿 = 证道殿序号(客户表().取正道殿ID(连接));
  if (殿 == 0 || 文档.integer("门派") != 殿) {
    文本提示(连接, "阁下非本门派弟子，无法挑战本门派!");
    return std::nullopt;
  }
  if (文档.integer("证道殿") >= 1) {
    文本提示(连接, k已挑战);
    return std::nullopt;
  }
  const 雕像段* 段 = 找雕像段(k证道殿雕像, NPC);
  if (段 == nullptr) return std::nullopt;
  if (段->男 != (文档.integer("性别") == 1)) {
    文本提示(连接, "阁下不懂得男女有别？,莫非是来搞笑的?");
    return std::nullopt;
  }
  if (!段内(*段, 文档.integer("等级"))) {
    文本提示(连接, k等级不符);
    return std::nullopt;
  }
  return "证道殿";
}

std::optional<std::string_view> 官府可挑战(net::ConnectionId 连接, std::int32_t NPC, const 角色文档& 文档) {
  if (文档.integer("英雄会") != 0) {
    文本提示(连接, k已挑战);
    return std::nullopt;
  }
  const 雕像段* 段 = 找雕像段(k官府雕像, NPC);
  if (段 == nullptr) return std::nullopt;
  if (!段内(*段, 文档.integer("等级"))) {
    文本提示(连接, k等级不符);
    return std::nullopt;
  }
  return "英雄会";
}

}  // namespace

void 挑战进入战斗(net::ConnectionId 连接, std::int32_t NPC, std::string_view 目标) {
  TRACE_ROUTINE("挑战进入战斗");
  if (客户表().取状态(连接).在队伍 != 0) {
    文本提示(连接, k多欺少);
    return;
  }
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  std::optional<std::string_view> 次数键;
  std::string 类型;
  if (目标 == "掌门") {
    次数键 = 掌门可挑战(连接, NPC, 文档);
    类型 = "挑战掌门";
  } else if (目标 == "证道殿") {
    次数键 = 证道殿可挑战(连接, NPC, 文档);
    类型 = "挑战证道殿";
  } else if (目标 == "官府") {
    次数键 = 官府可挑战(连接, NPC, 文档);
    类型 = "挑战官府";
  }
  if (!次数键 || !进入战斗_挑战npc(连接, NPC, 角色ID, 类型)) return;
  角色文档 记录 = 取角色(角色ID);
  记录.set_int(*次数键, 1);
  置角色(记录);
}

bool 进入战斗_挑战npc(net::ConnectionId 连接, std::int32_t NPC, std::int32_t 角色ID, std::string_view 类型) {
  TRACE_ROUTINE("进入战斗_挑战npc");
  if (挑战者在战斗(连接)) return false;
  阵容列表 阵营1;
  阵容列表 阵营2;
  if (!生成双方阵容(阵营1, 阵营2, 角色ID, NPC, 连接)) return false;
  发送缓冲 批;
  快速_开战(批, 阵营1, 阵营2);
  if (!战斗表().加入战斗(阵营1, 阵营2, 连接, 0, 类型, NPC)) return false;
  服务_Send_快速(连接, 批);

  状态记录 状态 = 客户表().取状态(连接);
  状态.在战斗 = 1;
  客户表().置状态(连接, 状态);
  公布地图状态(连接, 连接);
  return true;
}

bool 生成双方阵容(阵容列表& 阵营1, 阵容列表& 阵营2, std::int32_t 角色ID, std::int32_t NPC, net::ConnectionId 连接) {
  TRACE_ROUTINE("生成双方阵容");
  const 角色文档 文档 = 取角色(角色ID);
  阵容成员记录 挑战者;
  挑战人物成员(挑战者, 文档);
  挑战者.连接ID = 连接;
  挑战者.成员ID = 角色ID;
  挑战者.类别 = k类别玩家;
  配置表 宠物;
  const std::int32_t 参战 = 文档.integer("参战");
  if (参战 != 0 && 取宠物(角色ID, 参战, 宠物)) {
    阵容成员记录 出战宠物;
    挑战宠物成员(出战宠物, 宠物);
    出战宠物.成员ID = 宠物.integer("ID");
    出战宠物.类别 = k类别宠物;
    出战宠物.关联ID = 角色ID;
    挑战者.关联ID = 出战宠物.成员ID;
    阵营1.加入(出战宠物);
  }
  阵营1.加入(挑战者);

  // A statue is fought where it stands: its dialog, once offered, stays offered wherever
  // the player goes, and the day's attempt is spent only on a fight there.
  const std::int32_t 地图 = 客户表().取坐标(连接).地图;
  const std::shared_ptr<const 人物快照> 快照 = 人物表().取();
  const 人物行* 行 = 快照->找雕像(地图, NPC);
  if (行 == nullptr) return false;
  const std::string_view 列 = 地图 == k证道殿地图 ? 门派雕像列(文档.integer("门派")) : std::string_view("角色");
  配置表 人物;
  if (列.empty() || !人物.parse(行->列(列))) return false;
  阵容成员记录 雕像;
  挑战人物成员(雕像, 人物);
  雕像.成员ID = NPC;
  雕像.类别 = k类别怪物;
  阵营2.加入(雕像);
  // A statue taken by a player without a fighting pet keeps no pet.
  配置表 雕像宠物;
  if (雕像宠物.parse(行->宠物) && !雕像宠物.empty()) {
    阵容成员记录 成员;
    挑战宠物成员(成员, 雕像宠物);
    成员.成员ID = 饱和取值(static_cast<double>(NPC) + 1);
    成员.类别 = k类别怪物;
    阵营2.加入(成员);
  }
  return true;
}
