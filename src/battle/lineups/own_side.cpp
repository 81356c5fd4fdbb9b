/*
 * Turns a team into the records of its battle side. 生成阵容_A fetches the present players' documents
 * together, then walks the team in order, appending each pet before its owner, and lets the
 * leader's guardians fill places the team leaves open. Real players are built from their
 * documents, dummies from rows held in memory, and guardians from the leader's store. The steps
 * depend on order: a player's record must exist before its pet is built, because the pet reads the
 * owner's spirit values and writes its own id back into the owner.
 */
#include "battle/lineups/own_side.h"

#include <boost/json/object.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/lineups/lineup_helpers.h"
#include "battle/lineups/own_side_members.h"
#include "character/document.h"
#include "character/document_views.h"
#include "character/formula.h"
#include "character/guardian_store.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/suit.h"
#include "net/tips.h"
#include "world/encounter.h"
#include "world/mercenary_rows.h"

namespace {

// A sum of document values, formed in double and stored truncated toward zero once.
double 和(const 配置表& 表, std::initializer_list<std::string_view> 键) {
  double s = 0;
  for (const std::string_view k : 键) s += 表.number(k);
  return s;
}

// Fractions are added before the cut: 10.6 and 0.7 give 11, where cutting each one first would
// give 10.
std::int32_t 整和(const 配置表& 表, std::initializer_list<std::string_view> 键) { return 饱和取值(和(表, 键)); }

// The list "战斗喊话" as it stands; empty when the key holds no list.
boost::json::array 战斗喊话(const 配置表& 表) {
  const boost::json::value* 喊话 = 表.find("战斗喊话");
  return 喊话 != nullptr && 喊话->is_array() ? 喊话->as_array() : boost::json::array();
}

// What a player's spirit (附灵) adds: the 附灵 values to its own numbers, the 真灵 values
// to its own and to its pet's. An owner without a spirit gives its pet nothing.
struct 真灵加成 {
  std::int32_t 速度 = 0;
  std::int32_t 防御 = 0;
  std::int32_t 物伤 = 0;
  std::int32_t 法伤 = 0;
};

// The level of the active spirit attachment, from the document's "附灵结构".
std::int32_t 附灵等级(const 角色文档& 文档, std::int32_t 附灵) {
  static constexpr std::array<std::string_view, 4> 名{"青龙", "白虎", "朱雀", "玄武"};
  // The range check also guards the array index below: 附灵 1 reads entry 0, 青龙.
  if (附灵 < 1 || 附灵 > 4) return 0;
  return 文档.integer("//附灵结构." + std::string(名[static_cast<std::size_t>(附灵 - 1)]));
}

// A dummy player's school comes from its icon (6001 to 6005 and 7001 to 7005), whatever
// its row says; any other icon gives none.
std::int32_t 头像门派(std::int32_t 头像) {
  for (const std::int32_t 基 : {6000, 7000}) {
    // Icon 6003 gives school 3 and 7005 gives 5; 6000 and 6006 both give 0.
    if (头像 > 基 && 头像 <= 基 + 5) return 头像 - 基;
  }
  return 0;
}

// At level 50 and above a character whose reserve is spent enters with 1 point.
std::int32_t 入场值(const 角色文档& 文档, std::string_view 储备, std::int32_t 等级, std::int32_t 最大) {
  // The result is either the full maximum or 1, not the amount left in the reserve. With an empty
  // reserve, level 49 still enters full and level 50 enters with 1.
  return 文档.integer(储备) <= 0 && 等级 >= 50 ? 1 : 最大;
}

// Fills the current attribute set from the document. Spirit values count only for speed, defence
// and the two damages, not for 气血 or 法力. The damage factors apply to the whole sum before it is
// truncated: a 物伤 sum of 101 gives 131.3 and is stored as 131. 最大气血 and 最大法力 must be set before
// the current values, which are taken from them.
void 写玩家属性(const 角色文档& 文档, std::int32_t 附灵, 战斗属性记录& 属性) {
  const std::int32_t 等级 = 文档.integer("等级");
  const bool 有附灵 = 附灵 != 0;
  auto 附灵和 = [&](std::string_view 值) {
    if (!有附灵) return 0.0;
    return 文档.number("附灵附加" + std::string(值)) + 文档.number("真灵附加" + std::string(值));
  };
  属性.最大气血 = 整和(文档, {"最大气血", "附加气血", "悟道气血", "附加气血1", "神体术加成"});
  属性.气血 = 入场值(文档, "气血储备", 等级, 属性.最大气血);
  属性.最大法力 = 整和(文档, {"最大法力", "附加法力", "悟道法力", "附加法力1", "修道术加成"});
  属性.法力 = 入场值(文档, "法力储备", 等级, 属性.最大法力);
  属性.速度 = 饱和取值(和(文档, {"速度", "附加速度", "悟道速度", "附加速度1"}) + 附灵和("速度"));
  属性.防御 = 饱和取值(和(文档, {"防御", "附加防御", "悟道防御", "附加防御1"}) + 附灵和("防御"));
  属性.物伤 = 饱和取值((和(文档, {"物伤", "附加物伤", "悟道物伤", "附加物伤1"}) + 附灵和("物伤")) * 1.3);
  属性.法伤 = 饱和取值((和(文档, {"法伤", "附加法伤", "悟道法伤", "附加法伤1"}) + 附灵和("法伤")) * 1.2);
}

void 写玩家几率(const 角色文档& 文档, 战斗几率记录& 几率) {
  几率.物理必杀率 = 文档.integer("物理必杀率");
  几率.物理连击率 = 文档.integer("物理连击率");
  几率.物理连击次 = std::min(文档.integer("物理连击次"), 5);
  const double 出法宝 = 文档.number("出法宝");
  // Caps the chance at 70, with a small tolerance for the double: 85 becomes 70, 69.5 stays.
  几率.出法宝 = 出法宝 - 70.0 > 1e-7 ? 70.0f : static_cast<float>(出法宝);
  几率.出魂器 = 文档.integer("出魂器");
  几率.反震率 = 整和(文档, {"反震率", "反震率1"});
  几率.反震度 = 整和(文档, {"反震度", "反震度1"});
  几率.躲避率 = 整和(文档, {"躲避率", "躲避率1"});
  几率.闪避率 = 整和(文档, {"闪避率", "闪避率1"});
  几率.法术必杀率 = std::min(文档.integer("法术必杀率"), 70);
  几率.破防率 = 整和(文档, {"破防率", "破防率1"});
  几率.破防度 = 整和(文档, {"破防度", "破防度1"});
}

// The ten words of the ignore-resistance and resistance sets, in their order.
constexpr std::array<std::string_view, 10> k五行异常{"金", "木", "水", "火", "土", "遗忘", "中毒", "冰冻", "昏睡", "混乱"};

std::array<std::int32_t, 10> 读十项(const 角色文档& 文档, std::string_view 前缀) {
  std::array<std::int32_t, 10> 值{};
  for (std::size_t i = 0; i < k五行异常.size(); ++i) {
    const std::string 键 = std::string(前缀) + std::string(k五行异常[i]);
    // Each word is the sum of two keys, such as "忽视金" and "忽视金1".
    值[i] = 整和(文档, {键, 键 + "1"});
  }
  return 值;
}

void 写玩家抗性(const 角色文档& 文档, 阵容成员记录& 成员) {
  const std::array<std::int32_t, 10> 忽 = 读十项(文档, "忽视");
  // The values are assigned by position, so k五行异常 and the fields of 忽视记录 and 抗性记录 must keep the
  // same order. Moving one name alone would silently swap resistances.
  成员.忽视 = {忽[0], 忽[1], 忽[2], 忽[3], 忽[4], 忽[5], 忽[6], 忽[7], 忽[8], 忽[9]};
  const std::array<std::int32_t, 10> 抗 = 读十项(文档, "抗");
  成员.抗性 = {抗[0], 抗[1], 抗[2], 抗[3], 抗[4], 抗[5], 抗[6], 抗[7], 抗[8], 抗[9]};
  成员.强力.强金法伤 = 文档.integer("强金法伤");
  成员.强力.强木法伤 = 文档.integer("强木法伤");
  成员.强力.强水法伤 = 文档.integer("强水法伤");
  成员.强力.强火法伤 = 文档.integer("强火法伤");
  成员.强力.强土法伤 = 文档.integer("强土法伤");
  成员.强力.强物理 = 文档.integer("强物理");
}

// The look a character wears into battle: the escort carrier keeps the fashion it had
// before the escort dressed it, when the document remembers one.
std::int32_t 入场时装(std::int32_t 角色ID, const 角色文档& 文档) {
  // The task store is opened only when a fashion is remembered. A remembered fashion without the
  // escort task is ignored, and the current one is worn.
  if (文档.has("押镖还原时装")) {
    任务类 任务;
    任务.打开(角色ID);
    if (任务.是否存在(k押镖任务)) return 文档.integer("押镖还原时装");
  }
  return 文档.integer("时装");
}

}  // namespace

