// The achievements panel (80 B4): a warning box, the panel's fixed frame, then three
// first-kill boards built from table 首杀: the super bosses (A0 57), the seven-kill trial
// (A4 06) and the nine 天君 (51 31). The battle settlement writes a first kill; the
// boards only read it, once, and keep the rows until it tells them a kill has landed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// One row of 首杀 as read: 队伍成员 holds "ID|名字|等级|头像|," per member, 首杀时间 the
// kill's timestamp as text; both empty before the first kill.
struct 首杀记录 {
  std::int32_t id = 0;
  std::string BOSS名称;
  std::string 队伍成员;
  std::string 首杀时间;
};

// Each appends its board, built from the rows of 首杀 (every id but 0, in id order).
void 超级BOSS首杀显示(const std::vector<首杀记录>& 行, 发送缓冲& 缓冲);
void 七杀试炼首杀显示(const std::vector<首杀记录>& 行, 发送缓冲& 缓冲);
void 九天真君首杀显示(const std::vector<首杀记录>& 行, 发送缓冲& 缓冲);

// The rows read on the worker pool, for the first requests to find them there (start-up).
// Logic executor.
void 载入首杀榜();
// A first kill has landed in 首杀 (or the table changed otherwise): the rows kept are
// dropped, and the next request reads them again. Logic executor.
void 首杀榜已变();

// 80 B4 (no fields): the box and the frame at once, the boards from the rows kept, or once
// they are read.
void 成就(net::ConnectionId 连接, 封包读取类& 读取);
