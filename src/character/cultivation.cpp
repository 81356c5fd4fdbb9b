#include "character/cultivation.h"

#include <limits>
#include <string>

#include "character/bag_store.h"
#include "character/bonus_task.h"
#include "character/document.h"
#include "character/pet_store.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"

namespace {

// The 道行 display counts years of 300 days (other features keep years of their own).
constexpr std::int32_t k道行年天数 = 300;
constexpr double k道行标准除数 = 3.48;
constexpr double k比例容差 = 1e-7;

constexpr std::int32_t k法宝格 = 9;
constexpr std::int32_t k法宝顶级 = 24;
// What no balance cap holds (the statistics, a scaled amount, 道法) the 32 bits still do.
constexpr std::int32_t k整数上限 = std::numeric_limits<std::int32_t>::max();

// The pet's 武学 from the raw amount. The double point is spent only on a pet that
// exists: a record without a name would take the point for nothing.
void 宠物分享道行(std::int32_t 角色ID, 角色文档& 文档, 发送缓冲& 缓冲, std::int32_t 数额) {
  const std::int32_t 宠物ID = 分成宠物(文档);
  if (宠物ID == 0) return;
  宠物仓库类 仓库;
  仓库.打开宠物(角色ID);
  宠物记录 宠物 = 仓库.取宠物(宠物ID);
  const std::string 名字 = 宠物.text("名字");
  if (名字.empty()) return;

  double 倍数 = 1;
  const std::int32_t 双倍点 = 文档.integer("宠物双倍");
  if (文档.integer("宠物双倍开关") == 1 && 双倍点 >= 1) {
    文档.set_int("宠物双倍", 双倍点 - 1);
    置角色(文档);
    更新角色面板包_整数型(缓冲, 角色ID, "0BBA03", 双倍点 - 1);
    倍数 = 2;
  }
  const std::int32_t 份额 =
      封顶相加(0, 道行削减(宠物.integer("等级"), 宠物.integer("武学"), 数额) / 2.0 * 倍数 + 外部_取随机数(1, 100),
           k整数上限);
  宠物.set_int("武学", 封顶相加(宠物.integer("武学"), 份额));
  仓库.置宠物(宠物);
  快速_宠物面板(缓冲, 宠物);
  快速_宠物增益(缓冲, 宠物);
  取组合提示(缓冲, "你的#R" + 名字 + "#n获得了#R" + std::to_string(份额) + "点武学");
  仓库.保存();
}

}  // namespace

std::int32_t 道行削减(std::int32_t 等级, std::int32_t 当前道行, std::int32_t 数额) {
  const double 级 = 等级;
  const double 标准 = 级 * 级 * 级 / k道行标准除数;
  // At or below the norm the ratio counts as 1. So does the NaN of 0 / 0 (level 0 with
  // no 道行): it fails every comparison, so the test is written to let it through.
  const double 比例 = 当前道行 / 标准;
  const double 除数 = 比例 >= 1.0 + k比例容差 ? 比例 : 1.0;
  return 封顶相加(0, 数额 / 除数, k整数上限);
}

void 获得道行(net::ConnectionId 连接, std::int32_t 数额, bool 显示提示, std::int32_t* 增加) {
  TRACE_ROUTINE("获得道行");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 增量 = 道行削减(文档.integer("等级"), 文档.integer("道行"), 数额);
  发送缓冲 缓冲;
  推进心得任务(连接, 角色ID, 文档, 缓冲, k道武心得任务, 增量);

  const std::int32_t 道行 = 封顶相加(文档.integer("道行"), 增量);
  if (增加) *增加 = 增量;
  文档.set_int("道行", 道行);
  文档.set_int("统计道天", 封顶相加(文档.integer("统计道天"), 增量, k整数上限));
  文档.set_int("统计月天", 封顶相加(文档.integer("统计月天"), 增量, k整数上限));
  更新角色面板包_整数型(缓冲, 角色ID, "001403", 道行);
  置角色(文档);
  if (显示提示) {
    const std::int32_t 年 = 增量 / k道行年天数;
    const std::int32_t 天 = 增量 - 年 * k道行年天数;
    取组合提示(缓冲, "你获得了#R" + std::to_string(年) + "年#Y" + std::to_string(天) + "天#n道行");
  }
  宠物分享道行(角色ID, 文档, 缓冲, 数额);
  服务_Send_快速(连接, 缓冲);
}

void 获得道法(net::ConnectionId 连接, std::int32_t 数额) {
  TRACE_ROUTINE("获得道法");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 点数 = 文档.integer("紫气鸿蒙");
  if (文档.integer("紫气鸿蒙开关") == 0 || 点数 < 1) return;
  // The point buys 道法 for a treasure that can take it; without one it is kept.
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  物品文档 法宝 = 背包.取物品(k法宝格);
  const std::string 名字 = 法宝.text("//0.1");
  std::int32_t 等级 = 法宝.integer("//0.31");
  if (名字.empty() || 等级 >= k法宝顶级) return;

  文档.set_int("紫气鸿蒙", 点数 - 1);
  置角色(文档);
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, "038403", 点数 - 1);

  std::int32_t 所需 = 等级取道法(等级);
  const std::int64_t 增加 = std::int64_t{数额} + 外部_取随机数(1, 300);
  std::int64_t 道法 = 法宝.integer64("//0.25") + 增加;
  取组合提示(缓冲, "你的#R" + 名字 + "#n获得了#R" + std::to_string(增加) + "#n点道法!");
  if (道法 > 所需) {
    道法 -= 所需;
    ++等级;
    所需 = 等级取道法(等级);
    取组合提示(缓冲, "你的#R" + 名字 + "#n升到了#R" + std::to_string(等级) + "#n级!");
  }
  法宝.set_int("//0.25", 封顶相加(0, static_cast<double>(道法), k整数上限));
  法宝.set_int("//0.31", 等级);
  法宝.set_int("//0.55", 所需);
  快速_道具包_单(缓冲, k法宝格, 法宝);
  背包.置物品(k法宝格, 法宝);
  背包.保存();
  服务_Send_快速(连接, 缓冲);
}
