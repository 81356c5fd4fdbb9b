// The ranking rebuild: every character of table 角色 (online ones with the values of
// their memory copies) becomes one entry, put on each character list it qualifies for;
// the lists are sorted and handed to their boards, and five of them kept for the hall of
// fame. At start-up before the game port opens, then every hour on the worker pool.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "character/document.h"
#include "rankings/dao_boards.h"
#include "rankings/sort.h"

namespace rankings {

// The hall of fame: full sorted copies of five lists of the last rebuild. Each rebuild
// swaps in a new one whole; empty before the first.
struct 名人堂榜单类 {
  排行列表 道行;
  // The 道行 list's first five of each band, split when the copy is made: a request never
  // walks the whole list.
  道行名人 道行前五;
  排行列表 物伤;
  排行列表 法伤;
  排行列表 速度;
  排行列表 防御;
};
// Never null. Any thread.
std::shared_ptr<const 名人堂榜单类> 名人堂榜单();

// One character's values as the lists rank them, and its entry text (the sixteen keys).
struct 排行条目 {
  double 物伤 = 0;
  double 法伤 = 0;
  double 防御 = 0;
  double 速度 = 0;
  double 道行 = 0;
  double 等级 = 0;
  double 元婴等级 = 0;
  double 累计 = 0;
  std::shared_ptr<const std::string> 文本;
};
排行条目 取排行条目(const 角色文档& 文档, std::int32_t 角色ID);

// The eight character lists of one rebuild.
struct 角色排行列表 {
  排行列表 等级;
  排行列表 元婴;
  排行列表 物伤;
  排行列表 累计;
  排行列表 速度;
  排行列表 防御;
  排行列表 法伤;
  排行列表 道行;
};
// Puts the entry on every list it qualifies for: a value above 1e-7, and for 道行 a
// level of 45 or more whatever the value.
void 收入排行(角色排行列表& 列表, const 排行条目& 条目);

// What the rebuild takes of the characters online, in one short logic task: the held
// documents' immutable snapshots (no copy; read afterwards off the executor) of the
// character, its bag and its pets, and the ids of the others, whose documents are in
// Memcached. Logic executor.
struct 在线快照 {
  struct 在内存项 {
    std::int32_t 角色ID = 0;
    std::shared_ptr<const 角色文档> 角色;
    std::shared_ptr<const core::JsonTable> 背包;
    std::shared_ptr<const core::JsonTable> 宠物;
  };
  std::vector<在内存项> 在内存;
  std::vector<std::int32_t> 待读;
};
在线快照 取在线快照();

// Runs a whole rebuild on the calling thread (not the logic executor: it waits on it for
// the online values). False, with one log line and nothing done, while another runs.
bool 刷新排行榜();
// The hourly job's part, on the logic executor: starts a rebuild on the worker pool.
void 刷新排行榜任务();

// Tests: runs before each page of table 角色 is read (null: nothing).
void 置读页钩子(std::function<void()> 钩子);

}  // namespace rankings
