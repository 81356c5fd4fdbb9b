#include "items/blind_boxes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "character/bag_store.h"
#include "character/cultivation.h"
#include "character/document.h"
#include "character/experience.h"
#include "character/grants.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "items/item_use_effects.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "social/chat/chat_packet.h"

namespace {

constexpr std::string_view k配置出错 = "盲盒配置出错，请联系GM处理";
// 道行 is granted in days: a drawn year is 366 of them.
constexpr std::int64_t k道行年天数 = 366;

struct 盒子文本 {
  std::string_view 名字;
  std::string_view 中段;
  std::string_view 结尾;
};
constexpr 盒子文本 k盒子文本[] = {
    {"宠物盲盒", "#n打开了#Y宠物盲盒#33#n获得了#R", "#n一只,运气真的是太好了!!"},
    {"道具盲盒", "#n打开了#Y道具盲盒#33#n获得了#R", "#n个,运气真的是太好了!!"},
    {"积分盲盒", "#n打开了#Y积分盲盒#33#n获得了#R", "#n积分,运气真的是太好了!!"},
    {"经验盲盒", "#n打开了#Y经验盲盒#33#n获得了#R", "#n点经验,运气真的是太好了!!"},
    {"阴德盲盒", "#n打开了#Y阴德盲盒#33#n获得了#R", "#n点阴德,运气真的是太好了!!"},
    {"道行盲盒", "#n打开了#Y道行盲盒#33#n获得了#R", "#n年道行,运气真的是太好了!!"},
};

// World news, to every connection on channel 6.
void 世界喊话(std::string_view 文本) { 系统_喊话(喊话频道::系统, 文本); }

// A configured list: entries between "|", each used as written; an empty text has none.
std::vector<std::string> 分割列表(std::string_view 文本) {
  std::vector<std::string> 项;
  if (文本.empty()) return 项;
  for (std::string_view 段 : core::split(文本, '|')) 项.emplace_back(段);
  return 项;
}

// One entry, every position equally likely: an entry listed twice comes twice as often.
const std::string& 抽取(const std::vector<std::string>& 列表) {
  return 列表[static_cast<std::size_t>(外部_取随机数(1, static_cast<std::int32_t>(列表.size())) - 1)];
}

// A drawn amount: a whole number from 1 to the balance cap. Anything else (text, 0, more
// than any balance holds, which the 阴德 grant would drop after the box was spent) is a
// configuration fault.
std::optional<std::int32_t> 正整数(std::string_view 项) {
  const std::optional<std::int32_t> 值 = core::exact_int32(项);
  if (!值 || *值 <= 0 || *值 > k余额上限) return std::nullopt;
  return 值;
}

// One opening: the player, and the bag copy from which the box was taken.
struct 开盒 {
  explicit 开盒(net::ConnectionId c) : 连接(c) {}

  net::ConnectionId 连接 = 0;
  std::int32_t 角色ID = 0;
  背包类 背包;
  发送缓冲 回复;

  // One unit of the name out of the bag copy, an unbound one first. Nothing is stored
  // until 交付.
  bool 取出(std::string_view 名字) {
    角色ID = 客户表().取ID(连接);
    if (角色ID == 0 || !背包.打开背包(角色ID)) return false;
    return 背包.名字删除物品(名字, 1, false, 回复) || 背包.名字删除物品(名字, 1, true, 回复);
  }
  // The box is spent: the bag is stored and the slot packets go out. False when the cache
  // refused the bag, which then still holds the box.
  bool 交付() {
    if (!背包.保存()) return false;
    服务_Send_快速(连接, 回复);
    return true;
  }
  std::string 玩家名() const { return 取角色(角色ID).text("名字"); }
};

void 配置出错(net::ConnectionId 连接) { 组合提示(连接, k配置出错); }

// The four boxes that draw one amount from one list and grant it by a balance routine.
void 数值盲盒(net::ConnectionId 连接, std::string_view 盒名, std::string_view 表名, std::string_view 路径,
          void (*发放)(net::ConnectionId, std::int32_t)) {
  开盒 盒(连接);
  if (!盒.取出(盒名)) return;
  const std::vector<std::string> 列表 = 分割列表(core::取数据表(表名)->text(路径));
  if (列表.empty()) return 配置出错(连接);
  const std::string& 项 = 抽取(列表);
  const std::optional<std::int32_t> 值 = 正整数(项);
  if (!值) return 配置出错(连接);
  if (!盒.交付()) return;
  发放(连接, *值);
  世界喊话(盲盒喊话(盒名, 盒.玩家名(), 项));
}

// A product of the voucher, formed in double and truncated toward zero: never below 0 (a
// voucher gives, it never takes) nor above the balance cap.
std::int32_t 券额(std::int32_t 面值, double 比例) { return 封顶相加(0, std::max(0.0, 面值 * 比例)); }

}  // namespace

