// 怪物类: the world monster registry. Every monster that stands on a map outside a battle
// (world bosses, task monsters, star lords, treasure chests, pirates, the operators'
// bosses) is one record here, keyed by its id; ids 100000 to 109999 are handed out from
// a queue of free ids and come back to its tail when their monster goes.
//
// The table in memory is the authority: the map entry, the monster dialog and the
// line-up builders read it. The monster cache keeps a copy under "怪物" for the peers that
// read the cache: after a change the table's text is handed to one writer on the worker
// pool, which stores only the newest text it was given. The copy is read back once, by
// 创建 at start-up, so the monsters of a restarted server stay where they stood.
//
// Logic executor only, like the client table: every spawn, removal, status change and
// look-up runs there one at a time, so the table needs no lock.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "character/document.h"
#include "core/position.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// One monster: "ID", "名字", "x", "y", "z", "头像", "地图", "消失", and what its spawner adds
// ("对话", "等级", "状态", "归属", …).
using 怪物记录 = 角色文档;

// Where a new monster stands: the point line drawn for it, the map name left of its "("
// (the name the shouts quote) and the position it names.
struct 出生点 {
  std::string 文本;
  std::string 地图名;
  坐标记录 坐标;
};

class 怪物类 {
 public:
  static constexpr std::int32_t k首个ID = 100000;
  static constexpr std::int32_t kID数 = 10000;
  // A monster leaves the maps this long after its spawn ("消失").
  static constexpr std::int32_t k存在秒数 = 900;

  // ---- the table (registry.cpp)

  // Loads the table from the monster cache and queues every id of 100000..109999 that no
  // stored monster uses, in ascending order; a start value of 10000 or more queues none.
  // Called once at start-up; a second call starts over from the cache.
  void 创建(std::int32_t 起始值);
  // Hands the table's text to the cache writer when the table changed since the last
  // hand-over; on the logic executor, in a task of its own behind the caller's.
  void 保存();
  // The stop's last word: the table's text written to the cache now, on the calling
  // thread, after any write still under way. Call once nothing else runs on the table.
  void 最后保存();

  std::int64_t 取队列数() const;
  // Back to the tail of the queue; refused when the queue is full.
  void 归还索引(std::int32_t ID);
  // Takes the next free id. False when the queue is empty, or when the id popped is
  // still used by a stored monster (it then stays out of the queue until that monster
  // goes). A caller that does not use a true id gives it back with 归还索引.
  bool 索引是否已调用(std::int32_t& ID);

  // Removals: the map is shown the monster vanish, the id goes back to the queue.
  void 删除怪物(std::int32_t ID);
  void 地图id删除怪物(std::int32_t 地图);
  // The 3-second pass: every monster spawned 900 s ago or earlier, except one a team is
  // fighting ("状态" 1, its id among 战斗中, the monsters live battles hold), which waits
  // for the end of its fight; and, whatever its age, a locked one that no live battle
  // holds: its lock outlived its battle. Writes the cache also when nothing went, so that
  // a text someone else stored there does not stay.
  void 删除可消失怪物(const std::set<std::int32_t>& 战斗中);
  void 清空怪物();

  // The fight lock: "状态" 1 while a team fights the monster, 0 when it is free.
  void 更新状态(std::int32_t ID, std::int32_t 值);
  std::int32_t 检查状态(std::int32_t ID) const;
  // The challenge's test-and-set: true, with the lock now 1, when the monster exists and
  // no team fights it; false otherwise, with nothing changed.
  bool 锁定挑战(std::int32_t ID);
  // The battle that holds the lock: named once its fight is registered, forgotten with any
  // change of the lock (更新状态). Only that battle is paid for the monster and gives the
  // lock back; 0 while none holds it. Kept beside the record, not in it: the cache text
  // stays the record as the spawners wrote it.
  void 置持有战斗(std::int32_t ID, std::int32_t 战斗索引);
  std::int32_t 取持有战斗(std::int32_t ID) const;

  std::int32_t 取怪物等级(std::int32_t ID) const;
  // Whether the task monster with this id still stands and belongs to the owner.
  bool 任务类怪物是否存在(std::int32_t ID, std::int32_t 归属) const;

  // ---- reading the table

  // The monster with this id; nullptr when there is none. Valid until the next change.
  const 怪物记录* 取怪物(std::int32_t ID) const;
  std::size_t 怪物数() const { return 表_.size(); }
  // Every monster of the map, in the order they were stored.
  template <class 访问>
  void 遍历地图(std::int32_t 地图, 访问&& 访) const {
    const auto 项 = 地图索引_.find(地图);
    if (项 == 地图索引_.end()) return;
    for (std::int32_t ID : 项->second) 访(索引_.at(ID)->记录);
  }
  // Every monster, in the order they were stored.
  template <class 访问>
  void 遍历(访问&& 访) const {
    for (const 条目& 项 : 表_) 访(项.记录);
  }

