// The steps a whole map is shown (40 2F). A client may send its walk (F0 C2), and a leader
// its members' moves (40 AE), as fast as its link goes, and each step used to reach
// everybody on the map: one client's 33,000 steps a second gave each neighbour some 20,000
// frames a second, more than a slow link reads. Here the map sees one walker's steps at
// most four times a second: the first goes at once; what comes after within the quarter
// waits, and when the quarter is over the map gets the latest, where the walker went last.
// A walker that stops is shown where it stopped, a quarter of a second later at most; a
// step that comes after a quiet quarter goes at once and makes any waiting one needless.
// A leader's client moves at most five walkers (itself and four members): twenty step
// frames a second at most.
//
// The client that sent the step still gets each at once (the walker's own, or the leader's
// whose 40 AE moved a member): the map's copy that follows leaves it out. The member a
// leader moves gets its steps at the map's pace, as its neighbours do. A
// waiting step is dropped when its walker has left the game or its map, or has entered a
// map again (the entry drew it where it stands).
//
// Logic executor only. The waits of all walkers end by one sweep (session/pace_sweep.h);
// without a running executor (a handler driven by hand) every step goes at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/clock.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"
#include "session/pace_sweep.h"

// The map sees one walker's steps at most this often.
inline constexpr std::chrono::milliseconds k地图步伐间隔{250};

class 地图步伐类 {
 public:
  地图步伐类();

  // The step (a finished 40 2F) of 主体's character on the map it stands on, on 请求's
  // request. Nothing for a subject without a character.
  void 送出(net::ConnectionId 请求, net::ConnectionId 主体, const 发送缓冲& 步伐);
  // Whether a step of the walker waits for its quarter.
  bool 有待发(net::ConnectionId 主体) const;
  // The end of the wait armed with that number.
  void 到期(net::ConnectionId 主体, std::uint64_t 代);

 private:
  struct 节奏 {
    core::clock::time_point 上次{};  // when the map last got a step of the walker
    std::uint64_t 代 = 0;             // of the armed wait; 0: none armed
    std::vector<std::uint8_t> 待发;   // the latest step; empty: none waits
    std::int32_t 角色ID = 0;
    std::int32_t 地图 = 0;
    core::clock::time_point 入图时间{};
    net::ConnectionId 已有 = 0;  // the client that got the waiting step at once; 0: none
  };

  void 发出(net::ConnectionId 主体, 节奏& 记录);
  void 定时(net::ConnectionId 主体, 节奏& 记录);
  void 清理(core::clock::time_point 现在);

  std::unordered_map<net::ConnectionId, 节奏> 表_;
  std::size_t 上次大小_ = 64;
  节奏清扫类 清扫_;
};