std::string 盲盒喊话(std::string_view 盒名, std::string_view 玩家名, std::string_view 抽中) {
  auto it = std::find_if(std::begin(k盒子文本), std::end(k盒子文本), [&](const 盒子文本& t) { return t.名字 == 盒名; });
  if (it == std::end(k盒子文本)) return {};
  return "【盲盒系统】恭喜玩家#Y" + std::string(玩家名) + std::string(it->中段) + std::string(抽中) +
         std::string(it->结尾);
}

std::string 打金券喊话(std::string_view 玩家名, std::int32_t 面值) {
  return "【打金换充值】恭喜玩家#Y" + std::string(玩家名) + "#n使用了#Y打金券#33#n获得了#R" + std::to_string(面值) +
         "#Y充值#n,运气真的是太好了！！！";
}

void 宠物盲盒(net::ConnectionId 连接) {
  TRACE_ROUTINE("宠物盲盒");
  开盒 盒(连接);
  if (!盒.取出("宠物盲盒")) return;
  const std::vector<std::string> 列表 = 分割列表(core::取数据表("宠物盲盒")->text("//盲盒宠物.宠物列表"));
  if (列表.empty()) return 配置出错(连接);
  const std::string& 宠物 = 抽取(列表);
  if (!有宠物配置(宠物)) return 配置出错(连接);
  if (!有宠物空位(连接)) return;
  // The box is spent only with the pet: a grant that makes none keeps it in the bag.
  if (获得宠物定制(连接, 宠物, false, core::取数据表("宠物盲盒")->integer("//盲盒宠物.是否秒10")) == 0) return;
  if (!盒.交付()) return;
  世界喊话(盲盒喊话("宠物盲盒", 盒.玩家名(), 宠物));
}

void 道具盲盒(net::ConnectionId 连接) {
  TRACE_ROUTINE("道具盲盒");
  开盒 盒(连接);
  if (!盒.取出("道具盲盒")) return;
  const core::TableSnapshot 配置 = core::取数据表("道具盲盒");
  const std::vector<std::string> 道具 = 分割列表(配置->text("//道具盲盒.道具列表"));
  const std::vector<std::string> 数量 = 分割列表(配置->text("//道具盲盒.道具数量"));
  if (道具.empty() || 数量.empty()) return 配置出错(连接);
  // Item and amount are drawn apart: any item may come with any amount.
  const std::string& 名字 = 抽取(道具);
  const std::string& 数量项 = 抽取(数量);
  const std::optional<std::int32_t> 个数 = 正整数(数量项);
  if (!个数 || !有道具模板(名字)) return 配置出错(连接);
  const 待放道具 奖励[] = {{名字, *个数, 1}};
  if (!背包容得下(盒.背包, 奖励)) {
    文本提示(连接, "背包不足");
    return;
  }
  if (!盒.交付()) return;
  if (!获得道具(连接, 名字, *个数, 1)) return;
  世界喊话(盲盒喊话("道具盲盒", 盒.玩家名(), 名字 + 数量项));
}

void 积分盲盒(net::ConnectionId 连接) {
  TRACE_ROUTINE("积分盲盒");
  数值盲盒(连接, "积分盲盒", "积分盲盒", "//积分盲盒.积分列表",
       [](net::ConnectionId c, std::int32_t v) { 获得积分(c, v, "盲盒"); });
}

void 经验盲盒(net::ConnectionId 连接) {
  TRACE_ROUTINE("经验盲盒");
  数值盲盒(连接, "经验盲盒", "经验盲盒", "//经验盲盒.经验列表",
       [](net::ConnectionId c, std::int32_t v) { 获得经验(c, v, "盲盒", {.显示提示 = true}); });
}

void 阴德盲盒(net::ConnectionId 连接) {
  TRACE_ROUTINE("阴德盲盒");
  数值盲盒(连接, "阴德盲盒", "阴德盲盒", "//阴德盲盒.阴德列表", [](net::ConnectionId c, std::int32_t v) { 获得阴德(c, v); });
}

void 道行盲盒(net::ConnectionId 连接) {
  TRACE_ROUTINE("道行盲盒");
  数值盲盒(连接, "道行盲盒", "道行盲盒", "//道行盲盒.道行列表", [](net::ConnectionId c, std::int32_t 年) {
    获得道行(c, 封顶相加(0, static_cast<double>(年 * k道行年天数)), true);
  });
}

void 打金券(net::ConnectionId 连接) {
  TRACE_ROUTINE("打金券");
  开盒 盒(连接);
  if (!盒.取出("打金券")) return;
  const std::int32_t 面值 = core::取数据表("打金券配置")->integer("//打金券配置.面值");
  if (面值 <= 0) return 配置出错(连接);
  if (!盒.交付()) return;
  const core::TableSnapshot 配置 = core::主配置();
  获得积分(连接, 券额(面值, 配置->number("//cs.积分比例")), "");
  获得抽奖(连接, 券额(面值, 配置->number("//cs.抽奖比例")), "");
  获得金元宝(连接, 券额(面值, 配置->number("//cs.元宝比例")), "");
  世界喊话(打金券喊话(盒.玩家名(), 面值));
}
