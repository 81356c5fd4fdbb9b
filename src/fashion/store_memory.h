// The five appearance stores of the characters in the game, held in memory on the logic
// executor. Offline they live in five rows of the game database (时装, 特效, 跟宠, 队标 and
// 自定义时装); a character's rows are read once per session on the worker pool, at its
// entry or at its first appearance request, which then waits (and the session's later
// packets behind it). From then on a request works on a copy (the store classes of
// stores.h) and a save replaces the held state and queues the row's write.
//
// Row writes run behind on the worker pool, one character's in order: a row's writes that
// wait fold into the newest, a write the database refuses is kept, logged and tried again
// (every second while the timer thread runs, and at the stop), so a failure never loses a
// newer state to an older one. A character that leaves keeps its stores here until its
// writes are in; entering again meanwhile finds them, newer than its rows.
//
// Everything runs on the logic executor unless said otherwise.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "core/json_table.h"
#include "net/connection_id.h"

namespace fashion {

// The four stores that file item names, in the order of their rows.
enum class 名字仓库种类 : int { 时装 = 0, 特效, 跟宠, 队标 };
inline constexpr int k名字仓库数 = 4;

// A store of names: position in decimal text -> item name; 穿戴 the name worn ("" none).
struct 名字仓库 {
  core::JsonTable 数据;
  std::string 穿戴;
};

// The custom pieces: position -> piece record, and the worn set, equipment position ->
// piece record.
struct 自定义仓库 {
  core::JsonTable 仓库;
  core::JsonTable 穿戴;
};

struct 角色外观 {
  std::array<名字仓库, k名字仓库数> 名字;
  自定义仓库 自定义;
};

// Whether the character's stores are held (read from its rows).
bool 外观已载入(std::int32_t 角色ID);
// The held stores; nullptr when they are not loaded.
const 角色外观* 取外观(std::int32_t 角色ID);

// Runs 之后 once the character's stores are held: at once when they are, else after
// they are read on the worker pool, the session of 连接 (0: none) held meanwhile so that
// its later packets wait. When the read fails 之后 does not run (the failure is logged);
// the session resumes and the next request tries again.
void 载入外观后(net::ConnectionId 连接, std::int32_t 角色ID, std::function<void()> 之后);

// The entry of a character into the game: its stores are read now when not held (no
// session waits), and a departure noted before is forgotten.
void 预载外观(std::int32_t 角色ID);

// Replaces a held store and queues its row's write. Nothing when the stores are not held.
void 存名字仓库(std::int32_t 角色ID, 名字仓库种类 种类, 名字仓库 仓库);
void 存自定义仓库(std::int32_t 角色ID, core::JsonTable 仓库);
void 存自定义穿戴(std::int32_t 角色ID, core::JsonTable 穿戴);

// The departure of a character: its stores go once its writes are in.
void 外观下线(std::int32_t 角色ID);

// A character deleted for good: its stores are dropped, its waiting writes forgotten, and
// 之后 runs (on the logic executor) once no write of it is under way any more, so that the
// deletion of its rows comes after every write.
void 丢弃外观(std::int32_t 角色ID, std::function<void()> 之后);

// The stop: waits until every queued write is in, trying failed ones again, at most the
// limit. False when some are left (logged by character). Not on the logic executor.
bool 等待外观写完(std::chrono::milliseconds 限时);

// Whether a write of the character waits or runs. Any thread.
bool 外观写入中(std::int32_t 角色ID);

// A fresh process's state: nothing held, nothing queued. For tests, with no write running.
void 重置外观仓库();

}  // namespace fashion
