#include "battle/actions/reserve_pets.h"

#include <string>

#include "battle/lineups/lineup_helpers.h"
#include "character/document.h"
#include "character/formula.h"
#include "character/pet_store.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/send_buffer.h"
#include "pets/panels/state_packets.h"

namespace {

// Character ids have at most seven digits; a longer owner is no character.
constexpr std::size_t k角色ID位数上限 = 7;

std::int32_t 两项之和(const 配置表& 宠物, const char* 基础, const char* 附加) {
  return 饱和取值(宠物.number(基础) + 宠物.number(附加));
}

}  // namespace

void 宠物转阵容(const 配置表& 宠物, 阵容成员记录& 记录) {
  记录.成员ID = 宠物.integer("ID");
  记录.名字 = 宠物.text("名字");
  记录.头像 = 宠物.integer("头像");
  记录.时装 = 宠物.integer("时装");
  记录.类别 = k类别宠物;
  记录.等级 = 宠物.integer("等级");
  记录.道行 = 宠物.integer("武学");
  记录.门派 = 宠物.integer("门派");
  战斗属性记录& 属性 = 记录.属性;
  属性.最大气血 = 两项之和(宠物, "最大气血", "附加气血");
  属性.最大法力 = 两项之和(宠物, "最大法力", "附加法力");
  属性.气血 = 属性.最大气血;
  属性.法力 = 属性.最大法力;
  属性.速度 = 两项之和(宠物, "速度", "附加速度");
  属性.防御 = 两项之和(宠物, "防御", "附加防御");
  属性.物伤 = 两项之和(宠物, "物伤", "附加物伤");
  属性.法伤 = 两项之和(宠物, "法伤", "附加法伤");
  记录.倒地消失 = 1;
  记录.存活 = 1;
  记录.离场 = 0;
  记录.天书 = 宠物.object("天书");
  亲密取宠物几率(记录.几率, 宠物.integer("亲密"), 宠物.integer("类型"));
}

bool 取掠阵信息(阵容成员记录& 记录) {
  TRACE_ROUTINE("取掠阵信息");
  const std::int32_t 主人 = 记录.关联ID;
  if (主人 <= 0 || std::to_string(主人).size() > k角色ID位数上限) return false;
  角色文档 文档 = 取角色(主人);
  const std::int32_t 掠阵 = 文档.integer("掠阵");
  const std::int32_t 参战 = 文档.integer("参战");
  // A reserve naming the fallen pet itself would bring it straight back.
  if (掠阵 == 0 || 掠阵 == 记录.成员ID) return false;
  宠物仓库类 仓库;
  仓库.打开宠物(主人);
  const 宠物记录 宠物 = 仓库.取宠物(掠阵);
  if (宠物.text("原名").empty()) return false;

  const net::ConnectionId 连接 = 客户表().ID取客户(主人);
  客户表().置还原宠物(连接, 参战, 掠阵);
  发送缓冲 缓冲;
  // The owner's client: the fallen pet no longer fights, the reserve does.
  设置_宠物参战(缓冲, 记录.成员ID, pets::k无状态);
  设置_宠物参战(缓冲, 掠阵, pets::k参战状态);
  文档.set_int("掠阵", 0);
  文档.set_int("参战", 掠阵);
  置角色(文档);
  服务_Send_快速(连接, 缓冲);
  宠物转阵容(宠物, 记录);
  return true;
}
