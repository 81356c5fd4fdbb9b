// The tasks a character is offered without asking, on the per-client job: the
// underworld chain while its trials are not passed, and the rebirth task from its level
// on until the last rebirth. Each run gives what is missing and refreshes what changed;
// a task that is already as it should be is neither stored nor sent again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "character/task_store.h"
#include "core/json_table.h"
#include "net/connection_id.h"

// The offers of one run for one player, on the values of its character document that
// they read (探寻地府, 地府历练完成, 等级, 转生, 积分) and the text of its task list as the
// caller read it from the cache (nullopt: absent). The list is parsed only when an offer
// applies to the character.
void 提供周期任务(net::ConnectionId 连接, std::int32_t 角色ID, const 配置表& 角色, const std::optional<std::string>& 任务文本);

// Each offer on its own, reading the character and its tasks itself.
void 任务_提供探寻地府(net::ConnectionId 连接);
void 任务_提供转生(net::ConnectionId 连接);
