#include "character/friend_store.h"

#include "character/document.h"
#include "character/save_cycle.h"
#include "character/store.h"
#include "core/trace.h"
#include "session/client_table.h"

namespace {

std::string 好友键(std::int32_t 角色ID) { return std::to_string(角色ID) + "hy"; }

}  // namespace

void json映射好友(const 配置表& 条目, 好友记录& 记录) {
  json映射好友_存储(条目, 记录);
  校正好友在线(记录);
}

void json映射好友_存储(const 配置表& 条目, 好友记录& 记录) {
  记录.名称 = 条目.text("HY_mc");
  记录.ssid = 条目.integer("ssid");
  记录.fzid = 条目.integer("fzid");
  记录.门派 = 条目.text("HY_mp");
  记录.帮派 = 条目.text("HY_bp");
  记录.id = 条目.integer("HY_id");
  记录.在线 = 条目.integer("HY_zx");
  记录.外观 = 条目.integer("HY_wg");
  记录.等级 = 条目.integer("HY_dg");
  记录.友好度 = 条目.integer("HY_yhd");
}

void 校正好友在线(好友记录& 记录) {
  if (客户表().ID取客户(记录.id) == 0) 记录.在线 = 0;
}

// The client reads the entry's keys in this order.
配置表 好友类::好友映射json(const 好友记录& 记录) {
  配置表 条目;
  条目.set_int("HY_id", 记录.id);
  条目.set_text("HY_mc", 记录.名称);
  条目.set_text("HY_mp", 记录.门派);
  条目.set_text("HY_bp", 记录.帮派);
  条目.set_int("HY_wg", 记录.外观);
  条目.set_int("HY_dg", 记录.等级);
  条目.set_int("ssid", 记录.ssid);
  条目.set_int("fzid", 记录.fzid);
  条目.set_int("HY_yhd", 记录.友好度);
  条目.set_int("HY_zx", 记录.在线);
  return 条目;
}

bool 好友类::打开好友(std::int32_t 角色ID) {
  TRACE_ROUTINE("好友类.打开好友");
  主人_ = 角色ID;
  // One object may walk several characters' lists (the online notices): a list that is
  // not cached must not inherit the previous character's friends.
  文档_ = 好友文档();
  character::DocumentRead 缓存 = 文档缓存().read_document(好友键(角色ID));
  if (缓存.document) {
    文档_ = *缓存.document;
    return true;
  }
  // A text that is no JSON still counts as a list (an empty one); only no text does not.
  return 缓存.text && !缓存.text->empty();
}

void 好友类::打开_置(std::int32_t 角色ID, std::string_view 文本) {
  主人_ = 角色ID;
  文档_ = 好友文档();
  文档_.parse(文本);
}

bool 好友类::是否存在(std::int32_t 好友ID) const { return character::has_member(文档_, std::to_string(好友ID)); }

void 好友类::删除好友(std::int32_t 好友ID) { character::remove_member(文档_, std::to_string(好友ID)); }

void 好友类::取好友(std::int32_t 好友ID, 好友记录& 记录) const {
  json映射好友(character::member_of(文档_, std::to_string(好友ID)), 记录);
}

std::int32_t 好友类::取在线标记(std::int32_t 好友ID) const {
  return character::member_of(文档_, std::to_string(好友ID)).integer("HY_zx");
}

bool 好友类::清空() {
  文档_ = 好友文档();
  return true;
}

std::vector<std::string>& 好友类::取全部好友ID(std::vector<std::string>& 输出) const {
  输出 = 文档_.member_names();
  return 输出;
}

void 好友类::置键值表(std::int32_t 好友ID, const 好友记录& 记录) {
  character::put_member(文档_, std::to_string(好友ID), 好友映射json(记录));
}

bool 好友类::保存好友() const {
  TRACE_ROUTINE("好友类.保存好友");
  if (!文档缓存().set_document(好友键(主人_), 文档_)) return false;
  // Another character's list (the online notices) may belong to someone not in the game.
  记下离线缓存(主人_);
  return true;
}
