/*
 * Answers a player's request to inspect a fighter with one A0 08 packet. 战斗查看状态 reads the id,
 * looks for it in a copy of the requester's battle record and passes what it found to 快速_查看状态,
 * which writes the header, the field count and then the fields through 字段写入. An id without a match
 * leaves the default record in place, so the reply goes out in the same shape. Nothing in the
 * battle itself is changed.
 */
#include "battle/status_view.h"

#include <initializer_list>
#include <string>

#include "battle/battle_manager.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"

namespace {

// Sent ahead of the fields, so it must equal the number of fields written below: 78 of one byte
// and 5 of four bytes. A field added or removed there needs this changed too.
constexpr std::int32_t k字段数 = 83;

// Field codes travel as two bytes, then the value's type: 01 one byte, 03 four bytes.
class 字段写入 {
 public:
  explicit 字段写入(封包写入类& 写入) : 写入_(写入) {}
  void 字节(std::int32_t 码, std::int32_t 值) {
    写入_.写短整数(码, true);
    写入_.写字节(1);
    // Only the lowest byte travels: a value of 300 goes out as 44.
    写入_.写字节(值 & 0xFF);
  }
  void 整数(std::int32_t 码, std::int32_t 值) {
    写入_.写短整数(码, true);
    写入_.写字节(3);
    写入_.写整数(值, true);
  }
  void 一(std::initializer_list<std::int32_t> 码表) {
    for (const std::int32_t 码 : 码表) 字节(码, 1);
  }
  void 一(std::int32_t 首, std::int32_t 末) {
    for (std::int32_t 码 = 首; 码 <= 末; ++码) 字节(码, 1);
  }

 private:
  封包写入类& 写入_;
};

}  // namespace

void 快速_查看状态(发送缓冲& 缓冲, std::int32_t 请求ID, const 阵容成员记录& 成员) {
  const 战斗状态记录& 状态 = 成员.状态;
  const 战斗属性记录& 加成 = 成员.附加属性;
  封包写入类 写入;
  写入.写十六进制("A0 08");
  写入.写整数(请求ID, true);
  写入.写字节(0);  // an empty text
  写入.写短整数(k字段数, true);
  字段写入 字段(写入);
  // 03 31 to 03 3C carry their own number, 1 to 12.
  for (std::int32_t 码 = 0x331; 码 <= 0x33C; ++码) 字段.字节(码, 码 - 0x330);
  字段.字节(0x33D, 状态.火辅助);
  字段.字节(0x33E, 状态.金辅助);
  字段.字节(0x33F, 15);
  字段.字节(0x340, 16);
  字段.字节(0x341, 状态.土辅助);
  字段.字节(0x342, 状态.水辅助);
  字段.字节(0x343, 状态.木辅助);
  // These carry 20 to 24, again their code less 0x330.
  for (std::int32_t 码 = 0x344; 码 <= 0x348; ++码) 字段.字节(码, 码 - 0x344 + 20);
  字段.一(0x349, 0x354);
  字段.一(0x37D, 0x382);
  字段.一(0x388, 0x38D);
  字段.字节(0x38E, 99);
  字段.字节(0x38F, 50);
  字段.整数(0x390, 51);
  字段.整数(0x391, 加成.防御);
  字段.整数(0x392, 加成.物伤);
  字段.整数(0x393, 加成.法伤);
  字段.整数(0x394, 加成.速度);
  字段.一({0x3A1, 0x3A2});
  字段.字节(0x3A6, 58);
  字段.字节(0x3A8, 3);
  字段.一({0x3AC, 0x3B0, 0x3B1, 0x3B3});
  字段.一(0x3C7, 0x3CE);
  字段.一({0x3D7, 0x3D8, 0x3DA, 0x3DB});
  字段.字节(0x3DC, 2);
  字段.一({0x3E0, 0x3E4, 0x3E5, 0x3EA, 0x3EB, 0x3F3, 0x3F4});
  写入.写十六进制("01 00");
  写入.追加封包到(缓冲);
}

void 战斗查看状态(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("战斗查看状态");
  const std::int32_t 成员ID = core::text_to_int32(读取.读文本());
  阵容成员记录 所见;
  战斗记录 记录;
  const std::int32_t 索引 = 战斗表().取索引(连接);
  if (索引 != 0 && 战斗表().取成员(索引, 记录)) {
    const 阵容成员记录* 成员 = 记录.阵营2.查找(成员ID);
    if (成员 == nullptr) 成员 = 记录.阵营1.查找(成员ID);
    if (成员 != nullptr) 所见 = *成员;
  }
  发送缓冲 缓冲;
  快速_查看状态(缓冲, 成员ID, 所见);
  服务_Send_快速(连接, 缓冲);
}
