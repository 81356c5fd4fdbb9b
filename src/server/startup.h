// The server's start-up sequence and its stop.
#pragma once

#include <chrono>

#include "core/capacity.h"

namespace server {

// Runs the start-up sequence in the given run directory. Returns once the server is up.
// With "//gs.单核" 1 every thread is bound to the first processor the process may use.
void 启动序列();

// Opens the two cache clients and the two database pools, and shows the pools' results
// in the status bar and the system log.
void 初始化缓存();

// Creates the TCP server object: its events, its connection limit (最大玩家数 + 48), the
// unsent bytes a connection may hold ("//gs.发送上限", 8 MiB when it is not above 0), the
// connections of one address that have not logged in ("//gs.同地址未登录上限", 8 when it
// is not above 0), the hooks of the lower floors (server/hooks.h) and the command tables
// of every subsystem.
void 初始化通讯();

// Starts listening on "//gs.port" and logs the result; true when it listens. Also the
// operator's "线路启动".
bool 启动服务();

// The start-up job: builds the mall and lottery caches and sizes the managers (monster
// registry, map cache, client table, team table, battle manager, in that order). Runs on
// the logic executor before any job or packet.
void 线程初始();

// Shutdown: stops listening and closes the connections and the web console, saves every
// player (trying the writes that fail again until 存档限时 is up), stops the jobs, the
// timer thread, the periodic threads, the pool and the executor. Every wait is bounded.
// Each character whose documents did not reach the database is logged by id
// ("未能存档:<id> <error>"); false then. Not on the logic executor.
bool 停止服务(std::chrono::milliseconds 存档限时 = std::chrono::seconds(60));

// Asks the process to stop as a stop signal does: server_main runs 停止服务 and exits.
// Returns at once; for the operator's "stop server", which runs on the logic executor.
void 请求停止();

// Process entry: takes the run directory as argument (default: the executable's folder),
// starts, waits for SIGINT or SIGTERM, stops. Returns the exit code: 0, or 1 when a
// character could not be saved (or the stop ran out of time).
int server_main(int argc, char** argv);

}  // namespace server
