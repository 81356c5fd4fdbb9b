/*
 * Relays one private line between two characters in the game. The handler reads the request,
 * checks the length, the target and the sender's mute in that order, then builds a single packet,
 * sends it to both sides and logs the line.
 */
#include "social/friends/private_chat.h"

#include <string>

#include "character/document.h"
#include "core/config.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/chat/chat_packet.h"

namespace {

// The longest line, in bytes.
constexpr std::int32_t k最长字节 = 1024;

}  // namespace

void 组合好友对话(发送缓冲& 缓冲, std::int32_t 发送者ID, std::string_view 名字, std::string_view 消息,
               std::int32_t 目标ID, std::int32_t 等级, std::int32_t 头像) {
  封包写入类 写入;
  写喊话开头(写入, 喊话频道::私聊, 发送者ID, 名字, 消息, 取时间戳(), core::主配置()->text("//gs.name") + "1线",
           "00 00 00 00");
  写入.写十六进制("00 00 00 00 00 00 00 00 06 97 3C DD");  // no link, no relay, the fixed stamp
  // Six tagged fields follow; the count must match them.
  写入.写短整数(6, true);
  写入.写十六进制("01 31 04");
  写入.写文本(整数到十六进制文本(发送者ID));
  // Ends one field and begins the next: 01BD is a byte of 00, then 001F takes the level written
  // below.
  写入.写十六进制("01 BD 01 00 00 1F 02");
  写入.写短整数(等级, true);
  写入.写十六进制("00 28 07");
  写入.写短整数(头像, true);
  写入.写十六进制("03 BE 01 00 03 2E 04");
  写入.写文本(整数到十六进制文本(目标ID));
  写入.追加封包到(缓冲);
}

void 输出好友日志(std::string_view 文本) { core::log_line("好友日志", 文本); }

void 私聊处理(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("私聊处理");
  // Unused values are still read, since each read moves on to the next field.
  读取.读短整数();
  读取.读文本();
  读取.读整数();
  const std::int32_t 长度 = 读取.读短整数();
  // 1,024 bytes pass and 1,025 are dropped without a tip; checking first keeps the cast below from
  // cutting a larger length.
  if (长度 > k最长字节) return;
  const std::string 消息 = 读取.读文本_短长度(static_cast<std::int16_t>(长度));
  读取.读整数();
  读取.读整数();
  const std::int32_t 目标ID = 十六进制到整数(读取.读文本());
  const net::ConnectionId 目标 = 客户表().ID取客户(目标ID);
  if (目标 == 0) {
    文本提示(连接, "对面不在线！");
    return;
  }
  const std::int32_t 发送者ID = 客户表().取ID(连接);
  const std::shared_ptr<const 角色文档> 发送者 = 看角色(发送者ID);
  if (发送者->integer("禁言") != 0) {
    文本提示(连接, "你被禁言了!");
    return;
  }
  const std::string 名字 = 发送者->text("名字");
  发送缓冲 缓冲;
  组合好友对话(缓冲, 发送者ID, 名字, 消息, 目标ID, 发送者->integer("等级"), 发送者->integer("头像"));
  服务_Send_快速(连接, 缓冲);
  服务_Send_快速(目标, 缓冲);
  输出好友日志(名字 + ">" + 看角色(目标ID)->text("名字") + "：" + 消息);
}