// Builds a player's record from a fresh one, so whatever is not set here stays at its default;
// 关联ID remains 0 until 玩家宠物 finds a fighting pet. The lone-side builder starts from this record
// too and then overwrites some of its numbers, so a change here reaches both kinds of side.
阵容成员记录 玩家记录(const 队员记录& 员, std::int32_t 站位, const 角色文档& 文档) {
  阵容成员记录 成员;
  成员.连接ID = 员.连接;
  成员.成员ID = 员.角色ID;
  成员.武器外观 = 文档.integer("武器");
  成员.站位 = 站位;
  成员.名字 = 文档.text("名字");
  成员.头像 = 文档.integer("头像");
  成员.时装 = 入场时装(员.角色ID, 文档);
  成员.套装 = 文档.integer("套装");
  成员.底座 = 文档.integer("底座");
  成员.门派 = 文档.integer("门派");
  成员.等级 = 文档.integer("等级");
  成员.道行 = 文档.integer("道行");
  成员.喊话表 = 战斗喊话(文档);
  成员.会员 = 文档.integer("会员");
  成员.类别 = k类别玩家;
  成员.存活 = 1;
  // 附灵 has to be read first: the attribute sums and the spirit level below both depend on it.
  成员.附灵 = 文档.integer("附灵");
  写玩家属性(文档, 成员.附灵, 成员.属性);
  成员.法宝 = 文档.text("法宝");
  写玩家几率(文档, 成员.几率);
  成员.魂器 = 文档.text("魂器");
  成员.魂器等级 = 文档.integer("魂器等级");
  成员.附灵值 = 附灵等级(文档, 成员.附灵);
  成员.zdy时装 = 文档.text("zdy时装");
  成员.所有技能 = 文档.integer("所有技能");
  写玩家抗性(文档, 成员);
  return 成员;
}

