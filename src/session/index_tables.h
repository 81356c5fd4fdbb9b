// 索引类: the three look-ups the whole server makes about a connection or an account —
// which client slot a connection holds, which team it is in, and which connection an
// account is logged in on. A missing entry reads as 0, which no slot, team or connection
// uses. Plain data of the logic executor, like the client table that fills it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "net/connection_id.h"

class 索引类 {
 public:
  // The slot number into the out argument (0 when missing); true when it lies in
  // 1 … 最大玩家数.
  bool 取客户索引(net::ConnectionId 连接, std::int32_t& 槽号) const;
  // A slot number outside 1 … 最大玩家数 is not stored and logs "置客户索引错误" + number.
  void 置客户索引(net::ConnectionId 连接, std::int32_t 槽号);
  // As 置客户索引, under the key 连接 + 1.
  void 置客户索引假人(net::ConnectionId 连接, std::int32_t 槽号);
  void 删客户索引(net::ConnectionId 连接);

  // The team index into the out argument (0 when missing); true when it lies in
  // 1 … 最大玩家数 (the team table is sized by the client capacity too).
  bool 取队伍索引(net::ConnectionId 连接, std::int32_t& 队伍索引) const;
  void 置队伍索引(net::ConnectionId 连接, std::int32_t 队伍索引);
  void 删队伍索引(net::ConnectionId 连接);

  // Keyed by the account text exactly as the login entry gave it.
  void 置账号在线(std::string_view 账号, net::ConnectionId 连接);
  // Stores 连接 + 1.
  void 置账号在线假人(std::string_view 账号, net::ConnectionId 连接);
  // The connection into the out argument (0 when missing); true when it is not 0.
  bool 取账号在线(std::string_view 账号, net::ConnectionId& 连接) const;
  void 删账号在线(std::string_view 账号);

 private:
  std::unordered_map<net::ConnectionId, std::int32_t> 客户索引表_;
  std::unordered_map<net::ConnectionId, std::int32_t> 队伍索引表_;
  std::unordered_map<std::string, net::ConnectionId> 账号在线表_;
};

// The one instance, alive for the whole process; it needs no creation step.
索引类& 索引表();
