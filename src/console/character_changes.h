// Changes the GM tools make to a character wherever it is: in the game (its documents in
// memory), logged out with its keys still cached, or stored only. A change to a character
// out of the game runs on the worker pool, never on the logic executor: its documents are
// then read and written in Memcached or in its rows, which may be slow or stalled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "character/document.h"
#include "net/connection_id.h"

namespace console {

enum class 改动结果 { 成功, 没有角色, 失败 };

// A mail from "GM" into the character's mailbox. A character in the
// game has it at once (and sees it, A001); for any other the database and the cache are
// asked on the worker pool, with the requester's session held (connection 0 holds none).
// While a load of the character is under way the mail is refused (失败), since the load may
// have read the stored mailbox already; a load that starts meanwhile waits for the mail.
// Direct writes of one character (mails, document changes) run one after another, each
// on what the one before left. A mail whose write lost its answer is looked for (the
// character's loads and the requester's session waiting) until the database or the cache
// tells: 失败 only when it surely did not land; one nobody could tell of within some 30 s
// is logged ("邮件投递结果不明:") and not reported 失败. 完成 runs on the logic executor.
void 投递邮件(net::ConnectionId 请求者, std::int32_t 角色ID, std::string 标题, std::string 内容, std::string 附件,
          std::int32_t 天数, std::function<void(改动结果)> 完成);

// The same mail to many characters (the operator's send to all). Characters in memory
// get it there; the others on one worker step, each as 投递邮件 writes it. A character
// whose load is under way is not mailed now: 完成 gets it among 稍后, with the number of
// mails delivered; one that another direct write is changing is mailed alone after it. Failures are logged with the id. Logic executor; the characters are
// gone through a few dozen per logic task, each checked when its turn comes.
void 投递多人邮件(const std::vector<std::int32_t>& 角色IDs, std::string 标题, std::string 内容, std::string 附件,
              std::int32_t 天数, std::function<void(std::int32_t 送达, std::vector<std::int32_t> 稍后)> 完成);

// Changes the character's document: in memory for a character held there, else on the
// worker pool in the cache entry or the row, under the same rules as 投递邮件, except that
// a change to a character whose load is under way waits for the load's end. 改 must
// touch nothing but the document it is given (it may run on a worker). A character
// without a row, or whose document is missing, is 没有角色.
void 修改角色文档(net::ConnectionId 请求者, std::int32_t 角色ID, std::function<void(角色文档&)> 改,
              std::function<void(改动结果)> 完成);

// True while the character's documents are in this process's memory or it is in the
// game: they are read and written on the logic executor then. Logic executor.
bool 在游戏中(std::int32_t 角色ID);

}  // namespace console
