/*
 * Takes units out of one bag slot and pays the character for them. Slot range, stock and money cap
 * are checked before the first change, and the client's packets gather in one buffer sent only
 * after bag and money are stored.
 */
#include "economy/shops/system_sale.h"

#include <string>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/grants.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/sect_quest.h"

namespace economy {
namespace {

constexpr std::int64_t k单价 = 100;

bool 可出售格(std::int32_t 格) { return 格 >= 41 && 格 <= 165; }

}  // namespace

void 背包_出售物品(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("背包_出售物品");
  const std::int32_t 格 = core::text_to_int32(读取.读文本());
  const std::int32_t 数量 = core::text_to_int32(读取.读文本());
  // A negative count would raise the stock and lower the money below, so it stops here.
  if (!可出售格(格) || 数量 < 1) return;
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0) return;
  背包类 袋;
  if (!袋.打开背包(gid)) return;
  物品文档 物品 = 袋.取物品(格);
  if (物品.text("//0.1").empty()) return;
  const std::int32_t 余 = 物品.integer("//0.203") - 数量;
  if (余 < 0) return;
  角色文档 文档 = 取角色(gid);
  const std::int64_t 得 = k单价 * 数量;
  // The carried money never passes its cap: a sale that would is refused whole.
  if (文档.integer64("游戏币") + 得 > k余额上限) return;

  发送缓冲 缓冲;
  if (余 == 0) {
    袋.删物品(格);
    快速_置空背包_单(缓冲, 格);
  } else {
    物品.set_int("//0.203", 余);
    袋.置物品(格, 物品);
    封包写入类 条目;
    快速_道具包(条目, 格, 物品);
    快速_组合背包(缓冲, 1, 条目.取字节集());
  }
  // The bag is saved before the money is credited: when saving fails, nothing is paid and the
  // buffered packets are dropped unsent.
  if (!袋.保存()) return;
  const std::int32_t 新币 = static_cast<std::int32_t>(文档.integer64("游戏币") + 得);
  文档.set_int("游戏币", 新币);
  置角色(文档);
  更新角色面板包_整数型(缓冲, gid, "001B03", 新币);
  取组合提示(缓冲, "你获得了" + 外部_金币到文本(static_cast<std::int32_t>(得)) + "文钱");
  服务_Send_快速(连接, 缓冲);
  遍历背包所需(连接, "", false);
}

}  // namespace economy
