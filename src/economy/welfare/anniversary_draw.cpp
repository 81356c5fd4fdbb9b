#include "economy/welfare/anniversary_draw.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "character/document.h"
#include "character/experience.h"
#include "character/grants.h"
#include "character/pet_store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "economy/welfare/prize_pool.h"
#include "economy/welfare/welfare_mail.h"
#include "items/item_grant.h"
#include "items/item_use_effects.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "session/client_table.h"
#include "social/chat/chat_packet.h"

namespace economy {
namespace {

constexpr std::string_view k配置异常 = "#Y奖励配置异常，请联系GM处理！";
constexpr std::string_view k宠物已满 = "#R宠物携带上限，无法抽奖，清理宠物后再来抽奖";
constexpr std::string_view k宠物组 = "宠物组奖励";
constexpr std::string_view k法宝组 = "奖池奖励";
// Every pet or treasure won is told to the whole server on these channels, in this order:
// world news, timed announcements, banner, GM notices.
constexpr std::array<std::int32_t, 4> k公告频道 = {6, 19, 30, 7};
constexpr std::int32_t k自定义宠物数 = 5;

// A prize that found no room waits in the mailbox instead.
constexpr std::string_view k邮件标题 = "周年献花";
constexpr std::string_view k邮件内容 = "奖池奖品因背包或宠物栏已满随邮件送达，请清理后领取";

struct 法宝 {
  std::string_view 词干;  // the quota key after "18级" or "24级"
  std::string_view 道具;
  std::int32_t 相性;
};
// By a roll of 1 to 5: 土斗 twice as likely as each other.
constexpr std::array<法宝, 5> k法宝{{
    {"土斗", "混元金斗", 5},
    {"土斗", "混元金斗", 5},
    {"金印", "番天印", 1},
    {"火珠", "定海珠", 4},
    {"火镜", "阴阳镜", 4},
}};

// The settings of one request, from the pool file's loaded copy.
struct 设置 {
  std::int32_t 最小经验 = 0, 最大经验 = 0, 最小阴德 = 0, 最大阴德 = 0;
  float 十八级 = 0, 二十四级 = 0, 盲盒几率 = 0, 礼包几率 = 0, 宠物几率 = 0;
  std::int32_t 一次价格 = 0, 十次价格 = 0;
  std::vector<std::string> 道具, 礼包, 盲盒;
  std::array<std::string, k自定义宠物数> 宠物;
};

// The names of a "|" list; empty pieces are no names.
std::vector<std::string> 名单(const core::JsonTable& 表, std::string_view 路径) {
  std::vector<std::string> 名字;
  const std::string 文本 = 表.text(路径);
  for (std::string_view 一 : core::split(文本, '|')) {
    if (!一.empty()) 名字.emplace_back(一);
  }
  return 名字;
}

设置 读设置(const core::JsonTable& 表) {
  设置 设;
  设.最小经验 = 表.integer("//奖池经验.最小经验");
  设.最大经验 = 表.integer("//奖池经验.最大经验");
  设.最小阴德 = 表.integer("//奖池阴德.最小阴德");
  设.最大阴德 = 表.integer("//奖池阴德.最大阴德");
  设.十八级 = static_cast<float>(表.number("//奖池几率.18级法宝"));
  设.二十四级 = static_cast<float>(表.number("//奖池几率.24级法宝"));
  设.盲盒几率 = static_cast<float>(表.number("//奖池几率.盲盒几率"));
  设.礼包几率 = static_cast<float>(表.number("//奖池几率.礼包几率"));
  // The pet step's own chance; a file without it never enters the step.
  设.宠物几率 = static_cast<float>(表.number("//奖池几率.宠物几率"));
  设.一次价格 = 表.integer("//奖池消耗.一次消耗积分");
  设.十次价格 = 表.integer("//奖池消耗.十次消耗积分");
  设.道具 = 名单(表, "//道具组奖励.道具奖励");
  设.礼包 = 名单(表, "//奖池礼包.礼包奖励");
  设.盲盒 = 名单(表, "//奖池盲盒.盲盒奖励");
  for (std::int32_t 号 = 1; 号 <= k自定义宠物数; ++号) {
    设.宠物[static_cast<std::size_t>(号 - 1)] = 表.text("//宠物组奖励.自定义宠物奖励" + std::to_string(号) + "宠物");
  }
  return 设;
}

const std::string& 随机一个(const std::vector<std::string>& 名字) {
  const auto 数 = static_cast<std::int32_t>(名字.size());
  return 名字[static_cast<std::size_t>(std::clamp(外部_取随机数(1, 数), 1, 数) - 1)];
}

void 公告(const std::string& 角色名, std::string_view 奖品) {
  const std::string 文本 =
      "#23#Y" + 角色名 + "#R在全服抽奖#n时意外获得了#R" + std::string(奖品) + "#n,运气真的是太好了!!#23";
  for (std::int32_t 频道 : k公告频道) 系统_喊话(频道, 文本);
}

// One draw's request-wide context.
struct 抽奖者 {
  net::ConnectionId 连接;
  std::int32_t 角色ID;
  std::string 名字;
  const 设置& 设;
};

// The pet goes to a free carrying place or, without one, by mail. False when it cannot be
// given at all (a name the pet table lacks): nothing is spent for it then.
bool 发放宠物(const 抽奖者& 者, const std::string& 宠物) {
  if (!有宠物配置(宠物)) return false;
  if (获得宠物(者.连接, 宠物, false) != 0) return true;
  return 寄福利邮件(者.连接, 者.角色ID, "#I宠物|" + 宠物 + "(神兽)#r1#I", k邮件标题, k邮件内容);
}

bool 发放法宝(const 抽奖者& 者, const 法宝& 宝, std::int32_t 等级) {
  if (!有道具模板(宝.道具)) return false;
  if (获得道具(者.连接, 宝.道具, 1, 0, 等级, false, 0, 宝.相性)) return true;
  return 寄福利邮件(者.连接, 者.角色ID, "#I物品|" + std::string(宝.道具) + "·" + std::to_string(等级) + "级#r1#I",
                k邮件标题, k邮件内容);
}

// The custom-pet step; false when its quota ends the draw.
bool 抽宠物(const 抽奖者& 者) {
  if (!取几率(者.设.宠物几率)) return true;
  const std::int32_t 号 = std::clamp(外部_取随机数(1, k自定义宠物数), 1, k自定义宠物数);
  const std::string 键 = "自定义宠物奖励" + std::to_string(号) + "剩余";
  if (奖池_读取().剩余(k宠物组, 键) < 1) return false;
  const std::string& 宠物 = 者.设.宠物[static_cast<std::size_t>(号 - 1)];
  if (发放宠物(者, 宠物)) {
    公告(者.名字, 宠物);
    奖池_扣减(k宠物组, 键);
  }
  return true;
}

// A treasure step of the level; false when its quota ends the draw.
bool 抽法宝(const 抽奖者& 者, float 几率, std::int32_t 等级) {
  if (!取几率(几率)) return true;
  const 法宝& 宝 = k法宝[static_cast<std::size_t>(std::clamp(外部_取随机数(1, 5), 1, 5) - 1)];
  const std::string 键 = std::to_string(等级) + "级" + std::string(宝.词干);
  if (奖池_读取().剩余(k法宝组, 键) < 1) return false;
  if (发放法宝(者, 宝, 等级)) {
    公告(者.名字, 键);
    奖池_扣减(k法宝组, 键);
  }
  return true;
}

void 一次抽奖(const 抽奖者& 者) {
  const 设置& 设 = 者.设;
  if (外部_取随机数(1, 2) == 1) {
    获得阴德(者.连接, 外部_取随机数(设.最小阴德, 设.最大阴德));
    获得经验(者.连接, 外部_取随机数(设.最小经验, 设.最大经验), "抽奖", 经验选项{.显示提示 = true});
  } else {
    获得道具(者.连接, 随机一个(设.道具), 1);
  }
  if (取几率(设.盲盒几率)) 获得道具(者.连接, 随机一个(设.盲盒), 1);
  if (取几率(设.礼包几率)) 获得道具(者.连接, 随机一个(设.礼包), 1);
  if (!抽宠物(者)) return;
  if (!抽法宝(者, 设.十八级, 18)) return;
  抽法宝(者, 设.二十四级, 24);
}

}  // namespace

void 周年献花(net::ConnectionId 连接, std::int32_t 次数) {
  TRACE_ROUTINE("周年献花");
  if (次数 != 1 && 次数 != 10) return;
  const 设置 设 = 读设置(*core::取数据表("奖池"));
  const std::int32_t 价格 = 次数 == 1 ? 设.一次价格 : 设.十次价格;
  // A draw takes a random name of every list: an empty one could not serve it. A price
  // below 0 would pay the player for drawing.
  if (!奖池_读取().已读 || 设.道具.empty() || 设.礼包.empty() || 设.盲盒.empty() || 价格 < 0) {
    return 文本提示(连接, k配置异常);
  }
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  宠物仓库类 宠物;
  宠物.打开宠物(角色ID);
  if (宠物.取空位() == 0) return 文本提示(连接, k宠物已满);
  if (文档.integer("积分") < 价格) {
    return 文本提示(连接, "角色积分不足#R" + std::to_string(价格) + "#n，无法抽奖，等等积分足够后再来吧");
  }
  文档.set_int("积分", 文档.integer("积分") - 价格);
  置角色(文档);
  const 抽奖者 者{连接, 角色ID, 文档.text("名字"), 设};
  for (std::int32_t 次 = 0; 次 < 次数; ++次) 一次抽奖(者);
}

}  // namespace economy
