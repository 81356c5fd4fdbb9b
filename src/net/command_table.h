// A table from a 16-bit command (or an F908 sub-command) to its one action and the price
// a session pays for it (net/allowance.h). Each subsystem fills the tables in its
// register_commands() at start-up, before the server listens; afterwards they are only
// read, on the logic executor.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "net/allowance.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"

// A packet handler: the sender and a reader positioned on the first field behind the
// command (or sub-command). It answers through the send routines itself.
using 封包处理 = std::function<void(net::ConnectionId 连接, 封包读取类& 读取)>;

struct 命令项 {
  封包处理 处理;
  配额 价;
  // The command with its table's range (0x10000 for a sub-command), which the log names,
  // and the place of its allowance in a session's book: its own, or its class's group's.
  std::uint32_t 命令键 = 0;
  std::uint32_t 配额位 = 0;
};

class 命令表类 {
 public:
  // 键范围: what sets this table's commands apart from another's in the log of refused
  // requests (0 for the commands, 0x10000 for the F908 sub-commands).
  explicit 命令表类(std::uint32_t 键范围 = 0) : 键范围_(键范围) {}

  // Every command has exactly one action: a second registration is refused (false) and
  // the first action stays.
  bool 注册(std::uint16_t 命令, 封包处理 处理, const 配额& 价 = 配额类::默认);
  // Null for a command nobody registered.
  const 命令项* 取项(std::uint16_t 命令) const;
  const 封包处理* 查找(std::uint16_t 命令) const;
  void 清空() { 表_.clear(); }

 private:
  std::uint32_t 键范围_;
  std::unordered_map<std::uint16_t, 命令项> 表_;
};