namespace {

// Builds a dummy player from its stored row. It carries the guardian kind, so the server acts for
// it, while 是否假人 tells it apart from real guardians. It enters with full 气血 and 法力, since no
// reserve is looked at.
阵容成员记录 假人记录(const 队员记录& 员, std::int32_t 站位, const 配置表& 行) {
  阵容成员记录 成员;
  const std::int32_t 等级 = 行.integer("等级");
  const std::int32_t 门派 = 行.integer("门派");
  成员.连接ID = 员.连接;
  成员.成员ID = 员.角色ID;
  // The weapon and suit looks follow the row's own school, while the member's 门派 below comes from
  // its icon; the two can differ.
  成员.武器外观 = 取武器外观(等级, 门派);
  成员.站位 = 站位;
  成员.名字 = 行.text("名字");
  成员.头像 = 行.integer("头像");
  成员.时装 = 行.integer("时装");
  成员.套装 = 取套装外观(等级, 行.integer("性别"), 门派);
  成员.底座 = 取套装底座(门派);
  成员.门派 = 头像门派(成员.头像);
  成员.等级 = 等级;
  成员.道行 = 行.integer("道行");
  成员.类别 = k类别守护;
  成员.存活 = 1;
  战斗属性记录& 属性 = 成员.属性;
  属性.最大气血 = 整和(行, {"最大气血", "附加气血", "附加气血1", "悟道气血"});
  属性.气血 = 属性.最大气血;
  属性.最大法力 = 整和(行, {"最大法力", "附加法力", "附加法力1", "悟道法力"});
  属性.法力 = 属性.最大法力;
  属性.速度 = 整和(行, {"速度", "附加速度", "附加速度1", "悟道速度"});
  属性.防御 = 整和(行, {"防御", "附加防御", "附加防御1", "悟道防御"});
  属性.物伤 = 饱和取值(和(行, {"物伤", "附加物伤", "附加物伤1", "悟道物伤"}) * 1.5);
  属性.法伤 = 整和(行, {"法伤", "附加法伤", "附加法伤1", "悟道法伤"});
  成员.法宝 = 行.text("法宝");
  战斗几率记录& 几率 = 成员.几率;
  几率.物理必杀率 = 整和(行, {"物理必杀率", "物理必杀率1"});
  几率.物理连击率 = 整和(行, {"物理连击率", "物理连击率1"});
  几率.物理连击次 = 整和(行, {"物理连击次", "物理连击次1"});
  几率.出法宝 = static_cast<float>(行.integer("出法宝"));
  几率.出魂器 = 行.integer("出魂器");
  几率.反震率 = 整和(行, {"反震率", "反震率1"});
  几率.反震度 = 整和(行, {"反震度", "反震度1"});
  几率.躲避率 = 整和(行, {"躲避率", "躲避率1"});
  几率.法术必杀率 = 行.integer("法术必杀率");
  成员.魂器 = 行.text("魂器");
  成员.魂器等级 = 行.integer("魂器等级");
  成员.附灵 = 行.integer("附灵");
  成员.zdy时装 = 行.text("zdy时装");
  成员.是否假人 = 1;
  return 成员;
}

// The sky skills 801 to 805 give a pet its starting rage.
bool 有怒气天技(const 配置表& 宠物) {
  static constexpr std::array<std::string_view, 5> 键{"801", "802", "803", "804", "805"};
  const boost::json::value* 天技 = 宠物.find("天技技能");
  if (天技 == nullptr || !天技->is_object()) return false;
  return std::any_of(键.begin(), 键.end(), [&](std::string_view k) { return 天技->as_object().contains(k); });
}

}  // namespace

