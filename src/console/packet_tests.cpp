// The monitor window's packet tests: bytes the operator types as hex, sent unchanged to
// every connection, and the client-window packet with a window name the operator types.
//
// Whatever is sent reaches every player's client, which reads it as packets. So the
// typed bytes must form whole frames (4D 5A, four bytes, the payload length, the
// payload): a cut or overlong frame would shift every later packet of every client. A
// text that is not such bytes is refused with a message, and whole frames go out only
// after the operator confirms. The handlers are reached only through the console, whose
// every request carries the operator's token.
#include <optional>
#include <string>

#include "console/monitor_window.h"
#include "console/windows.h"
#include "core/console_model.h"
#include "core/trace.h"
#include "items/workshop_packets.h"
#include "net/hex_bytes.h"
#include "net/network_events.h"
#include "net/send.h"
#include "net/tcp_server.h"

namespace console {
namespace {

// The client-window code with which a window name opens that client dialog.
constexpr std::int32_t k对话框窗口代码 = 97;
// The receiver reads the payload length from the frame's last two bytes only.
constexpr std::size_t kMaxPayload = 0xFFFF;
constexpr std::size_t kCommandSize = 2;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Pairs of hex digits, blanks between them ignored; nullopt for any other character or
// a digit left without its pair.
std::optional<字节集> hex_bytes(std::string_view text) {
  字节集 bytes;
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    const int v = hex_value(c);
    if (v < 0) return std::nullopt;
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  if (high >= 0) return std::nullopt;
  return bytes;
}

// One or more frames back to back, each whole: 4D 5A, the length in bytes 6-9 equal to
// the payload that follows, and a payload that holds at least a command.
bool whole_frames(const 字节集& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < net::kFrameSize || bytes[at] != 0x4D || bytes[at + 1] != 0x5A) return false;
    std::size_t length = 0;
    for (std::size_t i = 6; i < net::kFrameSize; ++i) length = length << 8 | bytes[at + i];
    if (length < kCommandSize || length > kMaxPayload || length > bytes.size() - at - net::kFrameSize) return false;
    at += net::kFrameSize + length;
  }
  return !bytes.empty();
}

void 发给所有连接(const 字节集& 字节) {
  发送缓冲 缓冲;
  缓冲.追加(字节);
  服务_群发_HP(缓冲);
}

void 封包测试(std::string_view 编辑框) {
  const std::string 文本 = core::ConsoleModel::instance().edit(编辑框);
  const std::optional<字节集> 字节 = hex_bytes(文本);
  if (!字节) {
    message_box("封包不是十六进制文本：每个字节写两位十六进制数字，可用空格隔开", "封包测试");
    return;
  }
  if (!whole_frames(*字节)) {
    message_box("不是完整的封包：须以4D 5A开头，第7到10字节的长度与其后内容的字节数相同", "封包测试");
    return;
  }
  // The bytes are taken now: what the box holds when the answer comes does not count.
  const std::string 问题 = "把这" + std::to_string(字节->size()) + "字节发给全部" +
                         std::to_string(net::tcp_server().connection_count()) + "个连接吗？";
  ask(问题, "封包测试", Buttons::yes_no, [字节 = *字节](Answer 回答) {
    if (回答 == Answer::yes) 发给所有连接(字节);
  });
}

}  // namespace
}  // namespace console

void 启动窗口::_测试按钮1_被单击() {
  TRACE_ROUTINE("_测试按钮1_被单击");
  console::封包测试("编辑框3");
}

void 启动窗口::_测试按钮_被单击() {
  TRACE_ROUTINE("_测试按钮_被单击");
  console::封包测试("编辑框5");
}

void 启动窗口::_按钮3_被单击() {
  发送缓冲 缓冲;
  取刷新打造(缓冲, core::ConsoleModel::instance().edit("编辑框6"), console::k对话框窗口代码);
  服务_群发_HP(缓冲);
}
