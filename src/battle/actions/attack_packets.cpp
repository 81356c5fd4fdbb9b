/*
 * Each packet is built in a local writer, its two-byte code first and its fields after, and
 * reaches the caller's buffer only through the closing append. The fields carry no names, so the
 * order and width of the writes are the format itself. 魂器附加特效 builds nothing of its own and goes
 * through 战斗头顶特效.
 */
#include "battle/actions/attack_packets.h"

#include <string>

#include "battle/actions/round_packets.h"
#include "net/packet_writer.h"

void 魂器附加特效(发送缓冲& 缓冲, const 阵容成员记录& 出手者) {
  static constexpr std::string_view k分隔 = "·";
  static constexpr std::int32_t k双极特效 = 1447;
  static constexpr std::int32_t k灵咒特效 = 1448;
  const std::string& 名 = 出手者.魂器;
  // The kind is the text behind the last "·"; a name without one leaves 后 empty and matches
  // neither kind. The separator is longer than one byte, hence the skip by its size.
  const std::size_t 点 = 名.rfind(k分隔);
  const std::string_view 后 = 点 == std::string::npos ? std::string_view{} : std::string_view(名).substr(点 + k分隔.size());
  if (后 == "双极") 战斗头顶特效(缓冲, 出手者.成员ID, k双极特效, "双极");
  if (后 == "灵咒") 战斗头顶特效(缓冲, 出手者.成员ID, k灵咒特效, "灵咒");
}

void 取攻击动画(发送缓冲& 缓冲, std::int32_t 出手ID, std::int32_t 目标ID, std::int32_t 特效, bool 必杀,
           std::int32_t 默认码, bool 躲避) {
  封包写入类 写入;
  写入.写十六进制("4D E9");
  // The target goes out before the striker, the reverse of the parameter order.
  写入.写整数(目标ID, true);
  写入.写整数(出手ID, true);
  写入.写整数(0, true);
  写入.写短整数(躲避 ? 0 : 1, true);
  写入.写短整数(特效, true);
  写入.写整数(特效 != 0 ? k攻击天书码 : 必杀 ? k攻击必杀码 : 默认码, true);
  写入.追加封包到(缓冲);
}

void 战斗头顶特效(发送缓冲& 缓冲, std::int32_t 成员ID, std::int32_t 特效, std::string_view 文本) {
  封包写入类 写入;
  写入.写十六进制("2E FC");
  写入.写整数(成员ID, true);
  写入.写短整数(特效, true);
  写入.写整数(4, true);
  写入.写文本(文本);
  写入.追加封包到(缓冲);
}

void 取掉蓝动画(发送缓冲& 缓冲, std::int32_t 来源ID, std::int32_t 显示ID, std::int32_t 数值) {
  封包写入类 写入;
  写入.写十六进制("3D EF");
  写入.写整数(显示ID, true);
  写入.写整数(来源ID, true);
  写入.写整数(线上负值(数值), true);
  写入.写十六进制("00 00 00 00 00 10 02");
  写入.追加封包到(缓冲);
}

void 取力魄连击(发送缓冲& 缓冲, std::int32_t 出手ID, std::span<const std::int32_t> 目标) {
  封包写入类 写入;
  写入.写十六进制("4D EB");
  写入.写整数(出手ID, true);
  // An empty list still gives a complete packet, with 0 as first target and a count of 0.
  写入.写整数(目标.empty() ? 0 : 目标.front(), true);
  写入.写十六进制("00 00 00 11");
  写入.写短整数(static_cast<std::int32_t>(目标.size()), true);
  for (const std::int32_t id : 目标) 写入.写整数(id, true);
  // The 16-bit ones follow as a second run after all the ids, one per target, not interleaved with
  // them.
  for (std::size_t i = 0; i < 目标.size(); ++i) 写入.写短整数(1, true);
  写入.追加封包到(缓冲);
}