// Decides whether the player's pet joins and, if so, fills its record. On false neither record has
// been changed. On true the owner's 关联ID has been set, so the caller must append the owner after
// this call, as the side list stores copies. The pet record should come in fresh, because fields
// not written here, such as the bonus set, keep what they held.
bool 玩家宠物(const 队员记录& 员, std::int32_t 站位, 阵容成员记录& 主人, const 角色文档& 文档, 阵容成员记录& 成员) {
  const std::int32_t 参战 = 文档.integer("参战");
  配置表 宠物;
  if (参战 == 0 || !取宠物(员.角色ID, 参战, 宠物)) return false;
  // The draw is made only at loyalty 40 or below; from 41 on the pet joins without one.
  if (宠物.integer("忠诚") <= 40 && !取几率(30.0f)) {
    文本提示(员.连接, "#Y宠物忠诚不足，无法出战");
    return false;
  }
  主人.关联ID = 参战;
  真灵加成 真灵;
  // The 真灵 bonus passes two gates: the owner needs a spirit here, and the pet needs its own 附灵
  // below. If either is 0, the pet gets nothing.
  if (主人.附灵 != 0) {
    真灵 = {文档.integer("真灵附加速度"), 文档.integer("真灵附加防御"), 文档.integer("真灵附加物伤"),
          文档.integer("真灵附加法伤")};
  }
  成员.成员ID = 宠物.integer("ID");
  成员.站位 = 站位;
  宠物成员外观(成员, 宠物);
  成员.喊话表 = 战斗喊话(宠物);
  成员.类别 = k类别宠物;
  成员.存活 = 1;
  成员.倒地消失 = 1;
  成员.附灵 = 宠物.integer("附灵");
  const bool 加真灵 = 成员.附灵 != 0;
  auto 加 = [&](std::int32_t v) { return 加真灵 ? static_cast<double>(v) : 0.0; };
  战斗属性记录& 属性 = 成员.属性;
  属性.最大气血 = 整和(宠物, {"最大气血", "附加气血", "妖石气血"});
  // The current value leaves out "附加气血", so a pet may enter below its maximum: 气血 100, 最大气血 100,
  // 附加气血 50 and 妖石气血 10 give 110 of 160.
  属性.气血 = 整和(宠物, {"气血", "妖石气血"});
  属性.最大法力 = 整和(宠物, {"最大法力", "附加法力", "妖石法力"});
  属性.法力 = 整和(宠物, {"法力", "妖石法力"});
  属性.速度 = 饱和取值(和(宠物, {"速度", "附加速度", "妖石速度"}) + 加(真灵.速度));
  属性.防御 = 饱和取值(和(宠物, {"防御", "附加防御", "妖石防御"}) + 加(真灵.防御));
  属性.物伤 = 饱和取值(和(宠物, {"物伤", "附加物伤", "妖石物伤"}) + 加(真灵.物伤));
  属性.法伤 = 饱和取值(和(宠物, {"法伤", "附加法伤", "妖石法伤"}) + 加(真灵.法伤));
  if (有怒气天技(宠物)) 属性.怒气 = 20;
  成员.关联ID = 员.角色ID;
  成员.天书 = 宠物.object("天书");
  // For a pet below type 3 this changes nothing, so a fresh record keeps all these rates at 0.
  亲密取宠物几率(成员.几率, 宠物.integer("亲密"), 宠物.integer("类型"));
  成员.附灵值 = 主人.附灵值;
  成员.忠诚 = 宠物.integer("忠诚");
  if (加真灵) {
    成员.真灵附加速度 = 真灵.速度;
    成员.真灵附加物伤 = 真灵.物伤;
    成员.真灵附加法伤 = 真灵.法伤;
    成员.真灵附加防御 = 真灵.防御;
  }
  return true;
}

