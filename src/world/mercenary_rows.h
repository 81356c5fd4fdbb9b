// The mercenaries' rows (table 假人: id, account, 角色, 宠物) as the mercenary towns and the
// line-ups read them. The table holds a few dozen rows that only the game changes, so
// they are kept in memory: read at start-up and again on the worker pool every minute,
// and updated here as the towns recompose them (their row writes follow on the pool). An
// entry into a town or a battle with a mercenary never waits on MariaDB: a stalled or
// locked database leaves the rows last read in use.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct 假人行 {
  std::int32_t id = 0;
  std::string 账号;
  std::string 角色;
  std::string 宠物;
};

class 假人表类 {
 public:
  // Reads the whole table and puts it in use. On the worker pool (or at start-up): it
  // waits on the database. False, with the rows in use kept, when the read fails. A row
  // the game changed after the read began keeps the game's version.
  bool 刷新();
  // The row of that id; nothing when the table has none.
  std::optional<假人行> 取(std::int32_t id) const;
  // The rows 首 … 末, in id order.
  std::vector<假人行> 取范围(std::int32_t 首, std::int32_t 末) const;
  // The game recomposed a mercenary: its row as it is being written.
  void 改角色(std::int32_t id, std::string 角色);
  void 改宠物(std::int32_t id, std::string 宠物);
  // Puts rows in use (tests).
  void 置(std::vector<假人行> 行表);

 private:
  void 记改动(std::int32_t id);

  mutable std::mutex 锁_;
  std::mutex 刷新锁_;
  std::map<std::int32_t, 假人行> 行_;
  // The change count at each row's last change by the game, and the count now.
  std::map<std::int32_t, std::uint64_t> 改动_;
  std::uint64_t 改动数_ = 0;
};

假人表类& 假人表();

namespace core {
class 线程池类;
}
// Arms the minute's refresh on the worker pool's timer thread.
bool 注册假人表刷新(core::线程池类& 线程池);
