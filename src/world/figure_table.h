// The statues (table 雕像) and guardian gods (table 守护神) as the map entry and the NPC
// click read them: the whole of both tables, few rows that change rarely, kept in memory
// as one immutable snapshot. It is read at start-up and again on the worker pool every
// minute (and when a feature that writes the rows asks), then swapped in whole, so the
// logic executor never waits on MariaDB for them: a stalled or locked database leaves
// the last snapshot in use.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One statue or guardian god as its row holds it.
struct 人物行 {
  std::int32_t id = 0;
  std::int32_t 地图 = 0;
  std::string 坐标;
  std::string 称谓;
  std::string 对话;
  // The character columns by name: 角色, and on statues 金, 木, 水, 火, 土. An unknown
  // name gives the empty text.
  std::string 角色;
  std::array<std::string, 5> 五行;
  // Statues: the fighting pet of the character last stored (shared by the element columns).
  std::string 宠物;
  const std::string& 列(std::string_view 名) const;
};

struct 人物快照 {
  // By map, in id order.
  std::map<std::int32_t, std::vector<人物行>> 雕像;
  std::map<std::int32_t, std::vector<人物行>> 守护神;
  // The rows of a map; empty for a map without any.
  const std::vector<人物行>& 地图雕像(std::int32_t 地图) const;
  const std::vector<人物行>& 地图守护神(std::int32_t 地图) const;
  // The row with that id standing on that map, nullptr otherwise.
  const 人物行* 找雕像(std::int32_t 地图, std::int32_t id) const;
  const 人物行* 找守护神(std::int32_t 地图, std::int32_t id) const;
  // The statue with that id on whichever map it stands; nullptr when none has it.
  const 人物行* 找雕像(std::int32_t id) const;
};

class 人物表类 {
 public:
  人物表类();
  // Reads both tables and puts them in use. On the worker pool (or at start-up): it waits
  // on the database. False, with the snapshot in use kept, when a read fails. Refreshes
  // run one at a time, so one that read the rows before a write never replaces one that
  // read them after it.
  bool 刷新();
  // Asks for a refresh on the worker pool (a feature that wrote a row calls this).
  void 请求刷新();
  // The snapshot in use; never null (empty until the first refresh).
  std::shared_ptr<const 人物快照> 取() const;
  // Puts a snapshot in use (tests).
  void 置(std::shared_ptr<const 人物快照> 快照);

 private:
  mutable std::mutex 锁_;
  std::mutex 刷新锁_;
  std::shared_ptr<const 人物快照> 快照_;
};

人物表类& 人物表();

namespace core {
class 线程池类;
}
// Arms the minute's refresh on the worker pool's timer thread.
bool 注册人物表刷新(core::线程池类& 线程池);
