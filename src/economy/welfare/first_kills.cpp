/*
 * Pays out boss first-kill rewards by mail and mails two explanatory texts on request. A claim
 * walks a fixed table; each document flag standing at 1 is cleared, saved and answered with one
 * mail whose reward comes from the 首杀奖励 table, and a dialog then reports whether a mail went out.
 * The two information actions share one lookup of the notice text and leave the flags alone.
 */
#include "economy/welfare/first_kills.h"

#include <string>

#include "character/document.h"
#include "core/config.h"
#include "core/trace.h"
#include "economy/welfare/welfare_mail.h"
#include "session/client_table.h"
#include "world/dialog_packets.h"

namespace economy {
namespace {

constexpr std::int32_t k天机老人 = 16164;
constexpr std::int32_t k天机老人头像 = 6058;

struct 首杀行 {
  const char* 标志;
  const char* 奖励;  // the member of "//首杀奖励"
  const char* 标题;
  const char* 内容;
};
// The six flags from 朱天君首杀 down share the reward member 九天真君首杀, so two of them at 1 bring two
// mails with the same reward.
constexpr 首杀行 k首杀表[] = {
    {"黑熊妖皇首杀", "黑熊妖皇首杀", "黑熊妖皇首杀", "黑熊妖皇首杀奖励"},
    {"血炼魔猪首杀", "血炼魔猪首杀", "血炼魔猪首杀", "血炼魔猪首杀奖励"},
    {"赤血鬼猿首杀", "赤血鬼猿首杀", "赤血鬼猿首杀", "赤血鬼猿首杀奖励"},
    {"魅影蝎后首杀", "魅影蝎后首杀", "魅影蝎后首杀", "魅影蝎后首杀奖励"},
    {"九幽冥雀首杀", "九幽冥雀首杀", "九幽冥雀首杀", "#R九幽冥雀#n首杀奖励"},
    {"真武魔帝首杀", "真武魔帝首杀", "真武魔帝首杀", "#R真武魔帝#n首杀奖励"},
    {"东山邪灵首杀", "东山邪灵首杀", "东山邪灵首杀", "#R东山邪灵#n首杀奖励"},
    {"杀戮魔皇首杀", "杀戮魔皇首杀", "杀戮魔皇首杀", "#R杀戮魔皇#n首杀奖励"},
    {"七杀星君首杀", "七杀星君首杀", "七杀九天首杀", "七杀九天首杀奖励"},
    {"朱天君首杀", "九天真君首杀", "七杀九天首杀", "七杀九天首杀奖励"},
    {"成天君首杀", "九天真君首杀", "七杀九天首杀", "七杀九天首杀奖励"},
    {"幽天君首杀", "九天真君首杀", "七杀九天首杀", "七杀九天首杀奖励"},
    {"玄天君首杀", "九天真君首杀", "七杀九天首杀", "七杀九天首杀奖励"},
    {"变天君首杀", "九天真君首杀", "七杀九天首杀", "七杀九天首杀奖励"},
    {"钧天君首杀", "九天真君首杀", "七杀九天首杀", "七杀九天首杀奖励"},
};

std::string 说明文本(const char* 表名) {
  const core::TableSnapshot 表 = core::取数据表(表名);
  return 表 ? 表->text("//提示邮件.邮件") : std::string();
}

}  // namespace

void 领取首杀奖励(net::ConnectionId 连接) {
  TRACE_ROUTINE("领取首杀奖励");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const core::TableSnapshot 表 = core::取数据表("首杀奖励");
  bool 已发 = false;
  for (const 首杀行& 行 : k首杀表) {
    角色文档 文档 = 取角色(角色ID);
    // Only a waiting reward (1): any other value is left as it is.
    if (文档.integer(行.标志) != 1) continue;
    // Cleared and stored before mailing, so a repeated claim finds 0 and skips the row.
    文档.set_int(行.标志, 0);
    置角色(文档);
    const std::string 奖励 = 表 ? 表->text(std::string("//首杀奖励.") + 行.奖励) : std::string();
    // The mail call stands left of ||, so an earlier success cannot short-circuit it.
    已发 = 寄福利邮件(连接, 角色ID, 奖励, 行.标题, 行.内容) || 已发;
  }
  组合npc对话框(连接, k天机老人, "天机老人", k天机老人头像,
                已发 ? "领取首杀奖励成功，#R奖励#n以邮件方式发放到你的邮箱。[离开]" : "#R未查询#n到你有首杀信息。[离开]");
}

void 查看排行榜活动(net::ConnectionId 连接) {
  TRACE_ROUTINE("查看排行榜活动");
  寄说明邮件(连接, "排行榜系统", 说明文本("排行榜系统"), "排行榜活动说明已发送到您邮箱，请注意查看");
}

void 首杀玩法说明(net::ConnectionId 连接) {
  TRACE_ROUTINE("首杀玩法说明");
  寄说明邮件(连接, "首杀奖励一览", 说明文本("首杀奖励"), "首杀奖励一览发送到您邮箱，请注意查看");
}

}  // namespace economy