namespace {

// A dummy player's pet: always fights; its id is drawn above its owner's.
阵容成员记录 假人宠物(std::int32_t 主人ID, std::int32_t 站位, const 配置表& 宠物) {
  阵容成员记录 成员;
  成员.成员ID = 主人ID + 外部_取随机数(1, 1'000'000);
  成员.站位 = 站位;
  成员.名字 = 宠物.text("名字");
  成员.头像 = 宠物.integer("头像");
  // The first look it has of these, else its plain icon.
  for (const std::string_view 键 : {"变色", "宠物时装", "宠物进化"}) {
    if (宠物.integer(键) != 0) {
      成员.头像 = 宠物.integer(键);
      break;
    }
  }
  成员.时装 = 宠物.integer("时装");
  // The school is looked up in the pet table by name, so 名字 must already be set.
  成员.门派 = core::取数据表("宠物配置")->integer("//" + 成员.名字 + ".phase");
  成员.等级 = 宠物.integer("等级");
  成员.道行 = 宠物.integer("武学");
  // The guardian kind, not the pet kind, marks it as a member the server acts for.
  成员.类别 = k类别守护;
  成员.存活 = 1;
  成员.倒地消失 = 1;
  战斗属性记录& 属性 = 成员.属性;
  属性.最大气血 = 整和(宠物, {"最大气血", "附加气血"});
  属性.气血 = 宠物.integer("气血");
  属性.最大法力 = 整和(宠物, {"最大法力", "附加法力"});
  属性.法力 = 宠物.integer("法力");
  属性.速度 = 整和(宠物, {"速度", "附加速度"});
  属性.防御 = 整和(宠物, {"防御", "附加防御"});
  属性.物伤 = 整和(宠物, {"物伤", "附加物伤"});
  属性.法伤 = 整和(宠物, {"法伤", "附加法伤"});
  成员.天书 = 宠物.object("天书");
  亲密取宠物几率(成员.几率, 宠物.integer("亲密"), 宠物.integer("类型"));
  成员.附灵 = 宠物.integer("附灵");
  成员.附灵值 = 50;
  成员.是否假人 = 1;
  return 成员;
}

阵容成员记录 守护记录转阵容(const boost::json::object& 守护, std::int32_t 站位, std::int32_t 队长ID) {
  auto 读 = [&](std::string_view 键) {
    const boost::json::value* v = 守护.if_contains(键);
    return v == nullptr ? 0 : 配置表::value_integer(*v);
  };
  阵容成员记录 成员;
  成员.成员ID = 读("ID");
  成员.站位 = 站位;
  if (const boost::json::value* 名 = 守护.if_contains("名字")) 成员.名字 = 配置表::value_text(*名);
  成员.头像 = 读("头像");
  成员.门派 = 读("门派");
  成员.等级 = 读("等级");
  const double 级 = 成员.等级;
  // Computed in double because the cube passes the int32 range from level 1291 on. Level 100 gives
  // 1,000,000 / 3.48, stored as 287356.
  成员.道行 = 饱和取值(级 * 级 * 级 / 3.48);
  成员.类别 = k类别守护;
  成员.攻辅 = 读("攻辅") == 1 ? 1 : 0;
  成员.存活 = 1;
  战斗属性记录& 属性 = 成员.属性;
  属性.气血 = 读("气血");
  属性.最大气血 = 读("最大气血");
  属性.速度 = 读("速度");
  // Guardians stand far harder than their panel says: the game's balance relies on it.
  属性.防御 = 饱和取值(static_cast<double>(读("防御")) + 11111);
  属性.物伤 = 读("物伤");
  属性.法伤 = 读("法伤");
  成员.关联ID = 队长ID;
  成员.几率.物理必杀率 = 20;
  成员.几率.物理连击率 = 20;
  成员.几率.物理连击次 = 3;
  return 成员;
}

}  // namespace

