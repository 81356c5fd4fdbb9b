#include "character/mail_store.h"

#include <algorithm>
#include <limits>
#include <string>

#include "character/document.h"
#include "character/save_cycle.h"
#include "character/store.h"
#include "core/log.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "core/trace.h"

namespace {

constexpr std::string_view kMailSuffix = "邮件";

std::string 邮箱键(std::int32_t 角色ID) { return std::to_string(角色ID) + std::string(kMailSuffix); }

std::int32_t 截到整数(std::int64_t 值) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(值, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool 邮件类::打开_离线(std::int32_t 角色ID, core::DbLease& 连接) {
  TRACE_ROUTINE("邮件类.打开_离线");
  文档_ = 邮件文档();
  主人_ = 角色ID;
  可写_ = false;
  来自待写_ = false;
  行文本_.clear();
  if (角色ID <= 0) return false;
  // A mailbox whose write waits is newer than the row.
  if (std::optional<std::string> 留下的 = 待写文本(角色ID, kMailSuffix)) {
    来自待写_ = true;
    return 可写_ = 文档_.parse(*留下的);
  }
  core::DbResult 行 = 连接.run(core::GameSql::select_mail_store, {角色ID});
  if (!行.ok) {
    输出系统日志("邮件读取失败:" + std::to_string(角色ID) + " " + 行.error);
    return false;
  }
  行文本_ = 行.text(0, std::size_t{0});
  const std::string& 文本 = 行文本_;
  if (文档_.parse(文本)) return 可写_ = true;
  // Mail saved over a column that could not be read would replace every mail in it.
  if (!文本.empty()) {
    输出系统日志("邮件读取失败:" + std::to_string(角色ID) + " 邮件不是JSON对象");
    return false;
  }
  // No mail yet: an empty box, to be saved.
  可写_ = true;
  return false;
}

bool 邮件类::打开(std::int32_t 角色ID) {
  TRACE_ROUTINE("邮件类.打开");
  if (角色ID <= 0) return 打开_读(角色ID, character::DocumentRead{});
  return 打开_读(角色ID, 文档缓存().read_document(邮箱键(角色ID)));
}

bool 邮件类::打开_读(std::int32_t 角色ID, const character::DocumentRead& 读) {
  文档_ = 邮件文档();
  主人_ = 角色ID;
  可写_ = false;
  来自待写_ = false;
  if (角色ID <= 0 || !读.document) return false;
  文档_ = *读.document;
  return 可写_ = true;
}

bool 邮件类::打开_置(std::int32_t 角色ID, std::string_view 邮箱JSON) {
  TRACE_ROUTINE("邮件类.打开_置");
  主人_ = 角色ID;
  if (角色ID <= 0) return false;
  来自待写_ = false;
  return 可写_ = 文档_.parse(邮箱JSON);
}

std::int32_t 邮件类::新邮件ID() const {
  // The time base changes only every 10 ms, so the mails of one burst (compensation
  // sent to many at once, several mails to one box) often share it: draw again while
  // the mailbox holds the id, or the new mail would replace the old one.
  for (;;) {
    std::int32_t id = static_cast<std::int32_t>(static_cast<std::uint32_t>(外部_取时间戳ID()) +
                                                static_cast<std::uint32_t>(外部_取随机数(1, 999)));
    if (!character::has_member(文档_, std::to_string(id))) return id;
  }
}

std::int32_t 邮件类::添加邮件(邮件记录& 记录) {
  TRACE_ROUTINE("邮件类.添加邮件");
  std::int32_t id = 新邮件ID();
  记录.set_int("id", id);
  return id;
}

std::int32_t 邮件类::放入邮件(邮件记录& 记录) {
  const std::int32_t id = 添加邮件(记录);
  character::put_member(文档_, std::to_string(id), 记录);
  return id;
}

bool 邮件类::删除邮件(std::string_view 邮件ID, 邮件记录& 记录) {
  TRACE_ROUTINE("邮件类.删除邮件");
  if (!character::has_member(文档_, 邮件ID)) return false;
  记录 = character::member_of(文档_, 邮件ID);
  character::remove_member(文档_, 邮件ID);
  return true;
}

bool 邮件类::置邮件状态(std::int32_t 邮件ID, std::int32_t 状态, 邮件记录& 记录) {
  TRACE_ROUTINE("邮件类.置邮件状态");
  std::string 键 = std::to_string(邮件ID);
  if (!character::has_member(文档_, 键)) return false;
  邮件记录 邮件 = character::member_of(文档_, 键);
  if (邮件.integer("status") == 状态) return false;
  邮件.set_int("status", 状态);
  character::put_member(文档_, 键, 邮件);
  记录 = std::move(邮件);
  return true;
}

std::int32_t 邮件类::取邮件状态(std::int32_t 邮件ID) const {
  std::string 键 = std::to_string(邮件ID);
  if (!character::has_member(文档_, 键)) return 2;
  return character::member_of(文档_, 键).integer("status");
}

void 邮件类::取所有邮件(邮件文档& 输出) {
  TRACE_ROUTINE("邮件类.取所有邮件");
  // A mail that lapses within the minute is gone before the player could open it.
  std::int64_t 界限 = std::int64_t{取时间戳()} + 60;
  auto& 邮件们 = 文档_.root().get_object();
  for (auto it = 邮件们.begin(); it != 邮件们.end();) {
    const auto* 邮件 = it->value().if_object();
    const boost::json::value* 到期 = 邮件 ? 邮件->if_contains("expired_time") : nullptr;
    std::int64_t 到期时间 = 到期 ? 配置表::value_integer64(*到期) : 0;
    if (到期时间 < 界限) {
      it = 邮件们.stable_erase(it);
    } else {
      ++it;
    }
  }
  输出 = 文档_;
}

bool 邮件类::保存() const {
  TRACE_ROUTINE("邮件类.保存");
  if (!写入缓存()) return false;
  // The mailbox of a character who is not in the game lives only in the cache from here on.
  记下离线缓存(主人_);
  return true;
}

bool 邮件类::写入缓存() const {
  if (!可写_) {
    输出系统日志("邮件未保存,邮箱未打开:" + std::to_string(主人_));
    return false;
  }
  return 文档缓存().set_document(邮箱键(主人_), 文档_).stored();
}

bool 邮件类::交给存档() const { return 来自待写_ || 待写文本(主人_, kMailSuffix).has_value(); }

bool 邮件类::保存_mysql(core::DbLease& 连接) {
  TRACE_ROUTINE("邮件类.保存_mysql");
  写入不明_ = false;
  if (!可写_) {
    输出系统日志("邮件未保存,读取曾失败:" + std::to_string(主人_));
    return false;
  }
  if (交给存档()) return false;
  const std::string 文本 = 文档_.dump();
  core::DbResult 结果 = 连接.run(core::GameSql::update_mail_store, {文本, 主人_});
  // No row changed: the row held this text already, or there is no row (a character
  // that never entered the game), which is made, or the mail would be stored nowhere.
  if (结果.ok && 结果.affected_rows == 0) {
    core::DbResult 行 = 连接.run(core::GameSql::store_row_exists, {主人_});
    if (!行.ok) {
      结果 = std::move(行);
    } else if (!行.has_row()) {
      结果 = 连接.run(core::GameSql::insert_store_row, {主人_});
      if (结果.ok) 结果 = 连接.run(core::GameSql::update_mail_store, {文本, 主人_});
    }
  }
  if (!结果.ok) {
    写入不明_ = 结果.may_have_run();
    输出系统日志("邮件写入失败:" + std::to_string(主人_) + " " + 结果.error);
    return false;
  }
  文档缓存().remove(邮箱键(主人_));
  return true;
}

std::int32_t 邮件类::快速添加补偿邮件(std::string_view 附件, std::int32_t 天数, 邮件记录& 记录) {
  return 快速添加邮件(附件, 天数, 记录, "全服补偿", "全服补偿");
}

std::int32_t 邮件类::快速添加邮件(std::string_view 附件, std::int32_t 天数, 邮件记录& 记录, std::string_view 标题,
                          std::string_view 内容) {
  TRACE_ROUTINE("邮件类.快速添加邮件");
  std::int32_t id = 新邮件ID();
  std::int32_t 现在 = 取时间戳();
  记录 = 邮件记录();
  记录.set_int("id", id);
  记录.set_text("sender", "GM");
  记录.set_text("title", 标题);
  记录.set_text("msg", 内容);
  记录.set_text("attachment", 附件);
  记录.set_int("create_time", 现在);
  记录.set_int("expired_time", 截到整数(std::int64_t{现在} + std::int64_t{天数} * 86400));
  记录.set_int("status", 0);
  character::put_member(文档_, std::to_string(id), 记录);
  return id;
}
