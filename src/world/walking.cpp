#include "world/walking.h"

#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "quests/task_tracking.h"
#include "world/encounter.h"

namespace {

// Mover id, map id and the 4 bytes the server skips, in front of the path's count.
constexpr std::int32_t k路径前字节 = 12;
// One path point: int16 x, int16 y.
constexpr std::int32_t k路径点字节 = 4;
// The facing behind the path.
constexpr std::int32_t k朝向字节 = 2;

}  // namespace

void 置坐标并检测寻路(net::ConnectionId 连接, std::int32_t 角色ID, const 坐标记录& 坐标) {
  坐标记录 目标;
  if (客户表().置坐标(连接, 坐标, 目标, true)) 任务_检测寻路(连接, 角色ID, 坐标到文本(目标));
}

void 继续移动(net::ConnectionId 连接, std::int32_t /*标志*/, std::int32_t 移动ID, const 坐标记录& 坐标) {
  TRACE_ROUTINE("继续移动");
  封包写入类 写入;
  写入.写十六进制("40 2F");
  写入.写短整数(坐标.x, true);
  写入.写短整数(坐标.y, true);
  写入.写整数(移动ID, true);
  写入.写字节(坐标.z);
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  客户表().地图步伐().送出(连接, 客户表().ID取客户(移动ID), 缓冲);
}

void 地图_角色移动(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("地图_角色移动");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 读取.取剩余长度() < k路径前字节) return;
  读取.读整数();  // the mover id the client claims; the sender walks only itself
  const std::int32_t 地图 = 读取.读整数();
  读取.跳过(4);
  const std::int32_t 点数 = 读取.读短整数();
  // Only a whole walk on the map the walker stands on counts: a stray or forged one would
  // store the player on another map, or at a point read past the packet's end.
  if (点数 == 0 || 读取.取剩余长度() < 点数 * k路径点字节 + k朝向字节) return;
  if (地图 != 客户表().取坐标(连接).地图) return;
  读取.跳过((点数 - 1) * k路径点字节);
  坐标记录 坐标;
  坐标.x = 读取.读短整数();
  坐标.y = 读取.读短整数();
  坐标.z = 读取.读短整数();
  坐标.地图 = 地图;

  // The step that triggers the encounter check leaves the stored position where it was;
  // the map still sees the step.
  if (客户表().置步伐(连接) == 地图) {
    地图_检测遇怪(连接, 地图);
  } else {
    置坐标并检测寻路(连接, 角色ID, 坐标);
  }
  继续移动(连接, 1, 角色ID, 坐标);
}
