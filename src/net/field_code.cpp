/*
 * Turns a field code and a number into packet bytes: the code's last two digits pick the width,
 * then the writer gets the code followed by the value.
 */
#include "net/field_code.h"

#include "net/hex_bytes.h"
#include "net/packet_writer.h"

int 类型字段码_数值宽度(std::string_view 代码) {
  if (代码.size() < 2) return 0;
  std::uint8_t 类型 = 0;
  if (net::decode_hex_into(代码.substr(代码.size() - 2), &类型) != 1) return 0;
  switch (类型) {
    case 0x01:
    case 0x06:
      return 1;
    case 0x02:
    case 0x07:
      return 2;
    case 0x03:
      return 4;
    default:
      return 0;
  }
}

// Example: "001B03" with 5 appends 00 1B 03 00 00 00 05.
bool 写类型字段码(封包写入类& 写入, std::string_view 代码, std::int32_t 数值) {
  switch (类型字段码_数值宽度(代码)) {
    case 1:
      写入.写十六进制(代码);
      写入.写字节(数值);
      return true;
    case 2:
      写入.写十六进制(代码);
      写入.写短整数(数值, true);
      return true;
    case 4:
      写入.写十六进制(代码);
      写入.写整数(数值, true);
      return true;
    default:
      return false;
  }
}
