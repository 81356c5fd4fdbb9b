// The firework event: players craft fireworks from three bag materials, hold them as
// counts in their document and set them off while the operator's burning window is open.
// Two server-wide counters (fireworks made, fireworks set off) are shown in the event
// window; they live here in memory and are written behind into the section 烟花大会 of
// "/data/全福利.json", the other sections of the file left as they stand.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/position.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// D3 68: the event window (D3 5F) with the window, the counters, the materials and the
// player's fireworks.
void 烟花大会(net::ConnectionId 连接, 封包读取类& 读取);
// D3 62 kind, flag: flag 1 opens the firework dialog; else one firework of the kind goes
// up. Only inside the burning window.
void 烟花燃放(net::ConnectionId 连接, 封包读取类& 读取);
// D3 64: one unit each of 硫磺, 碳粉 and 彩色石 make one firework of a drawn kind.
void 烟花材料合成(net::ConnectionId 连接, 封包读取类& 读取);

// The firework's effect at the player's position, and the client's item and bag windows
// closed.
void 烟花使用(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 名字, const 坐标记录& 坐标,
          std::int32_t 特效);
void 使用烟花关闭UI(发送缓冲& 批, std::string_view 名字);

// The burning window follows the operator's two boxes (start, end): set at start-up and
// on every change of either. A text that is no date-time closes the window and logs a
// line naming its box.
void 置烟花燃放窗口(std::string_view 开始文本, std::string_view 结束文本);
// Whether now lies in the window (start included, end not).
bool 烟花时段();
// A box's date-time ("2026年1月1日20时0分0秒", local time) as a timestamp.
std::optional<std::int32_t> 烟花时间(std::string_view 文本);

// The counters as the file holds them at start-up.
void 载入烟花大会();
// Writes of the file done so far (for the operator's figures and the benchmark).
std::int64_t 烟花文件写入次数();
