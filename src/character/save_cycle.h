// Cache loading and the save cycle. While a character is online its document and its
// seven stores live in the document cache under the character id followed by "角色",
// "宠物", "背包", "技能", "守护", "任务", "邮件" and "hy"; offline they live in column 角色
// of table 角色 and in the columns of its 数据 row.
//
// A save copies the cached texts on the logic executor and writes them on the worker
// pool, so the database never holds up packet handling. The periodic save leaves the
// cache as it is: the cache stays the one live copy and no store ever opens in a gap.
// Logout writes and then removes the keys, but only keys whose text is still the one
// written; a key changed meanwhile is saved again before it goes. One character has at
// most one save running; a save asked for meanwhile runs after it, from a fresh copy.
//
// A logged-out character's keys stay until its save has reached the database. Code that
// writes a character's documents straight to the database (mail to an offline character)
// must therefore go through the cache while the key is there, and read the row only
// once it is gone and no load of it is under way (载入进行中).
//
// A write that fails is not lost: its texts are kept in this process as a write that
// waits ("存档失败:<id> <error>" in the log), newer than the row and possibly the only
// copy once the cache has lost the keys. The save job tries each again every period, the
// stop until its time is up; the next save of the character takes the kept texts over
// document by document (a text read from the cache then is newer), so a kept text never
// lands after a newer one. Readers that fall back to the row for an absent key read a
// kept text first (待写文本).
//
// Everything here runs on the logic executor unless said otherwise.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/position.h"
#include "core/thread_pool.h"

// Loads the character's row and stored documents into the cache when it enters the
// game. Each of the eight keys is loaded only when it is absent, so a document that is
// already cached (a bag changed while offline, a session that is still being saved) is
// kept; an absent key whose write waits is loaded from the kept text, not the row. True
// when all eight keys are cached afterwards. When a key cannot be read from the cache, a
// database read fails, the 角色 row is missing, a non-empty column is not a JSON object,
// or the 数据 row can neither be read nor created, nothing is cached and the answer is
// false (the reason is logged with the id).
bool ID创建缓存(std::string_view 角色ID);

// The same load with its database reads on the worker pool: the cache is looked at here,
// the rows are read on a worker, and 完成 gets the answer in a later logic task, once the
// absent keys are stored. When nothing needs reading 完成 runs before this returns.
// Logic executor only.
void ID创建缓存(std::string_view 角色ID, std::function<void(bool 成功)> 完成);

// True while a load of the character's rows for the cache is under way: its worker may
// have read them already, so a row written now would be hidden by the older copy the
// load is about to cache. Code that writes a character's rows directly refuses or waits
// meanwhile. Logic executor only.
bool 载入进行中(std::int32_t 角色ID);
// Runs 后续 once every load of the character under way has ended (after the loads' own
// completions), or at once when none is. Logic executor only.
void 载入后执行(std::int32_t 角色ID, std::function<void()> 后续);

// A feature writes a character's rows directly on the worker pool (a mail to a character
// out of the game): a load of the character that starts meanwhile waits until the write
// has ended, so it reads the rows the write left. One direct write of a character runs at
// a time, since each reads a document, changes it and writes it whole: two at once would
// each write what it read, and the later would drop the earlier's change. 开始 runs at
// once when none of the character's runs or waits, else when those before it have ended,
// in the order asked; without 开始 the write is taken as started at once, which only a
// caller that found 直写中 false may do. Every 开始直写 is ended by one 结束直写. Logic
// executor only.
void 开始直写(std::int32_t 角色ID, std::function<void()> 开始 = {});
void 结束直写(std::int32_t 角色ID);
// A direct write of the character runs; 直写等候: another waits for its turn besides.
bool 直写中(std::int32_t 角色ID);
bool 直写等候(std::int32_t 角色ID);

// Lets go of the documents of a character that is not in the game, not loading and not
// saving: its keys are served by Memcached again. Logic executor only.
void 放开角色(std::int32_t 角色ID);

