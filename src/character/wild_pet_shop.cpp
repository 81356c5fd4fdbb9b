#include "character/wild_pet_shop.h"

#include <cstdint>
#include <string>

#include "character/document.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"

namespace {

constexpr std::int32_t k兑换种类 = 3;
constexpr std::int64_t k天星石单价 = 50000;
constexpr std::string_view k金元宝标记 = "gold_doin";

struct 兑换货币 {
  std::string_view 键;
  std::string_view 面板代码;
  std::string_view 不足提示;
};
constexpr 兑换货币 k金元宝{"金元宝", "007803", "#R金元宝不足无法购买此道具"};
constexpr 兑换货币 k银元宝{"银元宝", "007703", "#R银元宝不足无法购买此道具"};

// Each unit of the allowance costs the full price: the count is checked against the
// allowance so that one payment never buys more stones than it pays for.
void 兑换天星石(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 名字, std::int32_t 数量) {
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 额度 = 文档.integer("通天兑换");
  if (数量 < 1 || 数量 > 额度) return;
  const 兑换货币& 货币 = 名字 == k金元宝标记 ? k金元宝 : k银元宝;
  const std::int64_t 价格 = k天星石单价 * 数量;
  const std::int64_t 余额 = 文档.integer64(货币.键);
  if (余额 < 价格) {
    文本提示(连接, 货币.不足提示);
    return;
  }
  文档.set_int(货币.键, 余额 - 价格);
  文档.set_int("通天兑换", 额度 - 数量);
  if (!置角色(文档)) return;
  if (!获得道具(连接, "天星石", 数量)) {
    // The bag had no room (it said so): the payment and the allowance go back.
    角色文档 退回 = 取角色(角色ID);
    退回.set_int(货币.键, 退回.integer64(货币.键) + 价格);
    退回.set_int("通天兑换", 退回.integer("通天兑换") + 数量);
    置角色(退回);
    return;
  }
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, 货币.面板代码, static_cast<std::int32_t>(余额 - 价格));
  服务_Send_快速(连接, 缓冲);
}

void 购买宠物(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 名字) {
  // The name is a member as it stands, never a path: a "." in it reaches nothing.
  const std::int64_t 价格 = core::取数据表("野生配置")->object(名字).integer64("价格");
  if (价格 < 1 || 价格 > k余额上限) return;
  if (取角色(角色ID).integer64("游戏币") < 价格) {
    文本提示(连接, "金币不足");
    return;
  }
  // Paid only for a pet that came: a name the pet table lacks or a full carrying list
  // costs nothing. The grant stores no character document, so it is read again after.
  if (获得宠物(连接, 名字) == 0) return;
  角色文档 文档 = 取角色(角色ID);
  const auto 余额 = static_cast<std::int32_t>(文档.integer64("游戏币") - 价格);
  文档.set_int("游戏币", 余额);
  置角色(文档);
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, "001B03", 余额);
  服务_Send_快速(连接, 缓冲);
}

}  // namespace

void 购买_野生宠物(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("购买_野生宠物");
  const std::int32_t 种类 = 读取.读字节();
  const std::string 名字 = 读取.读文本();
  const auto 数量 = static_cast<std::int16_t>(读取.读短整数());
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  if (种类 == k兑换种类) {
    兑换天星石(连接, 角色ID, 名字, 数量);
  } else {
    购买宠物(连接, 角色ID, 名字);
  }
}
