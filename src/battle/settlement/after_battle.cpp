#include "battle/settlement/after_battle.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "battle/actions/deficit_table.h"
#include "character/bonus_packet.h"
#include "character/computation.h"
#include "character/document.h"
#include "character/document_views.h"
#include "character/panel_packet.h"
#include "character/pet_store.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "pets/panels/panel.h"
#include "pets/panels/state_packets.h"

namespace {

constexpr double k忠诚消减 = 0.25;
constexpr double k忠诚补满线 = 99;
constexpr double k满忠诚 = 100;

// A reserve pays the whole cost or, when it is smaller, is used up.
std::int32_t 扣储备(std::int32_t 储备, std::int32_t 消耗) { return 储备 < 消耗 ? 0 : 储备 - 消耗; }

}  // namespace

void 蓝血忠诚消减(net::ConnectionId 连接) {
  TRACE_ROUTINE("蓝血忠诚消减");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  // Read in place: most battles leave the reserves as they were, and the document is
  // written only when one changed.
  const std::shared_ptr<const 角色文档> 看 = 看角色(角色ID);
  const 角色文档& 文档 = *看;
  std::int32_t 气血储备 = 文档.integer("气血储备");
  std::int32_t 法力储备 = 文档.integer("法力储备");
  std::int32_t 忠诚储备 = 文档.integer("忠诚储备");
  // A bar above the document's full value (a buff that ended with the battle) costs
  // nothing; it never pays into the reserve.
  const 储备消减值 消减 = 储备消减().取(角色ID, 文档).value_or(储备消减值{});
  储备消减().删除(角色ID);
  气血储备 = 扣储备(气血储备, std::max(消减.血, 0));
  法力储备 = 扣储备(法力储备, std::max(消减.蓝, 0));

  发送缓冲 缓冲;
  if (const std::int32_t 宠物ID = 文档.integer("参战"); 宠物ID != 0) {
    宠物仓库类 宠物;
    if (宠物.打开宠物(角色ID) && 宠物.有宠物(宠物ID)) {
      宠物记录 记录 = 宠物.取宠物(宠物ID);
      double 忠诚 = std::max(记录.number("忠诚") - k忠诚消减, 0.0);
      if (忠诚 <= k忠诚补满线 && 忠诚储备 >= 1) {
        忠诚 = k满忠诚;
        忠诚储备 = std::max(忠诚储备 - 1, 0);
      }
      记录.set_number("忠诚", 忠诚);
      宠物.置宠物(记录);
      宠物.保存();
      快速_宠物面板(缓冲, 记录);
    }
  }
  const std::array<整数成员, 3> 储备{{{"气血储备", 气血储备}, {"法力储备", 法力储备}, {"忠诚储备", 忠诚储备}}};
  置角色整数(文档, 储备);
  更新角色面板包_整数型(缓冲, 角色ID, "007903", 气血储备);
  更新角色面板包_整数型(缓冲, 角色ID, "007A03", 法力储备);
  更新角色面板包_整数型(缓冲, 角色ID, "00B203", 忠诚储备);
  服务_Send_快速(连接, 缓冲);
}

void 战斗结束返还颠倒属性(net::ConnectionId 连接) {
  TRACE_ROUTINE("战斗结束返还颠倒属性");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  // The panels of the document as stored, recomputed and refilled; the document is not
  // written.
  角色文档 文档 = 取角色(角色ID);
  计算角色(文档, true);
  发送缓冲 缓冲;
  快速_角色面板(缓冲, 文档, 0);
  快速_角色增益(缓冲, 文档, false);
  服务_Send_快速(连接, 缓冲);
}

void 战斗_还原参战宠物(net::ConnectionId 连接) {
  TRACE_ROUTINE("战斗_还原参战宠物");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const std::shared_ptr<const 角色文档> 文档 = 看角色(角色ID);
  // Only pets the character still owns come back; the reserve is another pet than the
  // fighting one.
  std::int32_t 参战 = 0, 掠阵 = 0;
  客户表().取还原宠物(连接, 参战, 掠阵);
  if (掠阵 == 参战) 掠阵 = 0;
  发送缓冲 缓冲;
  std::vector<整数成员> 放回;
  if (参战 != 0) {
    设置_宠物参战(缓冲, 参战, pets::k参战状态);
    放回.emplace_back("参战", 参战);
  }
  if (掠阵 != 0) {
    设置_宠物参战(缓冲, 掠阵, pets::k掠阵状态);
    放回.emplace_back("掠阵", 掠阵);
  }
  置角色整数(*文档, 放回);
  客户表().置还原宠物(连接, 0, 0);
  服务_Send_快速(连接, 缓冲);
}
