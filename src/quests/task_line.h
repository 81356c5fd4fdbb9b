// The task panel's lines (F0 71) and the one way every quest changes a task: the record
// is stored and saved first, and the client's line follows only for a record the cache
// took, so the panel never shows a task the character does not hold.
#pragma once

#include <span>
#include <string_view>

#include "character/task_store.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

// Appends the full line of the record (add, or replace the line of the same name):
// name, description, goal line, the time, rewards, the title (name plus " (min/max)"
// when both are stored), the step as decimal text, and the rewards once more. The
// record is only read.
void 快速_任务包(发送缓冲& 缓冲, const 任务记录& 记录);

// Tells the client to drop the task line of that name from its task panel (F0 71).
// Sent at once; the task store is the caller's to change.
void 清除任务(net::ConnectionId 连接, std::string_view 任务名);

// Stores the record under its name and saves the store; only when the save went through,
// appends the record's line to 缓冲. The caller sends 缓冲. Answers whether it was saved.
bool 存入任务(任务类& 任务, const 任务记录& 记录, 发送缓冲& 缓冲);
// The same with a batch of its own, sent to the connection at once.
bool 给任务(net::ConnectionId 连接, 任务类& 任务, const 任务记录& 记录);
// Removes the task, saves the store and drops the client's line (also for a name that
// was not stored).
void 删除任务(net::ConnectionId 连接, 任务类& 任务, std::string_view 名字);

// Brings the list to what an offer wants: the named tasks it holds are removed and the
// record (when given) is stored unless it is there as it stands, with one save for both.
// Then the client drops each line removed (each line named, with 全部撤下: after a step
// that removed them itself) and shows the record. Nothing is saved or sent when nothing
// changes. Answers whether the list changed (also when the cache refused it).
bool 换任务(net::ConnectionId 连接, 任务类& 任务, std::span<const std::string_view> 撤下, const 任务记录* 记录,
         bool 全部撤下 = false);
