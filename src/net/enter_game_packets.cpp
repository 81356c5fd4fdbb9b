/*
 * Builds the packets a client receives while entering the game, as bytes in a send buffer. Fields
 * go in wire order through a fresh writer, which frames them when it appends them to the buffer; a
 * ready-made hex constant already carries its frame and is copied in whole. The builders leave
 * sending to the caller, so several packets can collect in one buffer and keep the order they were
 * added in. Three routines send for themselves: one sends the caller's buffer with whatever it
 * already holds, the other two fill a buffer of their own.
 */
#include "net/enter_game_packets.h"

#include "core/config.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "net/field_code.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"

namespace {

// Shared body of D374 and 5291, which differ in the command alone: 2 command bytes, 4 of time, 1
// of 门派 and 3 zeros make a payload of 10 bytes.
void 门派包(发送缓冲& 缓冲, std::int32_t 命令, const 配置表& 文档) {
  封包写入类 写入;
  写入.写短整数(命令, true);
  写入.写整数(取时间戳(), true);
  写入.写字节(文档.integer("门派"));
  写入.写十六进制("00 00 00");
  写入.追加封包到(缓冲);
}

// For constants that start with 4D 5A: passing them through the writer would put a second frame
// around the first.
void 追加十六进制(发送缓冲& 缓冲, std::string_view 十六进制) { 缓冲.追加(十六进制到字节集(十六进制)); }

}  // namespace

void 取门派包一(发送缓冲& 缓冲, const 配置表& 文档) {
  TRACE_ROUTINE("取门派包一");
  门派包(缓冲, 0xD374, 文档);
}

void 取门派包二(发送缓冲& 缓冲, const 配置表& 文档) {
  TRACE_ROUTINE("取门派包二");
  门派包(缓冲, 0x5291, 文档);
}

void 更新人物小头像(发送缓冲& 缓冲, std::int32_t 角色ID, std::int32_t 头像) {
  TRACE_ROUTINE("更新人物小头像");
  // Code 005607 is field 0x0056 with type 07, a 16-bit value, so the portrait number has to fit in
  // 16 bits.
  更新角色面板包_整数型(缓冲, 角色ID, "005607", 头像);
}

void 取服务包(发送缓冲& 缓冲) {
  TRACE_ROUTINE("取服务包");
  const std::string 名称 = core::主配置()->text("//aaa.name");
  // The clock is read once so that both time fields of the packet carry the same second.
  const std::int32_t 现在 = 取时间戳();
  封包写入类 写入;
  写入.写十六进制("10 E1 01");
  写入.写文本(名称);
  写入.写文本(名称 + "1线");
  写入.写整数(现在, true);
  写入.写十六进制("3C 00 01 18");
  写入.写整数(现在, true);
  写入.写短整数(0);
  写入.追加封包到(缓冲);
}

void 取福利包(发送缓冲& 缓冲, net::ConnectionId, std::int32_t) {
  TRACE_ROUTINE("取福利包");
  封包写入类 写入;
  写入.写短整数(0xC007, true);
  写入.写整数(0);
  写入.写十六进制(
      "00 00 00 00 00 00 FF FF FF 00 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF 01 FF FF 00 FF FF "
      "FF FF");
  写入.写十六进制("FF FF");
  写入.写整数(1, true);
  写入.写整数(-1, true);
  写入.追加封包到(缓冲);
}

void 取实名包(发送缓冲& 缓冲, net::ConnectionId) {
  TRACE_ROUTINE("取实名包");
  封包写入类 写入;
  写入.写十六进制("D0 A9 01 01");
  写入.写文本("我爱墟海");
  // Shaped like an identity-card number and a telephone number only so the client's
  // form accepts them; all zeros, so they can never name a person.
  写入.写文本("000000000000000000");
  写入.写文本("0000000000");
  写入.追加封包到(缓冲);
}

void 取5201包并发送(net::ConnectionId 连接, 发送缓冲& 缓冲) {
  TRACE_ROUTINE("取5201包并发送");
  封包写入类 写入;
  写入.写短整数(0x5201, true);
  写入.写字节(1);
  写入.写整数(1, true);
  写入.写整数(1, true);
  写入.写字节(1);
  写入.写短整数(33, true);
  写入.写字节(1);
  写入.写短整数(33, true);
  写入.写短整数(33, true);
  写入.写整数(2000000000, true);
  写入.写整数(2000000000, true);
  写入.写短整数(0);
  写入.追加封包到(缓冲);
  // Packets the caller collected earlier leave ahead of 5201 in this send. They stay in the
  // buffer, so sending it again without emptying it would repeat them.
  服务_Send_快速(连接, 缓冲);
}

