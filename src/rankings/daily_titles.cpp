/*
 * Turns the recorded first places into award mails by walking a fixed table of boards, and
 * separately hands the list of ranking titles to the shared withdrawal routine.
 */
#include "rankings/daily_titles.h"

#include "character/title_withdrawal.h"
#include "core/trace.h"

namespace rankings {
namespace {

struct 奖励榜 {
  std::string_view 榜码;
  std::string_view 奖励键;
  std::string_view 内容;
};

// Row order is mail order. Board 102 has one slot per level band ("79", "89" and so on), so its
// single row can give several mails with the same message and attachment.
constexpr std::array<奖励榜, 5> k奖励榜 = {{
    {"105", "//人物排行.速度第一", "恭喜您占据#Y速度排行榜#R第一名"},
    {"106", "//人物排行.防御第一", "恭喜您占据#Y防御排行榜#R第一名"},
    {"104", "//人物排行.法伤第一", "恭喜您占据#Y法伤排行榜#R第一名"},
    {"102", "//人物排行.道行第一", "恭喜您占据#Y道行排行榜#R第一名"},
    {"103", "//人物排行.物伤第一", "恭喜您占据#Y物伤排行榜#R第一名"},
}};

}  // namespace

std::vector<排行奖励邮件> 排行奖励邮件列表(const core::JsonTable& 排行第一, const core::JsonTable& 排行配置) {
  std::vector<排行奖励邮件> 邮件们;
  for (const 奖励榜& 榜 : k奖励榜) {
    const core::JsonTable 槽们 = 排行第一.object(榜.榜码);
    const std::string 附件 = 排行配置.text(榜.奖励键);
    for (const std::string& 槽 : 槽们.member_names()) {
      const std::int32_t 角色ID = 槽们.integer(槽);
      if (角色ID <= 0) continue;
      邮件们.push_back({角色ID, std::string(榜.内容), 附件});
    }
  }
  return 邮件们;
}

}  // namespace rankings

void 称号清理_排行第一() {
  TRACE_ROUTINE("称号清理_排行第一");
  收回称谓({rankings::排行称号, core::GameSql::select_ranking_title_holders, true, true});
}
