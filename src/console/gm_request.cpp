/*
 * Formats the audit line of a GM command and assembles list replies. GM审计文本 passes the account and
 * each argument through 加引号, and GM审计 logs the result under the sender's account. GM名单 gathers
 * encoded entries, such as those of FA07条目, in a writer of their own, so 取封包 can put the final
 * count ahead of them.
 */
#include "console/gm_request.h"

#include <cstdio>

#include "core/log.h"
#include "session/client_table.h"

namespace console {
namespace {

// The payload a frame can announce to a receiver that reads only its last two length
// bytes.
constexpr std::size_t kLargestPayload = 0xFFFF;

void 加引号(std::string& 行, std::string_view 文本) {
  行 += '"';
  for (const char c : 文本) {
    // Where char is signed, bytes from 0x80 up would compare below 0x20 and multibyte text would
    // be escaped.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      行 += '\\';
      行 += c;
    } else if (u < 0x20 || u == 0x7F) {
      // A line feed becomes \x0A: four characters and the terminator.
      char 转义[8];
      std::snprintf(转义, sizeof 转义, "\\x%02X", u);
      行 += 转义;
    } else {
      行 += c;
    }
  }
  行 += '"';
}

}  // namespace

std::string 审计引号(std::string_view 文本) {
  std::string 行;
  加引号(行, 文本);
  return 行;
}

std::string GM审计文本(std::string_view 账号, std::uint16_t 命令, std::string_view 处理名,
                   std::initializer_list<std::string_view> 参数) {
  char 命令文本[8];
  std::snprintf(命令文本, sizeof 命令文本, "%04X", 命令);
  std::string 行 = "账号:";
  加引号(行, 账号);
  行 += " 命令:";
  行 += 命令文本;
  行 += ' ';
  行 += 处理名;
  行 += " 参数:";
  for (std::string_view 值 : 参数) {
    行 += ' ';
    加引号(行, 值);
  }
  return 行;
}

void GM审计(net::ConnectionId 发送者, std::uint16_t 命令, std::string_view 处理名,
          std::initializer_list<std::string_view> 参数) {
  core::log_line(kGmAuditChannel, GM审计文本(取账号文本(发送者), 命令, 处理名, 参数));
}

GM名单::GM名单(std::uint16_t 命令, bool 带标记) : 命令_(命令), 带标记_(带标记) {}

bool GM名单::加入(std::span<const std::uint8_t> 条目) {
  // Must match what 取封包 writes before the entries: command 2, marker 1 if used, count 4. With the
  // marker that is 7, leaving 65528 bytes for entries.
  const std::size_t 头 = 2 + (带标记_ ? 1 : 0) + 4;
  if (头 + static_cast<std::size_t>(条目们_.取长度()) + 条目.size() > kLargestPayload) return false;
  条目们_.写字节集(条目);
  ++数量_;
  return true;
}

字节集 GM名单::取封包() const {
  封包写入类 写入;
  写入.写短整数(命令_, true);
  if (带标记_) 写入.写字节(1);
  写入.写整数(static_cast<std::int32_t>(数量_), true);
  写入.写字节集(条目们_.取字节集());
  return 写入.取封包();
}

字节集 FA07条目(std::string_view 线路, std::string_view 账号, std::string_view 名字, std::int32_t 角色ID,
               std::int32_t 等级, std::int32_t 门派, std::string_view 地址) {
  封包写入类 写入;
  写入.写文本(线路);
  写入.写文本(账号);
  写入.写文本(名字);
  写入.写文本(std::to_string(角色ID));
  写入.写短整数(等级, true);
  写入.写字节(门派);
  写入.写文本("");
  写入.写文本(地址);
  // Bare bytes rather than a packet, since the entry is embedded in a list.
  return 写入.取字节集();
}

}  // namespace console
