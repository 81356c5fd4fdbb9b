// 邮件类: the character's mailbox, cached under the character id + "邮件" and keyed by
// mail id. It keeps the owner's id rather than a key. A mailbox that did not open is never
// saved: what it holds then (the new mail alone) would replace every mail stored. Mail
// reaches a character that is offline through 打开_离线 and 保存_mysql, on a database
// connection the caller holds for both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "character/document_cache.h"
#include "core/db_pool.h"
#include "core/json_table.h"

// One mail: id, sender, title, msg, attachment (a reward text, carried unchanged),
// create_time, expired_time (timestamps) and status (0 new, 2 attachment claimed).
using 邮件记录 = 配置表;
using 邮件文档 = 配置表;

class 邮件类 {
 public:
  // From the 数据 row, on the caller's connection. False for an id of 0 or below and
  // when the column holds no JSON object. A failed read is logged and bars 保存_mysql,
  // which would otherwise write the empty mailbox over the stored one.
  bool 打开_离线(std::int32_t 角色ID, core::DbLease& 连接);
  bool 打开(std::int32_t 角色ID);
  // From a read of the cached mailbox the caller made: a worker that decided by that one
  // read where the mailbox lives. False without a JSON object in it.
  bool 打开_读(std::int32_t 角色ID, const character::DocumentRead& 读);
  // An id of 0 or below leaves the mailbox as it was.
  bool 打开_置(std::int32_t 角色ID, std::string_view 邮箱JSON);
  // Gives the record a new mail id (one the mailbox does not hold) without putting it
  // into the mailbox.
  std::int32_t 添加邮件(邮件记录& 记录);
  // The same, and the record put into the mailbox under that id.
  std::int32_t 放入邮件(邮件记录& 记录);
  bool 删除邮件(std::string_view 邮件ID, 邮件记录& 记录);
  // False, changing nothing, when the mail is missing or already has the status.
  bool 置邮件状态(std::int32_t 邮件ID, std::int32_t 状态, 邮件记录& 记录);
  // 2 (claimed) for a missing mail.
  std::int32_t 取邮件状态(std::int32_t 邮件ID) const;
  // Drops the mails that expire within the next minute, then copies the rest out.
  void 取所有邮件(邮件文档& 输出);
  // Into the cache; false, writing nothing, unless the last open found a mailbox (可写).
  // For a character out of the game the copy is noted for the save job (记下离线缓存):
  // logic executor only. A worker writes with 写入缓存 and notes the copy in its reply.
  bool 保存() const;
  bool 写入缓存() const;
  // Whether the last open found a mailbox that a save may write over: a parsed cache
  // text, or a row whose column was empty or parsed. False before any open and after an
  // absent key, an unreadable text or a failed read: mail added then and saved would
  // replace the mailbox stored elsewhere.
  bool 可写() const { return 可写_; }
  // On success the cache entry goes, so the next load reads the row just written. Refused
  // (false) unless 可写, and when 交给存档 holds.
  bool 保存_mysql(core::DbLease& 连接);
  // The last 保存_mysql failed after a write of it was sent: the row may hold the mailbox
  // all the same. 行文本 is the column as 打开_离线 read it (the empty text for NULL), the
  // text a write made again may require the row still to hold.
  bool 写入不明() const { return 写入不明_; }
  const std::string& 行文本() const { return 行文本_; }
  // The mailbox was read from a write that waits, or its owner has one by now: the row is
  // older than that write and must not be written. The text (文本) goes to the save that
  // waits instead, from the logic executor (留待写入).
  bool 交给存档() const;
  std::string 文本() const { return 文档_.dump(); }
  // A "全服补偿" mail from GM, put into the mailbox.
  std::int32_t 快速添加补偿邮件(std::string_view 附件, std::int32_t 天数, 邮件记录& 记录);
  std::int32_t 快速添加邮件(std::string_view 附件, std::int32_t 天数, 邮件记录& 记录, std::string_view 标题,
                      std::string_view 内容);

 private:
  std::int32_t 新邮件ID() const;

  邮件文档 文档_;
  std::int32_t 主人_ = 0;
  bool 可写_ = false;
  bool 来自待写_ = false;
  bool 写入不明_ = false;
  std::string 行文本_;
};