  // ---- spawning (the steps every spawner shares)

  // The point a spawn with this id stands on, from the point line drawn for it. A line
  // that names no point on a map the map cache knows (none drawn, a blank line, a map
  // unknown) gives nullopt: the id goes back to the queue and the system log says which
  // kind of point was missing.
  std::optional<出生点> 落点(std::int32_t ID, std::string 点文本, std::string_view 种类);
  // Stores the finished record under its "ID", writes the cache and shows the monster to
  // its map ("地图"). False, with the record dropped and nothing sent, when the id is
  // already stored: a stored monster is never replaced.
  bool 放出(怪物记录 记录);

  // ---- point lists (points.cpp)

  // One line of the point files of a kind: "抓鬼", "除暴", "元魔", "海盗", "海盗A", "宝箱",
  // and any other text (the empty one too) for every walkable map but the arena 试道场
  // and the gang hall 帮派总坛. The empty text when the files give none.
  std::string 取随机坐标(std::string_view 种类) const;
  // Logs "点文件缺失:<path>" for every point file of the kinds above that is missing
  // (创建 runs it, so the start-up log names them; a draw names a file once too).
  void 检查点文件() const;
  // One line of the walkable points of a map the map cache knows; the empty text for any
  // other name and when its file gives none.
  std::string 取指定地图随机坐标(std::string_view 地图名) const;

  // ---- task monsters (task_monsters.cpp)

  // The ghost and bandit of a task owner (its character document): true when a monster
  // was stored, with its id, name and point line.
  bool 增加抓鬼怪物(std::int32_t& ID, std::string& 名字, std::string& 坐标, const 角色文档& 归属);
  bool 增加除暴怪物(std::int32_t& ID, std::string& 名字, std::string& 坐标, const 角色文档& 归属);
  // The bounty monster of the character playing on the connection, named after it.
  bool 增加悬赏怪物(std::int32_t& ID, std::string& 名字, std::string& 坐标, std::string_view 归属名,
                    net::ConnectionId 连接);
  // Every monster of the owner goes, and with them its 悬赏任务 and 为民除暴 tasks.
  void 刷包删除关联怪物(std::int32_t 归属);

  // ---- world bosses and the other spawners (spawners.cpp)
  //
  // Each answers how many monsters it stored; a monster that found no free id or no
  // point is not stored and not announced. The shouts name the server ("//gs.name").

  // The hundred-year bosses: up to count of the kind, at that level, each announced.
  std::int32_t 增加羊头怪(std::int32_t 等级, std::int32_t 数量);
  std::int32_t 增加牛头怪(std::int32_t 等级, std::int32_t 数量);
  std::int32_t 增加牛魔王(std::int32_t 等级, std::int32_t 数量);
  std::int32_t 增加罗刹王(std::int32_t 等级, std::int32_t 数量);
  std::int32_t 增加猪妖(std::int32_t 等级, std::int32_t 数量);
  std::int32_t 增加象精(std::int32_t 等级, std::int32_t 数量);
  std::int32_t 增加狂狮怪(std::int32_t 等级, std::int32_t 数量);
  std::int32_t 增加刺猬精(std::int32_t 等级, std::int32_t 数量);
  std::int32_t 增加百花羞(std::int32_t 等级, std::int32_t 数量);
  std::int32_t 增加白骨精(std::int32_t 等级, std::int32_t 数量);
  // One ancient demon: the 万年老妖 look and shout with the flag, else the 上古妖王 ones.
  bool 增加上古万年(std::string_view 名字, std::int32_t 等级, bool 万年, std::string_view 发现者);
  // One quiz star of level 80 to 129; it clears the quiz-star mark of everyone in the game.
  bool 增加文曲星();
  // One star lord on a walkable point of the named map; the caller announces it.
  bool 增加天星地星(std::string_view 名字, std::int32_t 等级, std::string_view 地图名, std::string_view 种类);
  // Up to count chests on the chest points; announced when the last one was stored.
  std::int32_t 增加天降宝箱(std::int32_t 数量);
  // Ten tries at a 元魔 on the arena.
  std::int32_t 增加元魔();
  // A wave of up to 40 pirates (20 at 无名小镇, then 东海渔村), announced after the 20th
  // and the 40th; 增加海盗1: up to count, each announced with its number. A wave ends at
  // the first id missing.
  std::int32_t 增加海盗(std::int32_t 等级);
  std::int32_t 增加海盗1(std::int32_t 等级, std::int32_t 数量);
  std::int32_t 取海盗数量() const;
  bool 增加财神(std::string_view 发现者);
  bool 增加战神(std::int32_t 等级, std::string_view 发现者);
  // Up to count operator-defined bosses n (1 to 10) of "DIYboss.json"; the command is
  // what their dialog's challenge sends ("diy1" … "diy10").
  std::int32_t 增加DIY怪物(std::int32_t 序号, std::string_view 命令, std::int32_t 数量);

