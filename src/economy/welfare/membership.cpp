#include "economy/welfare/membership.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "character/document.h"
#include "character/title_packet.h"
#include "character/titles.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "net/enter_game_packets.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace economy {
namespace {

struct 会员档 {
  const char* 称号;
  std::int32_t 天数;
  std::int32_t 每日银元宝;
};
// Tiers 1 to 3.
constexpr 会员档 k会员档[] = {
    {"位列仙班·灵识初开", 30, 100},
    {"位列仙班·道法自然", 90, 120},
    {"位列仙班·大道无穷", 360, 150},
};
constexpr std::int32_t k每天金元宝 = 100;
// A purchase may not carry the expiry further than this many days ahead.
constexpr std::int32_t k最多天数 = 3600;
constexpr const char* k称谓键 = "位列仙班";

bool 有效档(std::int32_t 档) { return 档 >= 1 && 档 <= static_cast<std::int32_t>(std::size(k会员档)); }

}  // namespace

void 购买_购买会员(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("购买_购买会员");
  const std::int32_t 档 = core::exact_int32(读取.读文本()).value_or(0);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || !有效档(档)) return;
  const 会员档& 行 = k会员档[档 - 1];
  const std::int32_t 价格 = 行.天数 * k每天金元宝;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("金元宝") < 价格) return 文本提示(连接, "你的元宝不足请进行充值!");
  // A lapsed membership starts again from now: extended from its old expiry it would be
  // paid for and still lie in the past.
  const std::int32_t 现在 = 取时间戳();
  const std::int32_t 旧期 = 文档.integer("会员");
  const std::int32_t 新期 = 外部_时间戳增加天数(旧期 < 现在 ? 0 : 旧期, 行.天数);
  if ((static_cast<double>(新期) - 现在) / 86400.0 - k最多天数 > 0.0000001) {
    return 文本提示(连接, "你的会员天数到达上限了!无法再叠加");
  }
  const std::int32_t 类型 = std::max(档, 文档.integer("会员类型"));
  文档.set_int("金元宝", 文档.integer("金元宝") - 价格);
  文档.set_int("会员", 新期);
  文档.set_int("会员类型", 类型);
  角色_增加称谓(文档, 行.称号, k称谓键);
  if (!置角色(文档)) return;
  发送缓冲 批;
  取组合提示(批, "你花费了#R" + std::to_string(价格) + "#n元宝购买了#R" + std::to_string(行.天数) + "#n天位列仙班!");
  取会员包(批, 新期, 类型, 文档.integer("会员福利"));
  更新角色面板包_整数型(批, 角色ID, "007803", 文档.integer("金元宝"));
  更新角色面板包_文本型(批, 角色ID, "002404", 行.称号);
  角色_取称号包(批, 文档);
  服务_Send_快速(连接, 批);
}

void 福利_会员福利(net::ConnectionId 连接, 封包读取类& /*读取*/) {
  TRACE_ROUTINE("福利_会员福利");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("会员福利") == 1) return;
  // The tier pays only while the membership runs; a lapsed member takes the allowance of
  // a character that never bought.
  const std::int32_t 档 = 文档.integer("会员") >= 取时间戳() ? 文档.integer("会员类型") : 0;
  const std::int32_t 数额 = 有效档(档) ? k会员档[档 - 1].每日银元宝 : 0;
  const std::int64_t 合计 = static_cast<std::int64_t>(文档.integer("银元宝")) + 数额;
  if (合计 > k余额上限) return 文本提示(连接, "您的银元宝过多,已经无法叠加!");
  文档.set_int("会员福利", 1);
  文档.set_int("银元宝", 合计);
  if (!置角色(文档)) return;
  发送缓冲 批;
  取会员包(批, 文档.integer("会员"), 文档.integer("会员类型"), 1);
  取组合提示(批, "你领取了#R" + std::to_string(数额) + "#n银元宝!");
  更新角色面板包_整数型(批, 角色ID, "007703", 文档.integer("银元宝"));
  服务_Send_快速(连接, 批);
}

}  // namespace economy
