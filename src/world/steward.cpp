#include "world/steward.h"

#include <array>
#include <string>

#include "character/document.h"
#include "character/grants.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "session/client_table.h"
#include "net/tips.h"
#include "quests/confirm_box.h"
#include "quests/demon_hunt_rounds.h"
#include "world/dialog_packets.h"
#include "world/valuables.h"

namespace {

constexpr std::int32_t k管家头像 = 6052;

// Recharge thresholds of VIP levels 1 to 9 as the pages show them.
constexpr std::array<std::int32_t, 9> k页面VIP门槛{30, 98, 328, 648, 1000, 2000, 3000, 5000, 10000};
// The claim pays level 9 from this recharge on, whatever "VIP9A" says.
constexpr std::int32_t k九级保底累计 = 20000;

constexpr std::string_view k清理背包键 = "清理背包";
constexpr std::string_view k清理背包问题 =
    "你是否确定#R清理#n全部背包，确定后背包所有物品将#R全部清理#n且#Y无法找回";
constexpr std::int32_t k清理背包秒数 = 300;

constexpr std::int32_t k站街刷道等级 = 120;
constexpr std::int32_t k最高VIP等级 = 9;

struct 理财档 {
  std::int32_t 价格;
  std::int32_t 每日阴德;
  std::string_view 名;  // 一级 / 二级 / 三级 in the pages
};
constexpr std::array<理财档, 3> k理财档{{{5'000'000, 5000, "一级"}, {10'000'000, 10000, "二级"}, {20'000'000, 30000, "三级"}}};
constexpr std::int32_t k理财次数上限 = 2;
constexpr std::int32_t k理财天数 = 3;

struct 金币档 {
  std::string_view 按钮;
  std::int32_t 游戏币;
  std::int32_t 价格;
};
constexpr std::array<金币档, 3> k金币档{{{"1E金币", 100'000'000, 200'000},
                                         {"5E金币", 500'000'000, 500'000},
                                         {"10E金币", 1'000'000'000, 1'000'000}}};

constexpr std::string_view k金币页 =
    "#R可以在我这里购买大额金币哦。[购买1E金币（20万金元宝）/1E金币][购买5E金币（50万金元宝）/5E金币]"
    "[购买10E金币（100万金元宝）/10E金币][离开]";

struct 页面 {
  std::string_view 按钮;
  std::string_view 标题;
  std::string_view 内容;
};
// The main page names both services and the finance pages lead back to it, so it offers
// 理财系统 beside VIP系统: without that no dialog would lead a player to the finance pages.
constexpr std::array<页面, 4> k固定页面{{
    {"管家主菜单", "理财VIP管家", "我是理财VIP管家，我可以帮你查询购买理财或VIP。[理财系统][VIP系统][离开]"},
    {"理财系统", "理财管家",
     "我是理财管家，我可以帮你查询购买理财系统。[查询理财][领取理财][购买理财][返回菜单/管家主菜单][离开]"},
    {"VIP系统", "VIP管家", "我是VIP管家，我可以帮你查询购买VIP系统。[查询VIP][领取VIP福利][返回菜单/管家主菜单][离开]"},
    {"金币系统", "金币系统", k金币页},
}};
constexpr std::string_view k购买理财页 =
    "#R一级理财：每天领取5000阴德值\r\n#R二级理财：每天领取1万阴德值\r\n#R三级理财：每天领取3万阴德值 "
    "[一级阴德#R五百万元宝/一级理财][二级阴德#R一千万元宝/二级理财][三级阴德#R两千万元宝/三级理财]"
    "[返回上页/理财系统][离开]";
constexpr std::string_view k理财返回 = "[返回上页/理财系统][离开]";
constexpr std::string_view kVIP返回 = "[返回上页/VIP系统][离开]";
constexpr std::string_view k金币返回 = "[返回上页/金币系统][离开]";

void 页(net::ConnectionId 连接, std::string_view 标题, std::string_view 内容) {
  组合npc对话框(连接, k管家NPC, 标题, k管家头像, 内容);
}

std::string 数(std::int64_t n) { return std::to_string(n); }

// Without a readable "VIP系统" every threshold would read 0 and any player would claim
// level 9: no table, no VIP.
bool VIP表可用(const core::JsonTable& 表) { return !表.empty(); }

// The stored "VIP等级" counts here, not the level the recharge would give.
void 站街刷道(net::ConnectionId 连接, 角色文档& 角色) {
  if (角色.integer("等级") < k站街刷道等级) {
    组合提示(连接, "等级达到120级才能开启站街刷道");
    return;
  }
  const core::TableSnapshot 开关 = core::取数据表("功能开关");
  // Without a readable table the requirement is the highest level, not 0: a missing file
  // must not open the switch to players without VIP.
  const std::int32_t 要求 = 开关->empty() ? k最高VIP等级 : 开关->integer("//自动刷道.要求VIP等级");
  if (角色.integer("VIP等级") < 要求) {
    组合提示(连接, "您的未达到#YVIP" + 数(要求) + "级#n开启失败");
    return;
  }
  // Stored before the giving: the round's first giving writes 初始效率 into the document,
  // which this copy would otherwise put back.
  角色.set_int("自道", 1);
  置角色(角色);
  刷道任务_二阶任务1(连接, "二阶飞仙");
  组合提示(连接, "#Y开启站街刷道成功，如需关闭请打开社区，关闭自动刷道");
}

// The loaded copy is written here, so the level the pages derived is stored with it.
void 购买金币(net::ConnectionId 连接, 角色文档& 角色, const 金币档& 档) {
  const std::int64_t 游戏币 = 角色.integer("游戏币");
  const std::int32_t 金元宝 = 角色.integer("金元宝");
  if (游戏币 + 档.游戏币 >= k余额上限 || 金元宝 < 档.价格) {
    页(连接, "金币系统",
       std::string("#R1.您身上携带金币数量即将满值无法购买\r\n#R2.您身上金元宝不足以支付购买") + std::string(k金币返回));
    return;
  }
  角色.set_int("金元宝", 金元宝 - 档.价格);
  // Written before the grant, which loads the document afresh and adds the coins to it.
  if (!置角色(角色)) return;
  获得游戏币(连接, 档.游戏币, true);
  页(连接, "金币系统", "#R购买成功，您获得了" + std::string(档.按钮) + std::string(k金币返回));
}

void 理财页(net::ConnectionId 连接, std::int32_t 档次) {
  const std::string_view 名 = k理财档[static_cast<std::size_t>(档次 - 1)].名;
  if (理财系统开通(连接, 档次)) {
    页(连接, "理财管家", "#R成功购买" + std::string(名) + "阴德理财系统，感谢您的使用。" + std::string(k理财返回));
    return;
  }
  // The blank before the links stands in plan 1's text only.
  页(连接, "理财管家",
     "#R购买失败，请查看你的现有积分是否满足" + std::string(名) +
         "阴德理财购买积分，或你已经购买更高级的理财，又或者理财次数已经上限。" + (档次 == 1 ? " " : "") +
         std::string(k理财返回));
}

// The pages: the VIP level is derived in the loaded copy, which only a purchase writes.
void 管家页面(net::ConnectionId 连接, std::string_view 文本, 角色文档& 角色) {
  const std::int32_t 累计 = 角色.integer("累计");
  角色.set_int("VIP等级", 管家VIP等级(累计, 角色.integer("VIP等级")));

  for (const 页面& p : k固定页面) {
    if (文本 == p.按钮) return 页(连接, p.标题, p.内容);
  }
  for (std::size_t i = 0; i < k理财档.size(); ++i) {
    if (文本 == std::string(k理财档[i].名) + "理财") return 理财页(连接, static_cast<std::int32_t>(i + 1));
  }
  for (const 金币档& 档 : k金币档) {
    if (文本 == 档.按钮) return 购买金币(连接, 角色, 档);
  }
  if (文本 == "购买理财") return 页(连接, "阴德理财管家", k购买理财页);
  if (文本 == "查询理财") {
    const std::string 状态 = 角色.integer("理财领取") != 0 ? "未领取" : "已领取";
    return 页(连接, "阴德理财管家",
              "#R理财领取状态：" + 状态 + "\r\n#R理财当前等级：" + 数(角色.integer("理财等级")) +
                  "级\r\n#R理财剩余天数：" + 数(角色.integer("理财天数")) + "天\r\n#R阴德总数：" +
                  数(角色.integer("悟道灵气")) + "点" + std::string(k理财返回));
  }
  if (文本 == "查询VIP") {
    const std::string 状态 = 累计 < k页面VIP门槛[0]            ? "未满30元(无VIP状态)"
                             : 角色.integer("VIP领取") != 0 ? "未领取"
                                                             : "已领取";
    return 页(连接, "VIP管家",
              "#RVIP等级：" + 数(角色.integer("VIP等级")) + "级\r\n#R累计充值：" + 数(累计) + "元\r\n#RVIP领取状态：" +
                  状态 + std::string(kVIP返回));
  }
  if (文本 == "领取理财") {
    std::int32_t 数额 = 0;
    if (理财系统领取(连接, 数额)) {
      return 页(连接, "理财管家",
                "#R领取成功，感谢您的使用，记得每天过来领取喔。\r\n领取阴德：" + 数(数额) + std::string(k理财返回));
    }
    return 页(连接, "理财管家",
              "#R领取失败，请检查您的失败问题\r\n1.您是否已经领取\r\n2.您是否已购买本理财\r\n3.您的理财日期是否已过期。" +
                  std::string(k理财返回));
  }
  if (文本 == "领取VIP福利") {
    std::int32_t 数额 = 0;
    if (VIP系统领取(连接, 数额)) {
      return 页(连接, "VIP管家",
                "#R领取成功，感谢您的使用，记得每天过来领取喔。\r\n领取积分：" + 数(数额) + std::string(kVIP返回));
    }
    return 页(连接, "VIP管家",
              "#R领取失败，请检查您的失败问题\r\n1.您是否已经领取\r\n2.您是否是VIP用户\r\n3.如有疑问请联系GM。" +
                  std::string(kVIP返回));
  }
  // Any other text ("离开" among them) shows no page.
}

}  // namespace

void 问清理背包(net::ConnectionId 连接) {
  确定提问(连接, k清理背包问题, k清理背包键, k清理背包秒数,
           确定记录{客户表().取ID(连接), 0, static_cast<std::int32_t>(连接), std::string(k清理背包键)});
}

std::int32_t 管家VIP等级(std::int32_t 累计, std::int32_t 存储等级) {
  std::int32_t 等级 = 存储等级;
  for (std::size_t i = 0; i < k页面VIP门槛.size(); ++i) {
    if (累计 >= k页面VIP门槛[i]) 等级 = static_cast<std::int32_t>(i + 1);
  }
  return 等级;
}

std::int32_t VIP领取等级(const core::JsonTable& 表, std::int32_t 累计) {
  if (!VIP表可用(表)) return 0;
  for (int n = 1; n <= 8; ++n) {
    const std::string 键 = "//VIP阶段对应充值.VIP" + std::to_string(n);
    if (表.integer(键 + "A") <= 累计 && 累计 < 表.integer(键 + "B")) return n;
  }
  if (累计 >= 表.integer("//VIP阶段对应充值.VIP9A") || 累计 >= k九级保底累计) return 9;
  return 0;
}

void 理财VIP管家(net::ConnectionId 连接, std::string_view 文本) {
  if (文本 == "销毁贵重宠物") return 销毁贵重宠物(连接);
  if (文本 == "清理背包") return 问清理背包(连接);
  if (文本 == "查询积分") return 查询积分值(连接);

  角色文档 角色 = 取角色(客户表().取ID(连接));
  if (文本 == "开启站街刷道") return 站街刷道(连接, 角色);
  if (文本 == "关闭站街刷道") {
    角色.set_int("自道", 0);
    置角色(角色);
    组合提示(连接, "#Y关闭站街刷道成功，如需开启请打开社区，开启自动刷道");
    return;
  }
  管家页面(连接, 文本, 角色);
}

void 金币系统页(net::ConnectionId 连接) { 页(连接, "金币系统", k金币页); }

bool 理财系统开通(net::ConnectionId 连接, std::int32_t 档次) {
  if (档次 < 1 || 档次 > static_cast<std::int32_t>(k理财档.size())) return false;
  角色文档 角色 = 取角色(客户表().取ID(连接));
  const std::string 次数键 = "理财" + std::to_string(档次);
  const std::int32_t 次数 = 角色.integer(次数键);
  if (次数 >= k理财次数上限 || 档次 < 角色.integer("理财等级")) return false;
  const std::int64_t 余额 =
      static_cast<std::int64_t>(角色.integer("金元宝")) - k理财档[static_cast<std::size_t>(档次 - 1)].价格;
  if (余额 < 0) return false;
  角色.set_int(次数键, 次数 + 1);
  角色.set_int("理财等级", 档次);
  角色.set_int("理财领取", 1);
  角色.set_int("金元宝", 余额);
  角色.set_int("理财天数", k理财天数);
  return 置角色(角色);
}

bool 理财系统领取(net::ConnectionId 连接, std::int32_t& 数额) {
  角色文档 角色 = 取角色(客户表().取ID(连接));
  const std::int32_t 天数 = 角色.integer("理财天数");
  const std::int32_t 档次 = 角色.integer("理财等级");
  if (天数 <= 0 || 角色.integer("理财领取") != 1 || 档次 < 1 || 档次 > 3) return false;
  数额 = k理财档[static_cast<std::size_t>(档次 - 1)].每日阴德;
  角色.set_int("理财领取", 0);
  角色.set_int("理财天数", 天数 - 1);
  // Nothing paid unless the claim is stored: a failed write must not pay twice.
  if (!置角色(角色)) return false;
  获得阴德(连接, 数额);
  return true;
}

bool VIP系统领取(net::ConnectionId 连接, std::int32_t& 数额) {
  数额 = 0;
  角色文档 角色 = 取角色(客户表().取ID(连接));
  if (角色.integer("VIP领取") == 0) return false;
  const core::TableSnapshot 表 = core::取数据表("VIP系统");
  const std::int32_t 等级 = VIP领取等级(*表, 角色.integer("累计"));
  if (等级 == 0) return false;
  数额 = 表->integer("//VIP每日积分.VIP" + std::to_string(等级));
  角色.set_int("VIP等级", 等级);
  角色.set_int("VIP领取", 0);
  if (!置角色(角色)) return false;
  获得积分(连接, 数额, "VIP领取");
  return true;
}

void 查询积分值(net::ConnectionId 连接) {
  const 角色文档 角色 = 取角色(客户表().取ID(连接));
  组合提示(连接, "您目前积分剩余#Y" + 数(角色.integer("积分")) + "#n");
}