  // A player-like look for a star of that level.
  struct 星外观 {
    std::int32_t 套装 = 0;
    std::int32_t 底座 = 0;
    std::int32_t 天书 = 0;
    std::int32_t 武器 = 0;
    std::int32_t 头像 = 0;
  };
  static 星外观 生成随机星外观(std::int32_t 等级);

 private:
  struct 条目 {
    std::int32_t ID = 0;
    std::int32_t 地图 = 0;
    // "消失" and "状态" of the record, read by the 3-second pass, and its owners (the
    // character ids "归属" and "归属ID" hold as numbers), read by the task spawners.
    std::int32_t 消失 = 0;
    std::int32_t 状态 = 0;
    std::int32_t 持有战斗 = 0;
    std::optional<std::int64_t> 归属;
    std::optional<std::int64_t> 归属ID;
    bool 海盗 = false;
    bool 属于(std::int32_t 角色ID) const { return 归属 == 角色ID || 归属ID == 角色ID; }
    怪物记录 记录;
    // The record's compact text, as the cache text holds it.
    std::string 文本;
  };
  using 位置 = std::list<条目>::iterator;

  // The vanish packets of one pass, a buffer per map: every map is told once, after the
  // pass.
  struct 消失包 {
    std::map<std::int32_t, 发送缓冲> 地图;
    void 发送() const;
  };
  // Takes the monster out: its vanish packet goes into the map's buffer of the pass, its
  // id back to the queue.
  位置 移除(位置 项, 消失包& 包);
  void 插入(怪物记录 记录);
  // The one pass of the three bulk removals.
  template <class 选择>
  void 批量删除(选择&& 选);
  bool 入队(std::int32_t ID);
  std::shared_ptr<const std::string> 表文本();
  struct 任务怪;
  struct 百年BOSS;
  std::int32_t 增加百年BOSS(const 百年BOSS& 种, std::int32_t 等级, std::int32_t 数量);
  std::int32_t 放海盗(std::int32_t 等级, std::int32_t 数量, bool 每只喊话);
  // A free id and a point of the kind for it; nullopt when no id is free (无ID set) or
  // when the point files give none (the id went back).
  std::optional<出生点> 取出生点(std::int32_t& ID, std::string_view 点类, bool* 无ID = nullptr);
  // The keys every record begins with: 名字, x, y, z (always 6), ID, 头像.
  static 怪物记录 记录头(const 出生点& 点, std::int32_t ID, std::string_view 名字, std::int32_t 头像);
  // The keys most spawners end with: 地图, 消失 (now), 状态 0.
  static void 记录尾(怪物记录& 记录, const 出生点& 点);
  // The keys most spawners write, in their order: 名字, x, y, z, ID, 头像, 等级, 对话, 地图,
  // 消失, 状态.
  static 怪物记录 普通记录(const 出生点& 点, std::int32_t ID, std::string_view 名字, std::int32_t 头像,
                           std::int32_t 等级, std::string_view 对话);
  // A star's record: the usual keys with its player-like look between them.
  static 怪物记录 星记录(const 出生点& 点, std::int32_t ID, std::string_view 名字, std::int32_t 等级,
                         const 星外观& 外观, std::string_view 对话);
  // One monster of those keys on a point of the kind: the map name of its point when it
  // was stored.
  std::optional<std::string> 放出普通怪物(std::string_view 点类, std::string_view 名字, std::int32_t 头像,
                                       std::int32_t 等级, std::string_view 对话);
  bool 增加任务怪物(const 任务怪& 种, std::int32_t& ID, std::string& 名字, std::string& 坐标,
                    const 角色文档& 归属);
  // Whether the connection sent a paced request less than two seconds ago (it is stamped
  // now either way).
  static bool 请求过密(net::ConnectionId 连接);

  std::deque<std::int32_t> 队列_;
  // 0: no limit (创建 never set one up).
  std::size_t 队列容量_ = 0;
  std::list<条目> 表_;
  std::unordered_map<std::int32_t, 位置> 索引_;
  // Map id -> ids of its monsters, in the order they were stored.
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> 地图索引_;
  bool 已变_ = false;
  // A hand-over is queued on the logic executor.
  bool 待写出_ = false;
  std::shared_ptr<const std::string> 文本_;
};

// The one registry, alive for the whole process; start-up calls 创建 on it.
怪物类& 怪物注册表();
