/*
 * Handles the player's boost switches and the purchases of boost points and reserves. Each public
 * function only picks a constant table entry and passes it to a shared routine: 切换 for switches,
 * 购买点数 for points; the reserves have their own table and routine. They all read the request,
 * change the character document, store it and send the new values with a tip in one buffer. A
 * purchase stores the document before it sends anything, so the client sees a new balance only
 * after 置角色 has accepted it.
 */
#include "character/boosts.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "character/document.h"
#include "character/grants.h"
#include "character/offline_grinding.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

struct 开关 {
  std::string_view 键;
  std::string_view 开启文本;
  std::string_view 关闭文本;
  // The panel field of the switch; empty: the grinding switches B004 instead.
  std::string_view 面板;
};

constexpr 开关 k角色双倍{"双倍开关", "成功开启双倍点数，部分活动将消耗双倍点数获得双倍奖励。",
                     "成功关闭双倍点数，双倍点数将不再消耗。", "00C001"};
constexpr 开关 k神木鼎开关{"神木鼎开关", "成功开启神木鼎，在练功区战斗可获得怪物变身卡。",
                      "成功关闭神木鼎，神木鼎点数将不再消耗。", "036C01"};
constexpr 开关 k急急如律令开关{"急急如律令开关", "成功开启急急如律令。",
                          "成功关闭急急如律令，急急如律令点数将不再消耗。", ""};
constexpr 开关 k宠物双倍开关{"宠物双倍开关", "成功开启宠物双倍。", "成功关闭宠物双倍，宠物双倍点数将不再消耗。", ""};
constexpr 开关 k紫气鸿蒙开关{"紫气鸿蒙开关", "成功开启紫气鸿蒙。", "成功关闭紫气鸿蒙，紫气鸿蒙点数将不再消耗。", ""};

void 切换(net::ConnectionId 连接, 封包读取类& 读取, const 开关& 项) {
  const std::int32_t 值 = core::text_to_int32(读取.读文本());
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  文档.set_int(项.键, 值);
  发送缓冲 缓冲;
  取文本提示(缓冲, 值 == 1 ? 项.开启文本 : 项.关闭文本);
  if (项.面板.empty()) {
    // Built from the document, so the new value has to be set in it before this call.
    取刷道开关包(缓冲, 文档);
  } else {
    更新角色面板包_整数型(缓冲, 角色ID, 项.面板, 值);
  }
  服务_Send_快速(连接, 缓冲);
  置角色(文档);
}

// 单价 is the price of a whole portion, not of a point: 216 ingots buy the 200 points of one 双倍点
// portion. 面板 is the field that shows the new stock.
struct 点数 {
  std::string_view 键;
  std::int32_t 单价;
  std::int32_t 每份;
  std::int32_t 上限;
  bool 只收金元宝;
  std::string_view 面板;
  std::string_view 提示结尾;
  std::string_view 不足文本;
};

constexpr 点数 k人物双倍{"双倍点", 216, 200, 16000, false, "00BF02", "#n点双倍", "元宝不足"};
constexpr 点数 k神木鼎{"神木鼎", 328, 1000, 8000, true, "036B02", "#n点神木鼎", "元宝不足"};
constexpr 点数 k急急如律令{"急急如律令", 328, 200, 4000, false, "013803", "#n点急急如律令", "元宝不足"};
constexpr 点数 k宠物双倍{"宠物双倍", 216, 200, 16000, false, "0BBA03", "#n点宠物双倍", "元宝不足"};
constexpr 点数 k紫气鸿蒙{"紫气鸿蒙", 418, 200, 16000, false, "038403", "#n点紫气鸿蒙", "银元宝不足"};

// From an empty stock the caps already stop at 80, 8 or 20 portions. This bound also keeps the
// price and point products far inside 32 bits.
constexpr std::int32_t k最多份数 = 100;

void 购买点数(net::ConnectionId 连接, 封包读取类& 读取, const 点数& 项) {
  const std::int32_t 份数 = core::text_to_int32(读取.读文本());
  if (份数 < 1 || 份数 > k最多份数) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 现有 = 文档.integer(项.键);
  // Only whole units that stay under the cap are sold: a unit cut down by the cap would
  // be charged in full for points the player never gets, and a stock above the cap
  // (granted by other means) is never lowered by a purchase.
  const std::int32_t 可买 = static_cast<std::int32_t>(
      std::min<std::int64_t>(份数, 现有 >= 项.上限 ? 0 : (std::int64_t{项.上限} - 现有) / 项.每份));
  // Example: at 15500 of 16000, a request for 5 portions of 200 is cut to 500 / 200 = 2. At 15900
  // not even one fits, and the request ends without a charge or a tip.
  if (可买 <= 0) return;
  const std::int32_t 价格 = 可买 * 项.单价;
  const std::int32_t 获得 = 可买 * 项.每份;
  // One currency pays the whole price, silver first where it is accepted; the two are never mixed.
  // Example: two portions at 216 cost 432, so a player with 400 silver and 500 gold pays 432 gold.
  const char* 货币 = !项.只收金元宝 && 文档.integer("银元宝") >= 价格 ? "银元宝"
                     : 文档.integer("金元宝") >= 价格                 ? "金元宝"
                                                                      : nullptr;
  if (货币 == nullptr) {
    文本提示(连接, 项.不足文本);
    return;
  }
  const std::string 货币名 = 货币;
  文档.set_int(货币名, 文档.integer(货币名) - 价格);
  文档.set_int(项.键, 现有 + 获得);
  // Nothing has been sent yet, so when the store fails the client keeps showing the old balance
  // and stock.
  if (!置角色(文档)) return;
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, 货币名 == "银元宝" ? "007703" : "007803", 文档.integer(货币名));
  取组合提示(缓冲, "你花费了#R" + std::to_string(价格) + "#n" + 货币名 + ",购买了#R" + std::to_string(获得) +
                       std::string(项.提示结尾));
  更新角色面板包_整数型(缓冲, 角色ID, 项.面板, 现有 + 获得);
  服务_Send_快速(连接, 缓冲);
}

