// The per-client job: some of a character's state changes with the clock rather than
// with the player's actions. Every 6 seconds each character in the game has its daily
// and weekly renewal, the quests that its level and flags now call for, and the end of
// its mute, so a player who stays online gets what one who logs in again would get.
#pragma once

#include "core/thread_pool.h"

// One run over every character in the game, in chunks of a few hundred players, each
// chunk a logic task of its own (the first runs in this call). A run that finds the
// previous one's chunks still queued does nothing. Runs on the logic executor.
void _在线检查_周期事件();

// Whether a run's chunks are still queued.
bool 在线检查进行中();

// Arms the job on the pool's timer thread (timer 10000007, every 6000 ms, run on the
// logic executor). False when the timer thread is not running.
bool 注册在线检查任务(core::线程池类& 线程池 = core::线程池());
