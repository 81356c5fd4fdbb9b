#include "economy/welfare/recharge.h"

#include <string>

#include "character/document.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "quests/confirm_box.h"
#include "session/client_table.h"

namespace economy {
namespace {

// The window stays open this long on the client, in seconds.
constexpr std::int32_t k窗口秒数 = 900'000;
constexpr std::int32_t k累充目标 = 100;
constexpr const char* k累充奖励 = "#I装备|自选魂器#I#I装备|自选法宝#I#I武学|随机十二生肖#I";

}  // namespace

void 回归累充(net::ConnectionId 连接, 封包读取类& /*读取*/) {
  TRACE_ROUTINE("回归累充");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const std::int32_t 现在 = 取时间戳();
  封包写入类 写入;
  写入.写十六进制("5E 14");
  写入.写整数(现在, true);
  写入.写整数(现在 + k窗口秒数, true);
  写入.写整数(现在 + k窗口秒数, true);
  写入.写字节(1);
  // The client's field is 16 bits wide: the low 16 bits of the amount.
  写入.写短整数(static_cast<std::int32_t>(static_cast<std::uint16_t>(取角色(角色ID).integer("累计"))), true);
  写入.写短整数(k累充目标, true);
  写入.写文本(k累充奖励);
  服务_Send(连接, 写入.取封包());
}

void 充值界面自动弹出(net::ConnectionId 连接, 封包读取类& /*读取*/) {
  TRACE_ROUTINE("充值界面自动弹出");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 取角色(角色ID).integer("公告提示") != 0) return;
  确定提示(连接, std::string("#33#R温馨提示：#n充值后请前往#B天墉城#R") + k充值管家 + "#n领取", "abcdefg", 30);
}

}  // namespace economy
