// The ends of a pace's waits (a walker's quarter, a session's second of looks), all of
// them by one timer. A timer of each wait cost an Asio timer and two hand-overs between
// the threads per walker and quarter; here the waits queue by the moment they end, one
// timer stands for the soonest, and its end ends every wait that is due, in the order
// they fell due. Those ends come no more often than every k节奏清扫粒度, so a wait ends
// that much after its moment at most: less than the broadcast tick, at which its frames
// leave for the map anyway.
//
// A wait is named by its subject and the number its owner armed it with; the owner's
// expiry judges whether that wait still stands (a wait made needless stays queued until
// its moment and is passed over there).
//
// Logic executor only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/connection_id.h"

inline constexpr std::chrono::milliseconds k节奏清扫粒度{10};

class 节奏清扫类 {
 public:
  using 时刻 = std::chrono::steady_clock::time_point;
  // Where the timer's end finds the sweep: in the client table, which a new table
  // replaces while a timer may still be on its way.
  using 所在 = 节奏清扫类& (*)();
  // The owner's end of one wait.
  using 到期处理 = void (*)(net::ConnectionId 主体, std::uint64_t 代);

  节奏清扫类(所在 找到, 到期处理 到期) : 找到_(找到), 到期_(到期) {}

  // 主体's wait armed with 代 ends 余下 from now. False without a running executor
  // (nothing is queued then).
  bool 加入(std::chrono::steady_clock::duration 余下, net::ConnectionId 主体, std::uint64_t 代);
  // Waits queued, those passed over at their moment included.
  std::size_t 排队数() const { return 堆_.size(); }
  // The end of the timer armed with that number: every wait due now ends.
  void 清扫(std::uint64_t 定时代);

 private:
  struct 项 {
    时刻 到期;
    std::uint64_t 序 = 0;  // ties end in the order they were queued
    net::ConnectionId 主体 = 0;
    std::uint64_t 代 = 0;
  };
  // A heap whose front is the soonest.
  static bool 晚于(const 项& 甲, const 项& 乙) {
    return 甲.到期 != 乙.到期 ? 甲.到期 > 乙.到期 : 甲.序 > 乙.序;
  }
  void 定时(时刻 何时);

  所在 找到_;
  到期处理 到期_;
  std::vector<项> 堆_;
  std::uint64_t 下一序_ = 0;
  std::uint64_t 定时代_ = 0;  // of the armed timer; 0: none
  时刻 定时时刻_{};
  时刻 上次清扫_{};
};
