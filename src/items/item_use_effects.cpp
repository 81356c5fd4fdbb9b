#include "items/item_use_effects.h"

#include <array>
#include <string>

#include "character/bag_store.h"
#include "character/cultivation.h"
#include "character/experience.h"
#include "character/grants.h"
#include "character/rebirth.h"
#include "character/skill_books.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/trace.h"
#include "net/client_table.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::int32_t k每日心得上限 = 4;
constexpr std::string_view k庇佑任务 = "天神庇佑";

constexpr std::array<std::int32_t, 5> k攻击技能{15, 65, 114, 165, 214};

// The configured boost item of a kind: the key prefix in "自定义增益道具".
std::string_view 增益前缀(std::string_view 种类) {
  if (种类 == "经验") return "//自定义经验道具";
  if (种类 == "道行") return "//自定义道行道具";
  if (种类 == "阴德") return "//自定义阴德道具";
  if (种类 == "转生") return "//自定义转生道具";
  if (种类 == "积分") return "//自定义积分道具";
  return {};
}

}  // namespace

角色文档 客户取角色2(net::ConnectionId 连接) { return 取角色(客户表().取ID(连接)); }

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
  if (已用 + 1 > k每日心得上限) {
    文本提示(连接, 拒绝);
    return false;
  }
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
    const std::int64_t 次数 = 记录.integer64("免死次数") + 1;
    记录.set_int("免死次数", 次数);
    记录.set_text("窗口", "#Y免死次数：#Y" + std::to_string(次数));
  } else {
    记录.set_text("名字", k庇佑任务);
    记录.set_text("介绍", "天神庇佑可豁免死亡惩罚的神器道具");
    记录.set_int("免死次数", 1);
    记录.set_text("窗口", "#Y免死次数：1");
  }
  // TODO(quests): 快速_任务包 (缓冲, 记录), sent to the connection: the task panel shows the
  // new count once it is built; the count itself is stored below either way.
  任务.置任务(记录);
  任务.保存();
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
    获得积分(连接, 数额, "自定义积分礼包");
  }
}

void 门派攻击技能_授予(net::ConnectionId 连接) {
  TRACE_ROUTINE("门派攻击技能_授予");
  const std::int32_t 门派 = 客户取角色2(连接).integer("门派");
  if (门派 < 1 || 门派 > 5) return;
  人物技能秒10(连接, k攻击技能[static_cast<std::size_t>(门派 - 1)], 1);
}
