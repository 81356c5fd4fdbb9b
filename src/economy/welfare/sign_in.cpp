/*
 * Serves the sign-in page and pays its rewards, both from the same day entries and two counters in
 * the character document. 当月签到 holds the days already paid, and 今日签到 must be 1 for a claim to go
 * through. A claim tests the bag first, saves the counters, then grants the item and sends the
 * page again.
 */
#include "economy/welfare/sign_in.h"

#include <string>
#include <vector>

#include "character/document.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "economy/welfare/welfare_panel.h"
#include "items/item_grant.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace economy {
namespace {

constexpr std::int32_t k签到天数 = 30;

// A day's entry "<name>|<amount>"; anything else is no reward.
std::vector<std::string> 签到条目(const core::JsonTable& 签到, std::int64_t 天) {
  const std::string 文本 = 签到.text(std::to_string(天));
  const std::vector<std::string_view> 段 = core::split(文本, '|');
  // "银元宝|500" gives two parts and is valid; a missing day or a third part gives an empty result.
  if (段.size() != 2) return {};
  // Copied into strings because the parts are views into 文本, which ends with this function.
  return {std::string(段[0]), std::string(段[1])};
}

}  // namespace

void 福利_打开签到(net::ConnectionId 连接, 封包读取类& /*读取*/) {
  TRACE_ROUTINE("福利_打开签到");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const core::TableSnapshot 文件 = 福利文件();
  if (!文件) return;
  const 角色文档 文档 = 取角色(角色ID);
  const core::JsonTable 签到 = 文件->object("每日签到");
  封包写入类 写入;
  写入.写十六进制("C0 11");
  写入.写字节(k签到天数);
  写入.写字节(文档.integer("当月签到"));
  写入.写字节(文档.integer("今日签到"));
  写入.写字节(0);
  // The records carry no day: a day without a valid entry leaves no gap.
  for (std::int32_t 天 = 1; 天 <= k签到天数; ++天) {
    const std::vector<std::string> 条目 = 签到条目(签到, 天);
    if (条目.empty()) continue;
    写入.写文本(条目[0]);
    写入.写整数(core::text_to_int32(条目[1]), true);
  }
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

void 福利_正常签到(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("福利_正常签到");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("今日签到") != 1) return;
  const core::TableSnapshot 文件 = 福利文件();
  if (!文件) return;
  // With 当月签到 at 4, this claim pays entry "5".
  const std::int64_t 天 = static_cast<std::int64_t>(文档.integer("当月签到")) + 1;
  const std::vector<std::string> 条目 = 签到条目(文件->object("每日签到"), 天);
  // Without a valid entry nothing is paid or counted, and 今日签到 stays 1.
  if (!条目.empty()) {
    const std::string& 名字 = 条目[0];
    const std::int32_t 数额 = core::text_to_int32(条目[1]);
    const bool 元宝 = 名字 == "银元宝";
    // An item the bag cannot take now leaves the sign-in open, with the grant's own tip.
    if (!元宝 && !可获得道具(连接, 名字, 数额)) return;
    发送缓冲 批;
    if (元宝) {
      // The currency goes into the same document as the counters, so one save covers both.
      文档.set_int("银元宝", 封顶相加(文档.integer("银元宝"), 数额));
      取组合提示(批, "你获得了#R" + 条目[1] + "#n银元宝");
    }
    文档.set_int("当月签到", 天);
    文档.set_int("今日签到", 0);
    // Stopping here on a failed save keeps the item and the queued tip from going out.
    if (!置角色(文档)) return;
    if (!元宝) 获得道具(连接, 名字, 数额);
    更新角色面板包_整数型(批, 角色ID, "007703", 文档.integer("银元宝"));
    服务_Send_快速(连接, 批);
  }
  福利_打开签到(连接, 读取);
}

void 福利_每日补签(net::ConnectionId /*连接*/, 封包读取类& /*读取*/) {}

}  // namespace economy
