/*
 * Adds mails through the base class only while 可写 holds; the compensation variant fetches its
 * title and text, then takes the same guarded path.
 */
#include "social/mail/mailbox2.h"

#include "core/console_model.h"
#include "core/trace.h"

std::int32_t 邮件类2::快速添加补偿邮件(std::string_view 附件, std::int32_t 天数, 邮件记录& 记录) {
  TRACE_ROUTINE("邮件类2.快速添加补偿邮件");
  const core::ConsoleModel& 控制台 = core::ConsoleModel::instance();
  return 快速添加邮件(附件, 天数, 记录, 控制台.edit("邮件系统.编辑框_邮件标题"), 控制台.edit("邮件系统.编辑框_邮件内容"));
}

std::int32_t 邮件类2::快速添加邮件(std::string_view 附件, std::int32_t 天数, 邮件记录& 记录, std::string_view 标题,
                           std::string_view 内容) {
  if (!可写()) {
    // Clears whatever the caller's record held before.
    记录 = 邮件记录();
    return 0;
  }
  return 邮件类::快速添加邮件(附件, 天数, 记录, 标题, 内容);
}