// 宠物双倍 and 紫气鸿蒙 are sold for ingots only; the currency text "1" asks for coins.
void 购买点数_选币(net::ConnectionId 连接, 封包读取类& 读取, const 点数& 项) {
  // This read consumes the currency text, which comes before the portion count; 购买点数 then reads
  // the count as the next text.
  if (读取.读文本() == "1") {
    文本提示(连接, "暂时不支持游戏币购买");
    return;
  }
  购买点数(连接, 读取, 项);
}

struct 储备 {
  std::string_view 键;
  std::int32_t 价格;
  std::int32_t 数量;
  std::int32_t 上限;
  std::string_view 面板;
  std::string_view 提示结尾;
};

// The request's number is the position here, counted from 1, so the order is part of the protocol.
// The tip endings spell out the amount, so a changed 数量 needs its text changed too.
constexpr 储备 k储备[] = {
    {"气血储备", 120000, 300000, 90000000, "007903", "文钱,购买了#R300000#n点气血储备"},
    {"法力储备", 360000, 300000, 90000000, "007A03", "文钱,购买了#R300000#n点法力储备"},
    {"忠诚储备", 1800000, 300, 30000000, "00B203", "文钱,购买了#R300#n点忠诚储备"},
};

}  // namespace

void 设置_角色双倍(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("设置_角色双倍");
  切换(连接, 读取, k角色双倍);
}
void 设置_神木鼎(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("设置_神木鼎");
  切换(连接, 读取, k神木鼎开关);
}
void 设置_急急如律令(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("设置_急急如律令");
  切换(连接, 读取, k急急如律令开关);
}
void 设置_宠物双倍(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("设置_宠物双倍");
  切换(连接, 读取, k宠物双倍开关);
}
void 设置_紫气鸿蒙(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("设置_紫气鸿蒙");
  切换(连接, 读取, k紫气鸿蒙开关);
}

void 购买_人物双倍(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("购买_人物双倍");
  购买点数(连接, 读取, k人物双倍);
}
void 购买_购买神木鼎(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("购买_购买神木鼎");
  购买点数(连接, 读取, k神木鼎);
}
void 购买_急急如律令(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("购买_急急如律令");
  购买点数(连接, 读取, k急急如律令);
}
void 购买_宠物双倍(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("购买_宠物双倍");
  购买点数_选币(连接, 读取, k宠物双倍);
}
void 购买_紫气鸿蒙(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("购买_紫气鸿蒙");
  购买点数_选币(连接, 读取, k紫气鸿蒙);
}

void 购买_购买储备(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("购买_购买储备");
  const std::int32_t 种类 = core::text_to_int32(读取.读文本());
  if (种类 < 1 || 种类 > static_cast<std::int32_t>(std::size(k储备))) return;
  const 储备& 项 = k储备[种类 - 1];
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  // A full reserve would take the coins and keep nothing of the portion.
  const std::int32_t 现有 = 文档.integer(项.键);
  // Checked before the coins, so a full reserve ends silently even when the player could not pay.
  if (现有 >= 项.上限) return;
  const std::int32_t 游戏币 = 文档.integer("游戏币");
  if (游戏币 < 项.价格) {
    文本提示(连接, "游戏币不足");
    return;
  }
  // The last portion is cut at the cap for the usual price: 89900000 + 300000 becomes 90000000.
  // The sum is taken in 64 bits so that it cannot overflow before the cap applies.
  const std::int32_t 新储备 = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{现有} + 项.数量, 项.上限));
  文档.set_int("游戏币", 游戏币 - 项.价格);
  文档.set_int(项.键, 新储备);
  if (!置角色(文档)) return;
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, "001B03", 游戏币 - 项.价格);
  更新角色面板包_整数型(缓冲, 角色ID, 项.面板, 新储备);
  取组合提示(缓冲, "你花费了" + 外部_金币到文本(项.价格) + std::string(项.提示结尾));
  服务_Send_快速(连接, 缓冲);
}
