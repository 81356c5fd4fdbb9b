/*
 * Keeps a character's pets as one JSON document in memory, each pet a member under its decimal ID.
 * After 打开宠物 loads it, lookups, edits and position searches all work on that copy. Edits stay
 * there until 保存 or 保存数据库 writes the whole document out.
 */
#include "character/pet_store.h"

#include <array>
#include <string>

#include "core/db_pool.h"
#include "core/text_helpers.h"
#include "core/trace.h"

namespace {

// A pet's carrying position; 0 (carried nowhere) when absent.
std::int32_t 位置之(const boost::json::value& 记录) {
  const auto* 对象 = 记录.if_object();
  if (!对象) return 0;
  auto it = 对象->find("位置");
  return it == 对象->end() ? 0 : 配置表::value_integer(it->value());
}

}  // namespace

bool 宠物仓库类::打开宠物(std::int32_t 角色ID) {
  TRACE_ROUTINE("宠物仓库类.打开宠物");
  return open_cached(角色ID, "宠物");
}

bool 宠物仓库类::保存() {
  TRACE_ROUTINE("宠物仓库类.保存");
  return save_cached();
}

void 宠物仓库类::保存数据库(std::int32_t 角色ID) {
  TRACE_ROUTINE("宠物仓库类.保存数据库");
  // Without this check an unopened store would overwrite the character's row with a document that
  // was never loaded.
  if (!opened_) return;
  游戏库连接池().run(core::GameSql::update_pet_store, {document_.dump(), 角色ID});
}

宠物记录 宠物仓库类::取宠物(std::int32_t 宠物ID) const {
  return character::member_of(document_, std::to_string(宠物ID));
}

bool 宠物仓库类::有宠物(std::int32_t 宠物ID) const {
  // get_object does not check the type, so the root must already be an object.
  const boost::json::value* 记录 = document_.root().get_object().if_contains(std::to_string(宠物ID));
  return 记录 != nullptr && 记录->is_object();
}

void 宠物仓库类::置宠物(const 宠物记录& 记录) {
  std::string id = 记录.text("ID");
  if (id.empty()) return;
  character::put_member(document_, id, 记录);
}

void 宠物仓库类::删宠物(std::int32_t 宠物ID) { character::remove_member(document_, std::to_string(宠物ID)); }

std::int32_t 宠物仓库类::取空位() const {
  // Nine slots let a position index directly; slot 0 stays unused.
  std::array<bool, 9> 占用{};
  for (const auto& member : document_.root().get_object()) {
    std::int32_t 位置 = 位置之(member.value());
    // Positions outside 1 to 8 occupy nothing; with 1, 2 and 4 taken, the result is 3.
    if (位置 >= 1 && 位置 <= 8) 占用[static_cast<std::size_t>(位置)] = true;
  }
  for (std::int32_t 位置 = 1; 位置 <= 8; ++位置) {
    if (!占用[static_cast<std::size_t>(位置)]) return 位置;
  }
  return 0;
}

void 宠物仓库类::取所有ID(std::vector<std::int32_t>& 输出) const {
  输出.clear();
  for (const auto& member : document_.root().get_object()) 输出.push_back(core::text_to_int32(member.key()));
}

宠物记录 宠物仓库类::位置取宠物(std::int32_t 位置) const {
  for (const auto& member : document_.root().get_object()) {
    // Asking for 0 matches the first pet carried nowhere, since a missing position reads as 0.
    if (位置之(member.value()) == 位置) return character::member_of(document_, member.key());
  }
  return 宠物记录();
}

std::int32_t 分成宠物(const 配置表& 角色) {
  switch (角色.integer("共通")) {
    case 1:
      return 角色.integer("掠阵");
    case 2:
      return 角色.integer("乘骑");
    default:
      return 角色.integer("参战");
  }
}
