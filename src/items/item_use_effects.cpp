/*
 * Applies what used items do: gains for a character or a pet, a daily use limit, the
 * death-exemption task, configured boosts and pet packs, and skill grants. Apart from the pet
 * table lookup, the functions start from the connection, find its character id and open the stored
 * data they need, so no state is kept here between calls. 使用心得, 获得道武心得 and 天神庇佑 leave the item to
 * the caller. 自定义增益道具 and 自定义宠物礼包 take one unit by name from a bag they open themselves, so a
 * caller must not spend it too.
 */
#include "items/item_use_effects.h"

#include <array>
#include <limits>
#include <string>

#include "character/bag_store.h"
#include "character/cultivation.h"
#include "character/experience.h"
#include "character/grants.h"
#include "character/pet_store.h"
#include "character/rebirth.h"
#include "character/skill_books.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"
#include "quests/task_line.h"

namespace {

// Held against two separate counters, so a character gets four uses of 经验 and four of 道行.
constexpr std::int32_t k每日心得上限 = 4;
constexpr std::string_view k庇佑任务 = "天神庇佑";

// Indexed by 门派 - 1: 门派 1 gives 15 and 门派 5 gives 214.
constexpr std::array<std::int32_t, 5> k攻击技能{15, 65, 114, 165, 214};

// The configured boost item of a kind: the key prefix in "自定义增益道具".
std::string_view 增益前缀(std::string_view 种类) {
  if (种类 == "经验") return "//自定义经验道具";
  if (种类 == "道行") return "//自定义道行道具";
  if (种类 == "阴德") return "//自定义阴德道具";
  if (种类 == "转生") return "//自定义转生道具";
  if (种类 == "积分") return "//自定义积分道具";
  // An empty prefix marks an unknown kind; 自定义增益道具 stops on it before reading the table.
  return {};
}

}  // namespace

角色文档 客户取角色2(net::ConnectionId 连接) { return 取角色(客户表().取ID(连接)); }

void 获得道武心得(net::ConnectionId 连接, std::int32_t 数值, std::string_view 目标, std::int32_t 宠物ID) {
  TRACE_ROUTINE("获得道武心得");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  // The statistics have no balance cap; the 32 bits still hold them.
  constexpr std::int32_t 整数上限 = std::numeric_limits<std::int32_t>::max();
  发送缓冲 缓冲;
  if (目标 == "角色") {
    角色文档 文档 = 取角色(角色ID);
    // The amount is first reduced by level and present total; the balance, both statistics and the
    // tip then use this reduced figure, not 数值.
    const std::int32_t 增量 = 道行削减(文档.integer("等级"), 文档.integer("道行"), 数值);
    const std::int32_t 道行 = 封顶相加(文档.integer("道行"), 增量);
    文档.set_int("道行", 道行);
    文档.set_int("统计道天", 封顶相加(文档.integer("统计道天"), 增量, 整数上限));
    文档.set_int("统计月天", 封顶相加(文档.integer("统计月天"), 增量, 整数上限));
    更新角色面板包_整数型(缓冲, 角色ID, "001403", 道行);
    置角色(文档);
    取组合提示(缓冲, "你获得了#R" + std::to_string(增量) + "#n天道行");
  } else if (目标 == "宠物") {
    宠物仓库类 仓库;
    仓库.打开宠物(角色ID);
    宠物记录 宠物 = 仓库.取宠物(宠物ID);
    const std::string 名字 = 宠物.text("名字");
    // A record without a name counts as no such pet: nothing is changed or sent.
    if (名字.empty()) return;
    const std::int32_t 增量 = 道行削减(宠物.integer("等级"), 宠物.integer("武学"), 数值);
    宠物.set_int("武学", 封顶相加(宠物.integer("武学"), 增量));
    仓库.置宠物(宠物);
    快速_宠物面板(缓冲, 宠物);
    快速_宠物增益(缓冲, 宠物);
    取组合提示(缓冲, "你的#R" + 名字 + "#n获得了#R" + std::to_string(增量) + "点武学");
    仓库.保存();
  } else {
    return;
  }
  服务_Send_快速(连接, 缓冲);
}

bool 使用心得(net::ConnectionId 连接, std::string_view 种类) {
  TRACE_ROUTINE("使用心得");
  角色文档 文档 = 客户取角色2(连接);
  std::string_view 计数;
  std::string_view 拒绝;
  if (种类 == "经验") {
    计数 = "经验心经用量";
    拒绝 = "你今日使用#R经验心经#n已上限，无法再次使用";
  } else if (种类 == "道行") {
    计数 = "道武心经用量";
    拒绝 = "你今日使用#R道武心经#n已上限，无法再次使用";
  } else {
    return false;
  }
  const std::int64_t 已用 = 文档.integer64(计数);
  // With 3 uses stored, 3 + 1 is not above 4 and the use passes; with 4 stored it is refused with
  // the tip.
  if (已用 + 1 > k每日心得上限) {
    文本提示(连接, 拒绝);
    return false;
  }
  // The use is stored before true is returned, so call this once per item, after any check that
  // could still turn the request down.
  文档.set_int(计数, 已用 + 1);
  置角色(文档);
  return true;
}

