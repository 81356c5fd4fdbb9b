// The team requests a player has been sent and has not answered: a request to join sent
// to a team's leader ("request_join") and an invitation sent to a player ("invite_join").
// The answer (10 24 accept, 10 26 refuse) names only the other party and the kind; it acts
// only on a request recorded here, so a leader cannot pull in a player who never asked, nor
// a player join a team that never invited it.
//
// A request lasts until it is answered, until its receiver leaves the game (its character
// back on another connection counts as gone) or empties that list, or for ten minutes; a
// player keeps the latest few dozen. While it lasts, the same request sent again sends the
// receiver nothing: a client repeating it at will used to bury the receiver under cards. A requester that left is the answer's to tell ("对方已下线!"):
// 申请者在线 says whether its character still plays on the connection that asked.
// Plain data of the logic executor.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "net/connection_id.h"

inline constexpr std::string_view k申请入队 = "request_join";
inline constexpr std::string_view k邀请入队 = "invite_join";

struct 组队申请 {
  std::string 种类;  // k申请入队 or k邀请入队
  std::int32_t 申请者ID = 0;
  net::ConnectionId 申请者连接 = 0;
  std::string 申请者名字;  // as the receiver's card shows it
  std::int32_t 接收者ID = 0;
  net::ConnectionId 接收者连接 = 0;
  std::int32_t 时间 = 0;  // 取时间戳 when it was sent

  bool operator==(const 组队申请&) const = default;
};

class 组队申请表类 {
 public:
  static constexpr std::size_t k每人最多 = 32;
  static constexpr std::int32_t k有效秒数 = 600;

  // Records a request sent now; the same request sent again replaces the first. A receiver
  // holding k每人最多 loses its oldest.
  void 记下(组队申请 申请);
  // Whether the same request (kind, requester on its connection, receiver on its) is still
  // there to be answered: a client that repeats it gets no second card for it.
  bool 待答(const 组队申请& 申请) const;
  // The receiver's pending request of that kind from the character of that name.
  std::optional<组队申请> 查找(net::ConnectionId 接收者, std::string_view 种类, std::string_view 申请者名字) const;
  // Drops the request (answered).
  void 删除(const 组队申请& 申请);
  // Drops every request of that kind the receiver holds: its client emptied that list, or
  // the server did (a team founded empties the invitations, a team ended the requests).
  void 清空(net::ConnectionId 接收者, std::string_view 种类);
  static bool 申请者在线(const 组队申请& 申请);

 private:
  static bool 有效(const 组队申请& 申请, std::int32_t 现在);
  void 清理();

  std::unordered_map<net::ConnectionId, std::deque<组队申请>> 表_;
  std::size_t 记下次数_ = 0;
};

// The one instance, alive for the whole process.
组队申请表类& 组队申请表();
