// 邮件类2: the mailbox as the mail-sending features use it (the daily ranking award, the
// operator's compensation window). It is 邮件类 over the same document, online in the
// cache and offline in table 数据, with two differences:
//   - a compensation mail takes its title and text from the boxes 编辑框_邮件标题 and
//     编辑框_邮件内容 of the operator window 邮件系统 as they stand at that moment;
//   - no mail is added after an open that found no mailbox to write over (邮件类.可写):
//     saved, the new mail alone would replace the player's stored mail.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/mail_store.h"

class 邮件类2 : public 邮件类 {
 public:
  // Both give the new mail's id, or 0 with the record emptied and nothing added.
  std::int32_t 快速添加补偿邮件(std::string_view 附件, std::int32_t 天数, 邮件记录& 记录);
  std::int32_t 快速添加邮件(std::string_view 附件, std::int32_t 天数, 邮件记录& 记录, std::string_view 标题,
                      std::string_view 内容);
};