// Writes the character's cached documents to the database. With 下线 the departure is
// announced and the keys that were written are removed afterwards. The character's
// "x", "y", "z" and "map" are stored from 坐标; map 37000 is stored as map 5000 at
// 99, 21 facing 6. Returns at once; the writes follow on the worker pool.
void MySQL存档(std::string_view 角色ID, const 坐标记录& 坐标, bool 下线);

// The 60-second job: every character in the game is saved without leaving the cache; a
// key of a character in the game found missing is logged and loaded again after the
// save. The walk over the characters is cut into small logic tasks, so packets that
// arrive meanwhile are handled between them. Characters no longer in the game whose
// writes wait, or who left copies only in the cache (记下离线缓存), are saved as at a
// logout: written, then their keys removed.
void _定时存档_周期事件();

// Arms the save job on the pool's timer thread (timer 10000003, every 60000 ms, run on
// the logic executor). False when the timer thread is not running.
bool 注册存档任务(core::线程池类& 线程池 = core::线程池());

// Shutdown: logs every character in the game out as the close event would, which saves
// each of them, then waits until every save has reached the database and Memcached has
// taken every change of the documents held in memory (a logout's removals included),
// trying the writes that fail again every second until the limit. Call it from a thread other than the
// logic executor, after new connections are refused and before the worker pool and the
// logic executor stop (a pool stopped earlier drops the saves queued on it). False when
// some character was not saved within the limit (未存档角色 names them, and
// 文档缓存().unwritten() those whose changes Memcached has not taken) or the saves could
// not be started.
bool 全部存档并下线(std::chrono::milliseconds 限时 = std::chrono::seconds(60));

// Waits until the periodic walk has ended and no save is queued, running or waiting to
// run. Not on the logic executor.
bool 等待存档完成(std::chrono::milliseconds 限时);

// The text of one of the character's documents (suffix "角色", "宠物", ..., "hy") that a
// failed write keeps for its next try, if any. Any thread.
std::optional<std::string> 待写文本(std::int32_t 角色ID, std::string_view 后缀);

// For code that writes a document to its row because the cache does not hold it: while
// the character has a save running or a write waiting, the text takes the place of the
// kept one and a save is asked for, so no older text lands after it. False when neither
// is the case: the caller writes the row itself. Logic executor only: a worker that finds
// a write waiting hands its text back to its reply step (留待写入 there).
bool 交给待写(std::int32_t 角色ID, std::string_view 后缀, std::string 文本);

// The text becomes the character's write that waits, whether a save runs or not (in place
// of a kept text of that document), and a save is asked for, which writes it. For a reply
// step whose worker read a document from a kept text and changed it: by now that write
// may have ended, and the row is not the executor's to write. Logic executor only.
void 留待写入(std::int32_t 角色ID, std::string_view 后缀, std::string 文本);

// A store saved into the cache for a character that is not in the game leaves a copy
// that only the cache holds: the next save job writes it and removes the keys. Logic
// executor only: a worker that saved such a store notes it in its reply step.
void 记下离线缓存(std::int32_t 角色ID);

// The characters whose documents have not all reached the database: a save running, a
// write waiting, a copy left in the cache. Logic executor.
std::vector<std::int32_t> 未存档角色();
// The last failure of a character of 未存档角色, as logged. Logic executor.
std::string 未存档原因(std::int32_t 角色ID);

// Runs 完成 as a logic task once the character has no save queued or running: at once
// (before this returns) when it has none. A logout's save has then written and removed
// the keys it could. Logic executor only.
void 存档结束后(std::int32_t 角色ID, std::function<void()> 完成);

// For a character deleted for good: forgets the writes kept for it and the copies noted,
// and removes its eight document keys, so that no later save writes it back. Call it
// once no save of the character runs (存档结束后). Logic executor only.
void 丢弃角色存档(std::int32_t 角色ID);

// A fresh process's save state: no write waiting, no copy noted, no document held. For tests that leave
// writes waiting on purpose; never while a save runs.
void 重置存档状态();
