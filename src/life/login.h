// Login and the role list. A client proves who it is with the one-time login entry that
// the login front end left in the document cache under the account's decimal sid
// followed by "账号" (a JSON object: "account", "quanxian" = 权限, "yaoqingma" = invite
// code, and optionally "ip" and "time", see session/login_guard.h); the login consumes that
// entry, takes a slot of the client table and answers with the account's characters. The line list tells the client which lines it may pick.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "core/db_pool.h"
#include "net/connection_id.h"

class 封包读取类;

// Set and cleared by the operator's maintenance button; while set, every login is
// refused.
extern std::atomic<bool> 维护开关;

// The sid a login token names: the token text with every "110001" taken out, read as
// hexadecimal, written in decimal ("1100011A" names sid 26).
std::string 令牌取SID(std::string_view 令牌);

// 3002: the login. A refusal is a B054 notice. One for the entry (none, spent, unusable
// here) also closes the connection and counts against its address; one for maintenance
// or a full server leaves it open. The entry and the role list are read on the worker
// pool, with the session's later packets waiting.
void 角色_二次验证(net::ConnectionId 连接, 封包读取类& 读取);
// B054 with the text and one space behind it.
void 登陆提示(net::ConnectionId 连接, std::string_view 文本);
// B054 to a session whose account has just logged in elsewhere.
void 顶号提示(net::ConnectionId 连接);
// The characters of the sid, in creation order: read on a worker (database only).
core::DbResult 读角色源(const std::string& sid);
// F061 from what 读角色源 read; a failed read lists no characters.
void 发送角色源(net::ConnectionId 连接, const core::DbResult& 角色源);
// 00DE -> F0DF: one entry per member of "线路" in 配置.json, in file order.
void 返回线路封包(net::ConnectionId 连接);
