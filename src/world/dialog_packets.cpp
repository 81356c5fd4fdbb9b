/*
 * Turns dialog text and numbers into packets, and reads out of the same text the options a player
 * may answer with. A dialog for an NPC takes one path: its bracketed options are stored in the
 * session's client table, the packet is appended to a buffer, and the two box senders then send
 * that buffer. The walk-to link parser stands apart and only returns what it finds. The other
 * builders either append to the caller's buffer or return a finished frame, leaving the sending to
 * the caller.
 */
#include "world/dialog_packets.h"

#include <algorithm>
#include <iterator>

#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"

namespace {

// 103B has no payload.
constexpr std::uint8_t k关闭对话[] = {0x4D, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x10, 0x3B};

}  // namespace

std::vector<std::string> 取对话选项(std::string_view 内容) {
  std::vector<std::string> 选项;
  // npos means that no bracket is open, so a stray "]" is skipped. A second "[" moves the start:
  // "[VIP系统[离开]" yields only "离开".
  std::size_t 起 = std::string_view::npos;
  for (std::size_t i = 0; i < 内容.size(); ++i) {
    if (内容[i] == '[') {
      起 = i + 1;
    } else if (内容[i] == ']' && 起 != std::string_view::npos) {
      std::string_view 项 = 内容.substr(起, i - 起);
      const std::size_t 斜线 = 项.find('/');
      // Only the first slash divides label from command: "[a/b/c]" yields "b/c".
      if (斜线 != std::string_view::npos) 项.remove_prefix(斜线 + 1);
      选项.emplace_back(项);
      起 = std::string_view::npos;
    }
  }
  return 选项;
}

std::vector<链接选项> 取链接选项及NPC(std::string_view 内容) {
  constexpr std::string_view 界 = "#P";
  constexpr std::string_view 转 = "@P";
  std::vector<链接选项> 选项;
  std::size_t 起 = 内容.find(界);
  while (起 != std::string_view::npos) {
    const std::size_t 止 = 内容.find(界, 起 + 界.size());
    // A link without its closing mark ends the scan; the links found before it are kept.
    if (止 == std::string_view::npos) break;
    std::vector<链接选项> 按M;
    std::vector<std::string_view> 按E;
    std::string_view NPC名;
    for (std::string_view 段 : core::split(内容.substr(起 + 界.size(), 止 - 起 - 界.size()), '|')) {
      // "@P" ends any field (a place, a name, an option) and names the NPC of the options
      // that follow it.
      const std::size_t 名起 = 段.find(转);
      const std::string_view 值 = 段.substr(0, 名起);
      if (值.starts_with("E=")) {
        按E.push_back(值.substr(2));
      } else if (值.starts_with("M=") && 值.size() > 2) {
        按M.push_back({std::string(值.substr(2)), std::string(NPC名)});
      }
      // Set after the field's own option is stored, so the name reaches later fields only:
      // "M=a@P北斗星使|M=b" gives a with no name and b with 北斗星使.
      if (名起 != std::string_view::npos) NPC名 = 段.substr(名起 + 转.size());
    }
    // One "E=" field, even an empty one, discards all "M=" fields of its link: "M=x|E=y" yields y
    // alone.
    if (按E.empty()) {
      std::ranges::move(按M, std::back_inserter(选项));
    } else {
      for (std::string_view 项 : 按E) {
        if (!项.empty()) 选项.push_back({std::string(项), {}});
      }
    }
    // Resumes behind the closing mark, which would otherwise be taken for the opening of another
    // link.
    起 = 内容.find(界, 止 + 界.size());
  }
  return 选项;
}

std::vector<std::string> 取链接选项(std::string_view 内容) {
  std::vector<std::string> 文本;
  for (链接选项& 项 : 取链接选项及NPC(内容)) 文本.push_back(std::move(项.选项));
  return 文本;
}

void 记录对话选项(net::ConnectionId 连接, std::int32_t NPC, std::string_view 内容) {
  客户表().置对话选项(连接, NPC, 取对话选项(内容));
}