// Adds the first member's guardians marked "参战" 1, in store order, until five places are used. 队伍
// must not be empty, and 成员数 must come in as the team's size, since it picks the next place. A
// team of two has three free places: the count goes 3, 4, 5 and the guardians stand at 4, 1 and 5.
void 加入守护(std::span<const 队员记录> 队伍, 阵容列表& 阵容, std::int32_t& 成员数) {
  std::int32_t 空位 = 5 - static_cast<std::int32_t>(队伍.size());
  if (空位 <= 0) return;
  守护类 守护;
  守护.打开(队伍.front().角色ID);
  const 守护文档 文档 = 守护.取所有守护();
  const boost::json::object* 全部 = 文档.root().if_object();
  if (全部 == nullptr) return;
  for (const auto& 项 : *全部) {
    const boost::json::object* 记录 = 项.value().if_object();
    if (记录 == nullptr) continue;
    const boost::json::value* 参战 = 记录->if_contains("参战");
    if (参战 == nullptr || 配置表::value_integer(*参战) != 1) continue;
    ++成员数;
    const std::int32_t 站位 = 人物站位表[static_cast<std::size_t>(成员数 - 1)];
    阵容.加入(守护记录转阵容(*记录, 站位, 队伍.front().角色ID));
    if (--空位 == 0) return;
  }
}

void 生成阵容_A(std::span<const 队员记录> 队伍, std::int32_t 守护标志, 阵容列表& 阵容, std::int32_t& 最高等级,
              std::int32_t& 成员数) {
  TRACE_ROUTINE("生成阵容_A");
  阵容.清空();
  std::int32_t 最高 = 1;
  // Counts the whole team, members who are away or whose row cannot be read included. Their places
  // therefore stay empty and no guardian is put there.
  std::int32_t 数 = static_cast<std::int32_t>(队伍.size());
  // A team has five places; entries past them have nowhere to stand.
  const std::size_t 站数 = std::min(队伍.size(), 人物站位表.size());

  // The players' documents come in one request.
  std::vector<std::int32_t> 玩家ID;
  for (std::size_t i = 0; i < 站数; ++i) {
    // This test must match the skips of the loop below, which takes one document for each id
    // pushed here; otherwise players would get each other's documents.
    if (队伍[i].暂离 == 0 && !是假人(队伍[i].角色ID)) 玩家ID.push_back(队伍[i].角色ID);
  }
  const std::vector<std::shared_ptr<const 角色文档>> 文档 = 看多个角色(玩家ID);
  std::size_t 下一文档 = 0;

  for (std::size_t i = 0; i < 站数; ++i) {
    const 队员记录& 员 = 队伍[i];
    if (员.暂离 != 0) continue;
    if (是假人(员.角色ID)) {
      // From the rows kept in memory: a battle never starts by waiting on MariaDB.
      const std::optional<假人行> 行 = 假人表().取(员.角色ID);
      配置表 角色;
      // A dummy without a readable row is left out together with its pet; an unreadable pet row
      // costs only the pet.
      if (!行 || !角色.parse(行->角色)) continue;
      配置表 宠物;
      if (宠物.parse(行->宠物)) 阵容.加入(假人宠物(员.角色ID, 宠物站位表[i], 宠物));
      阵容.加入(假人记录(员, 人物站位表[i], 角色));
      continue;
    }
    // Relies on the documents standing in the order of 玩家ID; the index moves only for present real
    // players.
    const 角色文档& 玩家 = *文档[下一文档++];
    阵容成员记录 成员 = 玩家记录(员, 人物站位表[i], 玩家);
    // Only real players raise the highest level; a side of dummies alone reports 1.
    最高 = std::max(最高, 成员.等级);
    阵容成员记录 宠物;
    if (玩家宠物(员, 宠物站位表[i], 成员, 玩家, 宠物)) 阵容.加入(宠物);
    // Appended after 玩家宠物, so that the stored copy carries the pet's id in 关联ID.
    阵容.加入(成员);
  }
  if (守护标志 != 0 && !队伍.empty()) 加入守护(队伍, 阵容, 数);
  最高等级 = 最高;
  成员数 = 数;
}
