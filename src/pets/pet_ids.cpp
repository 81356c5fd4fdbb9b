#include "pets/pet_ids.h"

#include <algorithm>
#include <string>

#include "core/db_pool.h"
#include "core/executor.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"

namespace {

constexpr std::int32_t k最大宠物ID = 999'999'999;

// Logic executor only.
std::int32_t 上次ID = 0;

void 记下宠物ID(std::int32_t ID) { 游戏库连接池().run(core::GameSql::update_last_pet_id, {ID}); }

template <class 已有>
std::int32_t 新ID(已有 已用) {
  std::int32_t ID = std::max(取时间戳ID(), 上次ID + 1);
  // Past nine digits the numbering starts again from 1; the document check still keeps
  // the owner's pets and guardians apart.
  for (;;) {
    if (ID > k最大宠物ID || ID < 1) ID = 1;
    if (!已用(ID)) break;
    ++ID;
  }
  上次ID = ID;
  core::post_worker_or_run([ID] { 记下宠物ID(ID); });
  return ID;
}

}  // namespace

void 载入宠物ID() {
  TRACE_ROUTINE("载入宠物ID");
  const core::DbResult 结果 = 游戏库连接池().run(core::GameSql::select_last_pet_id);
  if (结果.has_row()) 上次ID = std::max(上次ID, core::text_to_int32(结果.text(0, 0)));
}

std::int32_t 新宠物ID(const 宠物仓库类& 仓库) {
  TRACE_ROUTINE("新宠物ID");
  return 新ID([&](std::int32_t ID) { return !仓库.取宠物(ID).empty(); });
}

std::int32_t 新守护ID(const 守护类& 守护) {
  TRACE_ROUTINE("新守护ID");
  return 新ID([&](std::int32_t ID) { return !守护.取守护(ID).empty(); });
}
