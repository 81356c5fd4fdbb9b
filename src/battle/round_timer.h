// The round timer: every battle round gets 24 seconds, and so does the playback of a
// resolved round. The timer is armed when a battle is registered, when a round is resolved
// (its playback begins) and when the next round opens, at the first report of the end of
// that playback; the other reports of that round leave it running, so no client can push
// a round's end back. It repeats until it is removed, which the round's resolution does
// first. At expiry in a round the server acts for everybody who has not acted and
// resolves the round (全体自动出手); at expiry in a playback nobody reported, every player
// still in the battle reports it as its client would have (回放超时), so a silent client
// holds neither the next round nor the end of a decided battle back. Its key is
// {计时类别::战斗回合, battle index}, it runs on the logic executor, and its parameter is
// the battle index.
#pragma once

#include <cstdint>
#include <functional>

#include "core/thread_pool.h"

inline constexpr std::int32_t k回合时限毫秒 = 24000;

// Arms the round timer of the battle afresh (an armed one is replaced, and an expiry of it
// on its way is dropped) and opens its round (the resolved round has been played back);
// nothing outside 1 to 10000.
void 加入全体计时(std::int32_t 索引);
// Arms the timer for the playback of the round just resolved; the round stays closed
// until a report (or the expiry) opens the next. Nothing outside 1 to 10000.
void 加入回放计时(std::int32_t 索引);
// A client reports the end of a round's playback: the first report of a resolved round
// opens the next one (加入全体计时); a report while the round is open changes nothing,
// unless the battle has no timer running, which it then gets.
void 回合回放完毕(std::int32_t 索引);
// Removes it; nothing when it is not armed.
void 删除全体计时(std::int32_t 索引);
// Arms (or restarts) another timer of a player's fights on the same pool, on the logic
// executor: a player's personal auto-battle timer ({自动战斗, character id}), the wait
// before the magic-treasure task's last fight ({法宝注灵, character id}). False when the
// pool's timer thread does not run (nothing is armed then).
bool 加入战斗计时(std::int32_t 间隔毫秒, core::计时键 键, core::计时回调 回调, std::int32_t 参数);
// Whether such a timer is armed.
bool 有战斗计时(core::计时键 键);
// Removes a battle timer: a round timer ({战斗回合, battle index}) or one of the timers
// of 加入战斗计时. Ids of 0 and below, and keys that are not
// armed, are ignored.
void 删除计时(core::计时键 键);
// The expiry: forces the missing actions and resolves the round; in a playback nobody
// reported, reports it for the battle's players instead.
void 全体自动出手(std::int32_t 索引);

namespace battle {

// The pool that holds the round timers: the server's (core::线程池()) unless a test
// names one of its own; nullptr gives the server's back.
void use_timer_pool(core::线程池类* pool);
// For tests: what an expiry runs in place of 全体自动出手; an empty function restores it.
void set_round_expiry(std::function<void(std::int32_t)> expiry);

}  // namespace battle
