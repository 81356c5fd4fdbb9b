#include "server/ranking_titles.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "character/save_cycle.h"
#include "console/character_changes.h"
#include "core/config.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/trace.h"
#include "rankings/daily_titles.h"
#include "rankings/first_places.h"

namespace {

using 邮件列表 = std::vector<rankings::排行奖励邮件>;

constexpr std::int32_t k奖励有效天数 = 1;

// Delivers the mail at 下标 and, once it is stored, the next one. A character whose
// load is under way gets it once the load has ended: the load may have read the stored
// mailbox already, so the mail goes into the documents it brings.
void 投递第(std::shared_ptr<const 邮件列表> 邮件们, std::size_t 下标) {
  if (下标 >= 邮件们->size()) return;
  const rankings::排行奖励邮件& 邮件 = (*邮件们)[下标];
  if (载入进行中(邮件.角色ID)) return 载入结束后(邮件.角色ID, [邮件们, 下标] { 投递第(邮件们, 下标); });
  console::投递邮件(0, 邮件.角色ID, "系统", 邮件.内容, 邮件.附件, k奖励有效天数,
                    [邮件们, 下标](console::改动结果 结果) {
                      if (结果 == console::改动结果::失败) {
                        输出系统日志("排行奖励邮件未投递:" + std::to_string((*邮件们)[下标].角色ID));
                      }
                      投递第(邮件们, 下标 + 1);
                    });
}

}  // namespace

void 称号发送_排行第一() {
  TRACE_ROUTINE("称号发送_排行第一");
  auto 邮件们 = std::make_shared<邮件列表>();
  core::post_worker_then_logic(
      [邮件们] {
        const core::TableSnapshot 配置 = core::取数据表("排行榜系统");
        *邮件们 = rankings::排行奖励邮件列表(rankings::读排行第一(), 配置 ? *配置 : core::JsonTable());
      },
      [邮件们] { 投递第(邮件们, 0); });
}
