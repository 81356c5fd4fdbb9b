#include "net/commands.h"

#include "core/trace.h"
#include "net/enter_game_packets.h"
#include "net/f908.h"
#include "net/hex_bytes.h"
#include "net/network_events.h"
#include "net/send.h"
#include "net/session_gate.h"
#include "net/tips.h"

命令表类& 封包命令表() {
  static 命令表类 表(0);
  return 表;
}

void 数据事件_处理(net::ConnectionId 连接, net::配额账& 账, std::span<const std::uint8_t> 封包) {
  TRACE_ROUTINE("数据事件_处理");
  封包读取类 读取(封包);
  if (!读取.跳过(10) || 读取.取剩余长度() < 2) return;
  auto 命令 = static_cast<std::uint16_t>(读取.读短整数());
  const 命令项* 项 = 封包命令表().取项(命令);
  if (项 == nullptr || !net::session_allows(连接, 命令)) return;
  // The price before the handler, and before the GM audit: a flood past the allowance
  // costs this charge and writes nothing.
  if (!账.放行(连接, 项->配额位, 项->命令键, 项->价, true)) return;
  if (net::is_gm_command(命令)) net::log_gm_use(连接, 命令);
  const net::配额范围 范围(连接, 账);
  项->处理(连接, 读取);
}

void 数据事件_处理(net::ConnectionId 连接, std::span<const std::uint8_t> 封包) {
  数据事件_处理(连接, net::会话配额账(连接), 封包);
}

namespace net {
namespace {

// An action that sends one fixed packet, converted once.
封包处理 固定回复(std::string_view 十六进制) {
  return [字节 = 十六进制到字节集(十六进制)](ConnectionId 连接, 封包读取类&) { 服务_Send(连接, 字节); };
}

封包处理 组合提示回复(std::string_view 文本) {
  return [文本](ConnectionId 连接, 封包读取类&) { 组合提示(连接, 文本); };
}

void 不处理(ConnectionId, 封包读取类&) {}

}  // namespace

void register_commands() {
  命令表类& 表 = 封包命令表();
  表.注册(0xF908, 数据_二次包头, 配额类::子命令计费);
  表.注册(0xA030, [](ConnectionId 连接, 封包读取类&) { 角色_启动时间(连接); }, 配额类::应答);

  表.注册(0x530B, 组合提示回复("暂未开放第二套魂窍装备"));
  表.注册(0xD386, 组合提示回复("暂时未开放！"));
  表.注册(0x7078, 组合提示回复("暂时未开放！"));
  // The horn dialog: 23A9, 00 61, "HornDlg=喇叭".
  表.注册(0xB17D, 固定回复(k喇叭窗口), 配额类::应答);
  表.注册(0xA03E, 固定回复(进入游戏包::拜师任务), 配额类::应答);
  表.注册(0xB102, 固定回复("4D 5A 00 00 00 00 00 00 00 06 B1 03 00 00 00 00"), 配额类::应答);
  表.注册(0xA214, 固定回复("4D 5A 00 00 00 00 00 00 00 03 A2 15 00"), 配额类::应答);
  // Requests the client sends that have nothing to answer. D0A8 only reads the
  // character document and drops it.
  for (std::uint16_t 命令 : {0xA0A5, 0xC006, 0x10D4, 0x8326, 0xA021, 0xA024, 0xD0A8}) 表.注册(命令, 不处理);

  命令表类& 二级 = 二级封包命令表();
  for (std::uint16_t 子命令 : {40024, 40025, 40026, 50020}) 二级.注册(子命令, 不处理);
}

}  // namespace net
