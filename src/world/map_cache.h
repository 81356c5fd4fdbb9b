// 地图缓存类: the game's maps in memory. Map ids and names in both directions, every
// map's NPCs and exits as the files under "/data/地图/" give them, and per map the
// finished packets (NPC appearance FFF9 and state F0E7 for each NPC, then the exit list
// FFFB) that a client entering the map is sent as they stand.
//
// The loaded data is an immutable snapshot. 创建 builds a whole new one from the files
// and publishes it with one atomic swap, so a lookup reads one snapshot from start to
// end and never sees a map half rebuilt. A rebuild keeps the entries of maps that
// "Map名.json" no longer lists: they stay until the process ends.
//
// Once loaded, the cache is also the map-name directory of the position texts
// (core/position.h): 坐标到文本 and 文本到坐标 translate through the current snapshot.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/json_table.h"
#include "core/position.h"
#include "net/send_buffer.h"

class 地图缓存类 final : public core::MapNameDirectory {
 public:
  // One map as loaded: its id, its NPC file and exit file as parsed (empty when missing
  // or broken), and its prebuilt packets, each a complete frame.
  struct 地图条目 {
    std::int32_t ID = 0;
    core::JsonTable NPC;
    core::JsonTable 出口;
    发送缓冲 缓存;
  };

  // Hash and equality that look up a std::string key by a string_view without a copy.
  struct 文本哈希 {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  template <typename T>
  using 文本表 = std::unordered_map<std::string, T, 文本哈希, std::equal_to<>>;

  struct 快照 {
    文本表<std::string> 地图ID表;    // "MapID.json": map id in decimal -> map name
    文本表<std::int32_t> 地图名表;   // "Map名.json": map name -> map id
    文本表<std::shared_ptr<const 地图条目>> 地图表;  // map name -> its entry
    std::unordered_set<std::int32_t> NPC表;           // every NPC id some entry's NPC file lists
  };

  地图缓存类();

  // Reads both lists and every listed map from the run directory, then publishes the new
  // snapshot and installs the cache as the map-name directory. Rebuilds run one at a time.
  // File reads only: may run on a worker thread.
  void 创建();
  // The operator's rebuild: 创建 on the worker pool (on the calling thread when the pool
  // is not running), then 完成 on the logic executor once the new data answers.
  void 重建(std::function<void()> 完成 = {});

  // Unknown id: the empty text. Unknown name: 0.
  std::string ID取名(std::int32_t 地图) const;
  std::int32_t 名取ID(std::string_view 名称) const;

  // Appends the map's prebuilt packets; nothing for a map it does not know.
  void 取缓存(发送缓冲& 缓冲, std::int32_t 地图) const;

  // The packets of one parsed exit file and of one parsed NPC file, as the cache keeps them.
  static void 组合出口数据(发送缓冲& 缓冲, const core::JsonTable& 出口表);
  static void 组合NPC数据(发送缓冲& 缓冲, const core::JsonTable& NPC表);

  // Where the exit named after a destination map, on the given map, lands a traveller:
  // x, y, z 0 and the destination's id; all zero when the exit is unknown.
  坐标记录 取传送坐标(std::int32_t 地图, std::string_view 出口名) const;
  // The NPC's figure, name and dialog text. True only when its "图标" is not 0; the name
  // and text are filled all the same.
  bool 取NPC对话(std::int32_t 地图, std::int32_t NPC, std::int32_t& 图标, std::string& 名称, std::string& 对话) const;
  // x, y and map of an NPC on the map; z is left as the caller set it. False, with the
  // record untouched, when the map has no such NPC.
  bool 取NPC坐标(std::int32_t 地图, std::int32_t NPC, 坐标记录& 坐标) const;
  // The NPC of that name on the map (the first its file lists); 0 when it has none.
  std::int32_t 名取NPC(std::int32_t 地图, std::string_view 名称) const;
  // Whether the NPC file of any map lists the id.
  bool 是地图NPC(std::int32_t NPC) const;
  // A random NPC of a random map of the nineteen grinding maps, never NPC 16024: its id,
  // name, and its x, y and map (z left as the caller set it). False when the drawn map has
  // no NPC to offer.
  bool 取刷道NPC(std::int32_t& NPC, std::string& 名称, 坐标记录& 坐标) const;

  // The snapshot in force; a caller that reads several things keeps one.
  std::shared_ptr<const 快照> 取快照() const;

  std::string name_of(std::int32_t map_id) const override { return ID取名(map_id); }
  std::int32_t id_of(std::string_view name) const override { return 名取ID(name); }

 private:
  // Held only to copy or swap the pointer. (std::atomic<std::shared_ptr> would do, but
  // libstdc++ 12 releases its inner lock with relaxed order, which ThreadSanitizer
  // reports as a race on every rebuild.)
  mutable std::mutex 快照锁_;
  std::shared_ptr<const 快照> 快照_;
  std::mutex 创建锁_;
};

// The one instance, empty until the start-up job's 创建.
地图缓存类& 地图缓存();
