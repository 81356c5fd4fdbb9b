// What keeps the login from being guessed or sat on. A login entry carries no secret but
// the sid, so a client that tries sid after sid would take the entries the front end has
// just written: refused logins are counted per source address, and an address that keeps
// failing is slowed down for a while. Many players may share one address (a café, a
// carrier's gateway), so a blocked address is never shut: an attempt every few seconds
// still gets through, and so does every entry the front end bound to that address. A
// connection that never logs in holds one of the server's connections for nothing: it is
// closed once its time to log in has passed, and that counts as a refused login (the TCP
// server also takes only a few such connections per address at a time).
//
// All of it runs on the logic executor, with the game clock (core/clock.h).
#pragma once

#include <string>
#include <string_view>

#include "core/json_table.h"
#include "net/connection_id.h"

namespace net {

// The source address of a connection as text ("127.0.0.1"); empty when it is gone.
std::string source_address(ConnectionId connection);

// The optional members a login front end may give an entry. "ip": the one address the
// entry may be used from (an empty text names none). "time": when it was written, in Unix
// seconds; it is spent once more than "//gs.令牌有效期" seconds (120 unless set) away from
// now. An entry without them is good from anywhere until it is used.
bool entry_allows_address(const 配置表& entry, std::string_view address);
bool entry_expired(const 配置表& entry);

// True while logins from the address are blocked. The empty address never is.
bool login_blocked(std::string_view address);

// Whether a login from the address must be refused for its block: false when the address
// is not blocked, when the entry it presents names this address as its "ip", and for one
// attempt every few seconds (the first a few seconds after the block began).
bool login_held_back(std::string_view address, const 配置表& entry);

// Counts a refused login from the address. When "//gs.登录失败上限" (20 unless set)
// refusals fall within one minute, the address is blocked for a minute, which the system
// log tells once. Successful logins are never counted, so players who share an address
// are not shut out by each other's logins.
void count_refused_login(std::string_view address);

// A connection has been accepted: its time to log in starts now.
void note_accepted(ConnectionId connection);
// The connection has closed.
void forget_connection(ConnectionId connection);

// Closes every connection that has not logged in within "//gs.登录超时" seconds (30 unless
// set) of being accepted, counting each as a refused login of its address, and drops the
// counts of addresses that have been quiet for a minute.
void close_idle_logins();

// Runs close_idle_logins every second until stopped. Start-up starts it before the server
// listens; the stop ends it.
void start_idle_login_sweep();
void stop_idle_login_sweep();

// Forgets every count, block and waiting connection (tests).
void reset_login_guard();

}  // namespace net