void 取NPC对话包(net::ConnectionId 连接, 发送缓冲& 缓冲, std::int32_t NPC, std::int32_t 头像,
               对话框形式 形式, std::string_view 内容, std::string_view 名称, std::uint8_t 结尾) {
  TRACE_ROUTINE("取NPC对话包");
  // Recorded before the packet is built, so the options are in place before the client can answer.
  记录对话选项(连接, NPC, 内容);
  封包写入类 写入;
  写入.写短整数(0x2037, true);
  写入.写整数(NPC, true);
  写入.写整数(头像, true);
  写入.写短整数(static_cast<std::int16_t>(形式), true);
  写入.写文本_短长度(内容, true, true);
  写入.写文本_短长度(名称, true, true);
  写入.写字节(结尾);
  写入.追加封包到(缓冲);
}

void 组合npc对话框(net::ConnectionId 连接, std::int32_t NPC, std::string_view 标题, std::int32_t 头像,
                  std::string_view 内容) {
  TRACE_ROUTINE("组合npc对话框");
  发送缓冲 缓冲;
  取NPC对话包(连接, 缓冲, NPC, 头像, 对话框形式::菜单, 内容, 标题, 1);
  服务_Send_快速(连接, 缓冲);
}

void 组npc对话(net::ConnectionId 连接, std::string_view 名称, std::int32_t NPC, std::int32_t 头像,
              std::string_view 内容, 发送缓冲& 缓冲) {
  TRACE_ROUTINE("组npc对话");
  取NPC对话包(连接, 缓冲, NPC, 头像, 对话框形式::对话, 内容, 名称, 1);
  服务_Send_快速(连接, 缓冲);
}

void 关闭对话(net::ConnectionId 连接) {
  TRACE_ROUTINE("关闭对话");
  服务_Send(连接, k关闭对话);
}

void 取自动寻路(发送缓冲& 缓冲, std::string_view 窗口文本, std::string_view 任务名) {
  TRACE_ROUTINE("取自动寻路");
  封包写入类 写入;
  写入.写短整数(0xB007, true);
  写入.写文本(窗口文本);
  写入.写文本(任务名);
  写入.追加封包到(缓冲);
}

void 取确定提示(发送缓冲& 缓冲, std::string_view 问题, std::string_view 标签, std::int32_t 数字) {
  TRACE_ROUTINE("取确定提示");
  封包写入类 写入;
  写入.写短整数(0xB0B8, true);
  写入.写文本_短长度(问题, true, true);
  写入.写整数(数字, true);
  写入.写字节(0);
  写入.写文本(标签);
  写入.写十六进制("00 00 03 00 00 00 00");
  写入.追加封包到(缓冲);
}

字节集 组对话包(std::int32_t 步, std::string_view 名称, std::int32_t 头像, std::string_view 台词, std::string_view 键) {
  TRACE_ROUTINE("组对话包");
  封包写入类 写入;
  写入.写短整数(0xB000, true);
  写入.写整数(步, true);
  写入.写文本(名称);
  写入.写短整数(头像, true);
  if (台词.empty()) {
    写入.写十六进制("00 00 00 00 00 01 00 00 14");
  } else {
    写入.写十六进制("00 01");
    写入.写文本_短长度(台词, true, true);
    写入.写十六进制("00 00 00 00 14");
  }
  写入.写文本(键);
  return 写入.取封包();
}

字节集 组进度条包(std::int32_t 秒, std::uint8_t 种类, std::string_view 文字) {
  // The clock is read once, so the two stamps differ by exactly 秒: 1000 and 5 give 1000 and 1005.
  const std::int32_t 现在 = 取时间戳();
  封包写入类 写入;
  写入.写短整数(0xA015, true);
  写入.写整数(现在, true);
  写入.写整数(现在 + 秒, true);
  写入.写字节(1);
  写入.写字节(种类);
  写入.写文本(文字);
  写入.写文本("default…");
  return 写入.取封包();
}
