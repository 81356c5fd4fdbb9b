#include "battle/battle_end.h"

#include <cstdint>

#include "character/appearance.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/send_buffer.h"

void 结束战斗(发送缓冲& 缓冲) {
  // The frame (4D 5A, four zero bytes, payload length 4) and the payload 0D FD 00 02.
  static constexpr std::uint8_t k结束战斗包[] = {0x4D, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0x04, 0x0D, 0xFD, 0x00, 0x02};
  缓冲.追加(k结束战斗包);
}

void 离开战斗画面(net::ConnectionId 连接) {
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
  状态.在战斗 = 0;
  客户表().置状态(连接, 状态);
  发送缓冲 缓冲;
  取加载状态(缓冲, 角色ID, 状态);
  // The map sees the mark at the player's pace of looks; the player has it here, with the
  // end of the fight.
  公布地图状态(连接, 连接, true);
  结束战斗(缓冲);
  服务_Send_快速(连接, 缓冲);
}
