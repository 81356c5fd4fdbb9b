// The tasks a character is offered without asking, on the per-client job: the
// underworld chain while its trials are not passed, the hunter's open stage and the level
// envoy's open goal until the last is done, and the rebirth task from its level on until
// the last rebirth. Each run gives what is missing and refreshes what changed; a task
// that is already as it should be is neither stored nor sent again.
#pragma once

#include <cstdint>

#include "character/document_cache.h"
#include "character/task_store.h"
#include "core/json_table.h"
#include "net/connection_id.h"

// The offers of one run for one player, in their order (underworld, hunter, level-up,
// rebirth), on the values of its character document that they read (探寻地府,
// 地府历练完成, 等级, 转生, 积分, 升级奖励, 猎杀者), its task list as the caller read it
// (absent: no offer, the list would be written holding the offers alone) and its bag as
// read, for the hunter's goal line (nullptr: read here when needed). A player whose
// inputs are the same as on its last run that changed nothing is skipped without a
// parse. Logic executor only.
void 提供周期任务(net::ConnectionId 连接, std::int32_t 角色ID, const 配置表& 角色, const character::DocumentRead& 任务读,
              const character::DocumentRead* 背包读);
// Whether 提供周期任务 reads the bag of a character with these values.
bool 需要背包(const 配置表& 角色);
// Once before a batch of 提供周期任务: a reloaded table makes every player's next run count.
void 核对周期任务配置();

// The trial's second stage "地府—深入地府", bound to the guard 18011 and his option
// "【地府】深入考验": offered here, and given on the spot when the first stage is won.
任务记录 深入地府任务();

// Each offer on its own, reading the character and its tasks itself.
void 任务_提供探寻地府(net::ConnectionId 连接);
void 任务_提供转生(net::ConnectionId 连接);