void 节日活动(net::ConnectionId 连接) {
  TRACE_ROUTINE("节日活动");
  封包写入类 写入;
  写入.写短整数(0x8039, true);
  // The count of entries that follow; it has to change together with the list in the loop, four
  // names now.
  写入.写短整数(4, true);
  for (std::string_view 活动 : {"recharge_score", "quanfu_hongbao", "tianjiangbaohe", "month_charge_gift"}) {
    写入.写文本(活动);
    写入.写整数(1615939893, true);
    写入.写整数(1624828781, true);
  }
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 取界面包(发送缓冲& 缓冲, std::int32_t) {
  TRACE_ROUTINE("取界面包");
  追加十六进制(缓冲, 进入游戏包::界面);
}

void 取会员包(发送缓冲& 缓冲, std::int32_t 会员, std::int32_t 会员类型, std::int32_t 会员福利) {
  TRACE_ROUTINE("取会员包");
  // An expiry equal to the current time still counts as running: at time 1000, 999 gives the fixed
  // packet and 1000 the built one. Both have a 13-byte payload (2+1+4+4+1+1), so a field added
  // below must be added to the constant and its length bytes too.
  if (会员 < 取时间戳()) {
    追加十六进制(缓冲, 进入游戏包::非会员);
    return;
  }
  封包写入类 写入;
  写入.写短整数(0xD009, true);
  写入.写字节(会员类型);
  写入.写整数(会员, true);
  写入.写整数(0);
  写入.写字节(会员福利);
  写入.写字节(0);
  写入.追加封包到(缓冲);
}

// Example: a clock of 1700000000 gives 2699999999, sent as A0 EE BA FF. Adding as unsigned matters
// because signed overflow would be undefined.
void 角色_取珍宝包(发送缓冲& 缓冲) {
  TRACE_ROUTINE("角色_取珍宝包");
  封包写入类 写入;
  写入.写十六进制("81 1F 01 00 07 00 00 00");
  // The sum is past the int32 range: the four bytes carry it modulo 2^32, unsigned.
  写入.写整数(static_cast<std::int32_t>(static_cast<std::uint32_t>(取时间戳()) + 999999999u), true);
  写入.追加封包到(缓冲);
}

void 横幅包(std::string_view 文本, std::int32_t 数值, 发送缓冲& 缓冲) {
  TRACE_ROUTINE("横幅包");
  封包写入类 写入;
  写入.写十六进制("B0 75 03");
  写入.写文本("结婚盛典");
  写入.写文本(文本);
  写入.写整数(数值, true);
  写入.写十六进制("00 01");
  写入.追加封包到(缓冲);
}

void 玫瑰花撒花包(std::int32_t, 发送缓冲& 缓冲) {
  TRACE_ROUTINE("玫瑰花撒花包");
  追加十六进制(缓冲, 进入游戏包::玫瑰花撒花);
}

void 玫瑰花边框包(bool 显示, 发送缓冲& 缓冲) {
  TRACE_ROUTINE("玫瑰花边框包");
  封包写入类 写入;
  写入.写十六进制(显示 ? "B0 6F 01 01" : "B0 6F 00 00");
  写入.追加封包到(缓冲);
}

void 取网页包(发送缓冲& 缓冲) {
  TRACE_ROUTINE("取网页包");
  封包写入类 写入;
  写入.写短整数(0x8057, true);
  写入.写文本_短长度(网页地址, true, true);
  写入.写十六进制("07 01 00 1F 21 8A");
  写入.追加封包到(缓冲);
}

void 取元婴状态包(发送缓冲& 缓冲, std::int32_t 元婴状态, std::int32_t 元婴类型) {
  TRACE_ROUTINE("取元婴状态包");
  封包写入类 写入;
  写入.写短整数(0xFFF7, true);
  写入.写整数(0, true);
  // The number of fields written below; both codes end in 01, so each value takes one byte.
  写入.写短整数(2, true);
  写类型字段码(写入, "015401", 元婴状态);
  写类型字段码(写入, "015501", 元婴类型);
  写入.追加封包到(缓冲);
}

// For 5000 and the name 甲 the text is "欢迎累计充值#Y5000#n元的大哥#Y甲#n进入游戏！#21".
std::string 土豪上线文本(std::int32_t 累计, std::string_view 名字) {
  return "欢迎累计充值#Y" + std::to_string(累计) + "#n元的大哥#Y" + std::string(名字) + "#n进入游戏！#21";
}

void 角色_启动时间(net::ConnectionId 连接) {
  TRACE_ROUTINE("角色_启动时间");
  封包写入类 写入;
  写入.写短整数(0xA031, true);
  写入.写整数(取时间戳(), true);
  写入.写十六进制("08 08");
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}
