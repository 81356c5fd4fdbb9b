// A table from a 16-bit command (or an F908 sub-command) to its one action. Each
// subsystem fills the tables in its register_commands() at start-up, before the server
// listens; afterwards they are only read, on the logic executor.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// A packet handler: the sender and a reader positioned on the first field behind the
// command (or sub-command). It answers through the send routines itself.
using 封包处理 = std::function<void(net::ConnectionId 连接, 封包读取类& 读取)>;

class 命令表类 {
 public:
  // Every command has exactly one action: a second registration is refused (false) and
  // the first action stays.
  bool 注册(std::uint16_t 命令, 封包处理 处理);
  // Null for a command nobody registered.
  const 封包处理* 查找(std::uint16_t 命令) const;
  void 清空() { 表_.clear(); }

 private:
  std::unordered_map<std::uint16_t, 封包处理> 表_;
};
