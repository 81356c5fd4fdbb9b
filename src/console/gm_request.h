// What every GM command shares: the audit line each use leaves, and the FA07 / FA2B lists
// the query commands answer with.
//
// GM commands reach their handlers only from a session in the game whose account has
// 权限 1000 (the session gate, net/session_gate.h, drops them for everyone else without a
// reply), so a handler writes its audit line first and then does its work.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "net/connection_id.h"
#include "net/hex_bytes.h"
#include "net/packet_writer.h"

namespace console {

// The log channel of the GM audit: one line per GM command run, in the console and on
// standard output like every channel.
inline constexpr std::string_view kGmAuditChannel = "GM日志";

// "账号:<account> 命令:<hex> <handler> 参数:"a" "b"": the sender's account, the command and
// its arguments as the handler read them, each quoted with ", \ and control characters
// escaped, so no argument can end the line or pass for another field.
void GM审计(net::ConnectionId 发送者, std::uint16_t 命令, std::string_view 处理名,
          std::initializer_list<std::string_view> 参数);
std::string GM审计文本(std::string_view 账号, std::uint16_t 命令, std::string_view 处理名,
                   std::initializer_list<std::string_view> 参数);
// One value as the audit lines quote it: in double quotes, with ", \ and control
// characters escaped.
std::string 审计引号(std::string_view 文本);

// A reply that lists entries behind a 32-bit count: FA07 (with the marker byte 1 before
// the count) or FA2B (without). The frame tells the receiver the payload length in the
// two bytes it reads, so the list stops taking entries before the payload would pass
// 65535 bytes; the count is that of the entries taken.
class GM名单 {
 public:
  GM名单(std::uint16_t 命令, bool 带标记);
  // False, leaving the list as it was, when the entry no longer fits.
  bool 加入(std::span<const std::uint8_t> 条目);
  std::uint32_t 数量() const { return 数量_; }
  字节集 取封包() const;

 private:
  std::uint16_t 命令_;
  bool 带标记_;
  std::uint32_t 数量_ = 0;
  封包写入类 条目们_;
};

// One FA07 entry. The machine address of the account is never listed: its field goes out
// empty.
字节集 FA07条目(std::string_view 线路, std::string_view 账号, std::string_view 名字, std::int32_t 角色ID,
               std::int32_t 等级, std::int32_t 门派, std::string_view 地址);

}  // namespace console