void 天神庇佑(net::ConnectionId 连接) {
  TRACE_ROUTINE("天神庇佑");
  任务类 任务;
  任务.打开(客户表().取ID(连接));
  if (!任务.opened()) return;
  任务记录 记录;
  if (任务.是否存在(k庇佑任务)) {
    记录 = 任务.取任务(k庇佑任务);
    // The exemptions stack on one task: a second use turns 1 into 2. The window text repeats the
    // number, so both fields must change together.
    const std::int64_t 次数 = 记录.integer64("免死次数") + 1;
    记录.set_int("免死次数", 次数);
    记录.set_text("窗口", "#Y免死次数：#Y" + std::to_string(次数));
  } else {
    记录.set_text("名字", k庇佑任务);
    记录.set_text("介绍", "天神庇佑可豁免死亡惩罚的神器道具");
    记录.set_int("免死次数", 1);
    记录.set_text("窗口", "#Y免死次数：1");
  }
  给任务(连接, 任务, 记录);
}

void 自定义增益道具(net::ConnectionId 连接, std::string_view 种类) {
  TRACE_ROUTINE("自定义增益道具");
  const std::string_view 前缀 = 增益前缀(种类);
  if (前缀.empty()) return;
  const core::TableSnapshot 配置 = core::取数据表("自定义增益道具");
  const std::string 名字 = 配置->text(std::string(前缀) + ".道具名字");
  const std::int32_t 数额 = 配置->integer(std::string(前缀) + ".获得数值");
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return;
  发送缓冲 缓冲;
  // The unbound unit is tried first and the bound one only if that fails, so one unit leaves at
  // most.
  if (名字.empty() || (!背包.名字删除物品(名字, 1, false, 缓冲) && !背包.名字删除物品(名字, 1, true, 缓冲))) {
    文本提示(连接, "道具不足");
    return;
  }
  // The grant only for a unit that really left the bag.
  if (!背包.保存()) return;
  服务_Send_快速(连接, 缓冲);
  if (种类 == "经验") {
    获得经验(连接, 数额, "自定义经验道具");
  } else if (种类 == "道行") {
    获得道行(连接, 数额, true);
  } else if (种类 == "阴德") {
    获得阴德(连接, 数额);
  } else if (种类 == "转生") {
    获得转生(连接, 数额);
  } else {
    // Only 积分 gets here, since unknown kinds ended at the empty prefix.
    获得积分(连接, 数额, "自定义积分礼包");
  }
}

bool 有宠物配置(std::string_view 名字) {
  const core::TableSnapshot 宠物配置 = core::取数据表("宠物配置");
  // Points into the snapshot, so 宠物配置 must outlive its use; a missing table or a root that is no
  // object gives null and the answer false.
  const boost::json::object* 宠物表 = 宠物配置 ? 宠物配置->root().if_object() : nullptr;
  return !名字.empty() && 宠物表 != nullptr && 宠物表->contains(名字);
}

bool 有宠物空位(net::ConnectionId 连接) {
  宠物仓库类 仓库;
  if (!仓库.打开宠物(客户表().取ID(连接))) return false;
  // 取空位 answers 0 when no place is free. Only this case sends a tip; a store that cannot be opened
  // returns false silently.
  if (仓库.取空位() == 0) {
    文本提示(连接, "#n宠物携带上限");
    return false;
  }
  return true;
}

void 自定义宠物礼包(net::ConnectionId 连接, std::int32_t 编号) {
  TRACE_ROUTINE("自定义宠物礼包");
  // The number becomes part of the key, so 3 reads "//自定义宠物礼包3"; the range matches the seven packs
  // 选行 searches.
  if (编号 < 1 || 编号 > 7) return;
  const core::TableSnapshot 配置 = core::取数据表("自定义宠物礼包");
  const std::string 路径 = "//自定义宠物礼包" + std::to_string(编号);
  const std::string 宠物 = 配置->text(路径 + ".礼包宠物");
  // The pack leaves the bag only for a pet that can be made and carried.
  if (!有宠物配置(宠物) || !有宠物空位(连接)) return;
  const std::string 礼包 = 配置->text(路径 + ".礼包名字");
  背包类 背包;
  // Holds what the removal adds for the client until the bag is saved; the earlier returns drop
  // it, so the client is not shown a removal that was not kept.
  发送缓冲 回复;
  if (!背包.打开背包(客户表().取ID(连接))) return;
  if (!背包.名字删除物品(礼包, 1, false, 回复) && !背包.名字删除物品(礼包, 1, true, 回复)) {
    文本提示(连接, "你没有礼包!");
    return;
  }
  // The pack is taken in the bag copy only: a grant that makes no pet keeps it.
  if (获得宠物定制(连接, 宠物, false, 配置->integer(路径 + ".是否秒10")) == 0) return;
  if (!背包.保存()) return;
  服务_Send_快速(连接, 回复);
}

void 门派攻击技能_授予(net::ConnectionId 连接) {
  TRACE_ROUTINE("门派攻击技能_授予");
  const std::int32_t 门派 = 客户取角色2(连接).integer("门派");
  // Keeps the index below within the five entries of k攻击技能; a character with any other value gets
  // nothing.
  if (门派 < 1 || 门派 > 5) return;
  人物技能秒10(连接, k攻击技能[static_cast<std::size_t>(门派 - 1)], 1);
}
