#include "social/chat/chat_packet.h"

#include <algorithm>
#include <memory>
#include <string>

#include "character/document.h"
#include "core/config.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "social/chat/link_cards.h"

namespace {

// The system's speaker block: count 2, 01BD 01 0, 0BD2 02 3.
constexpr std::string_view k系统块 = "00 02 01 BD 01 00 0B D2 02 00 03";
constexpr std::string_view k今日统计 = "今日统计";

// The link text: the label the speaker wrote between "{" and "=" (tabs dropped), "=", the
// card's key. A line about today's statistics always links under that name.
std::string 链接文本(std::string_view 文本, std::string_view 键) {
  if (文本.find(k今日统计) != std::string_view::npos) return std::string(k今日统计) + "=" + std::string(键);
  std::string 标签 = 文本_取中间(文本, "{", "=");
  std::erase(标签, '\t');
  return 标签 + "=" + std::string(键);
}

// The frames are read only for a speaker in the game, whose document is in memory: a
// fighter that is no character (a monster, a pet) has none, and its id must not cost a
// database read on every line it speaks.
void 写玩家块(封包写入类& 写入, std::int32_t 发送者ID, std::int32_t 等级, std::int32_t 头像) {
  std::shared_ptr<const 角色文档> 文档;
  if (客户表().ID取客户(发送者ID) != 0) 文档 = 看角色(发送者ID);
  写入.写短整数(6, true);
  写入.写十六进制("01 31 04");
  写入.写文本(整数到十六进制文本(发送者ID));
  写入.写十六进制("01 BD 01 00");
  写入.写十六进制("00 1F 02");
  写入.写短整数(等级, true);
  写入.写十六进制("00 28 07");
  写入.写短整数(头像, true);
  写入.写十六进制("0B CF 04");
  写入.写文本(文档 ? 文档->text("头像框") : std::string());
  写入.写十六进制("0B D0 04");
  写入.写文本(文档 ? 文档->text("聊天底框") : std::string());
}

}  // namespace

void 写喊话开头(封包写入类& 写入, std::int32_t 频道, std::int32_t 发送者ID, std::string_view 名字, std::string_view 文本,
             std::int32_t 时间, std::string_view 服务器名, std::string_view 固定十六进制) {
  写入.写十六进制("3F FF");
  写入.写短整数(频道, true);
  写入.写整数(发送者ID, true);
  写入.写文本(名字);
  写入.写文本_短长度(文本, true, true);
  写入.写整数(时间, true);
  写入.写十六进制("00 00");
  写入.写文本(服务器名);
  写入.写十六进制(固定十六进制);
  写入.写十六进制("FF FF");
}

void 组合喊话(发送缓冲& 缓冲, std::int32_t 频道, std::int32_t 发送者ID, std::string_view 名字, std::int32_t 等级,
           std::string_view 文本, std::int32_t 头像, std::string_view 链接, std::int32_t 转发号,
           std::span<const std::uint8_t> 转发文本) {
  TRACE_ROUTINE("组合喊话");
  const std::int32_t 时间 = 取时间戳();
  封包写入类 写入;
  写喊话开头(写入, 频道, 发送者ID, 名字, 文本, 时间, core::主配置()->text("//aaa.name"), "00 01 00 00");
  if (链接.empty()) {
    写入.写十六进制("00 00");
  } else {
    写入.写十六进制("00 01");
    写入.写文本(链接文本(文本, 社交_聊天属性(发送者ID, 链接)));
  }
  写入.写整数(转发号, true);
  写入.写短整数(static_cast<std::int32_t>(std::min<std::size_t>(转发文本.size(), 0xFFFF)), true);
  写入.写字节集(转发文本.first(std::min<std::size_t>(转发文本.size(), 0xFFFF)));
  写入.写整数(时间, true);
  if (发送者ID != 0) {
    写玩家块(写入, 发送者ID, 等级, 头像);
  } else {
    写入.写十六进制(k系统块);
  }
  写入.追加封包到(缓冲);
}

void 系统_喊话(std::int32_t 频道, std::string_view 文本) {
  TRACE_ROUTINE("系统_喊话");
  发送缓冲 缓冲;
  组合喊话(缓冲, 频道, 0, {}, 0, 文本, 0);
  服务_群发_HP(缓冲);
}
