// The daily ranking titles: the first places of the 速度, 防御, 法伤, 道行 and 物伤 boards
// each receive, every day, a mail whose attachment grants that board's title.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_table.h"

namespace rankings {

// The titles the midnight clean-up withdraws from everyone; the award mails grant them
// anew. A title outside this list outlives the day.
inline constexpr std::array<std::string_view, 7> 排行称号 = {"震古烁今", "名扬四海", "威震天下", "登峰造极",
                                                         "神兵无双", "宝甲天授", "战力无双"};

struct 排行奖励邮件 {
  std::int32_t 角色ID = 0;
  std::string 内容;  // the mail's message
  std::string 附件;  // the board's reward text, as the configuration holds it
};

// The award mails for the first places recorded in "排行第一.json" (排行第一), board by
// board in the order 速度, 防御, 法伤, 道行, 物伤, each board's slots in the order the file
// lists them. 排行配置 is the ranking configuration; a reward key it lacks gives an empty
// attachment. Other boards (the equipment ones) are never mailed; a slot that holds no
// positive id is skipped.
std::vector<排行奖励邮件> 排行奖励邮件列表(const core::JsonTable& 排行第一, const core::JsonTable& 排行配置);

}  // namespace rankings

// 00:00:00: the seven ranking titles leave every character that holds one, online or not
// (收回称谓); an online holder is told of each and its panel, title list and look are
// updated, an offline holder's row gets its title bonuses recomputed. Logic executor.
void 称号清理_排行第一();
