// How fast one session may ask for something that costs the server more than a reply
// (a chat line every listener gets, a look into another character's bag): a few requests
// at once, then a steady few a second. A request over the allowance is dropped by its
// caller, without a word: pipelined requests otherwise ran as fast as the sender's link.
//
// Logic executor only.
#pragma once

#include <unordered_map>

#include "core/clock.h"
#include "net/connection_id.h"

class 会话配额表 {
 public:
  // Requests a session may send at once, and requests a second after that.
  会话配额表(double 突发, double 每秒) : 突发_(突发), 每秒_(每秒) {}

  // Takes one request from the session's allowance: false (nothing taken) when it is
  // spent.
  bool 放行(net::ConnectionId 连接);

 private:
  struct 配额 {
    double 余量 = 0;
    core::clock::time_point 时间{};
  };
  double 补满后(const 配额& 项, core::clock::time_point 现在) const;
  void 清理(core::clock::time_point 现在);

  double 突发_;
  double 每秒_;
  // Only sessions that asked lately: an allowance that has filled up again is the same as
  // none, so the sweep drops it, and a session that closed leaves nothing behind for long.
  std::unordered_map<net::ConnectionId, 配额> 表_;
  std::size_t 上次大小_ = 64;
};
