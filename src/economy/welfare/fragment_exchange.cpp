/*
 * Turns point fragments from the bag into 积分 and shows a character's 打金值. The exchange sizes
 * itself on one stack, removes whole hundreds from a bag view, and credits the points only after
 * that view is saved. The 打金值 query only reads the document and shows the value in a box and again
 * as a tip.
 */
#include "economy/welfare/fragment_exchange.h"

#include <string>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/grants.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "economy/welfare/choice_packs.h"
#include "items/bag_slots.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/confirm_box.h"
#include "session/client_table.h"

namespace economy {
namespace {

constexpr std::string_view k积分碎片 = "积分碎片";
constexpr std::int32_t k每份碎片 = 100;
constexpr std::int32_t k每份积分 = 10;
// Stacks bound above this are passed over when the fragments are counted.
constexpr std::int32_t k最高计数绑定 = 2;
constexpr std::int32_t k打金提示秒数 = 30;

// The unit count of the first fragment stack in the bag's own order; 0 when none.
std::int32_t 首堆碎片数(const 背包类& 背包) {
  for (const auto& [键, 物品] : 背包.背包内容().root().get_object()) {
    const std::int32_t 格 = core::text_to_int32(键);
    if (格 < k背包首格 || 格 > k背包末格) continue;
    // Later stacks are not added: 40 fragments ahead of a stack of 300 give 40, too few to
    // exchange.
    if (基础文本(物品, "1") == k积分碎片 && 基础整数(物品, "270") <= k最高计数绑定) return 基础整数(物品, "203");
  }
  return 0;
}

}  // namespace

void 积分碎片兑换(net::ConnectionId 连接) {
  TRACE_ROUTINE("积分碎片兑换");
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return;
  // Integer division drops the remainder: 250 fragments make 2 portions, so 200 are taken for 20
  // 积分.
  const std::int32_t 份数 = 首堆碎片数(背包) / k每份碎片;
  if (份数 < 1) {
    文本提示(连接, "积分碎片不足100个兑换数量要求，无法兑换积分");
    return;
  }
  const std::int32_t 碎片 = 份数 * k每份碎片;
  const std::int32_t 积分 = 份数 * k每份积分;
  发送缓冲 批;
  // The second removal runs only if the first fails; when both do, the view is dropped unsaved.
  if (!背包.名字删除物品(k积分碎片, 碎片, false, 批) && !背包.名字删除物品(k积分碎片, 碎片, true, 批)) return;
  if (!保存背包并发送(连接, 背包, 批)) return;
  获得积分(连接, 积分, "积分碎片");
  文本提示(连接, "您消耗了#R" + std::to_string(碎片) + "积分碎片#n，兑换了#R" + std::to_string(积分) + "积分");
}

void 查询打金值(net::ConnectionId 连接) {
  TRACE_ROUTINE("查询打金值");
  const 角色文档 角色 = 取角色(客户表().取ID(连接));
  const std::string 打金值 = std::to_string(角色.integer("打金值"));
  确定提示(连接,
           "#R" + 角色.text("名字") + "，#Y你好，欢迎查询打金值#n\r\n您的打金值为：#R" + 打金值 +
               "#n！\r\n#R打金值满50点可兑换充值，\r\n满300点可找管理员兑换RMB！",
           "打金提示", k打金提示秒数);
  组合提示(连接, "您目前打金值剩余#Y" + 打金值 + "#n");
}

}  // namespace economy
