/*
 * Spends the day's lottery draw and pays out its prize. The handler checks the draw, a free bag
 * slot and a free pet place, lets 活跃抽奖 mark the draw used and pick a prize, sends that result,
 * stores the document and only then grants. The prize passes between these steps as plain text, so
 * a name in the lists needs its own branch in 发放奖品 or goes out as an item of that name.
 */
#include "quests/activities/activity_lottery.h"

#include <array>
#include <span>
#include <string_view>

#include "character/bag_store.h"
#include "character/cultivation.h"
#include "core/random.h"
#include "core/trace.h"
#include "economy/welfare/welfare_panel.h"
#include "items/generation/jewellery.h"
#include "items/item_grant.h"
#include "items/item_use_effects.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "session/client_table.h"
#include "social/chat/chat_packet.h"

namespace {

constexpr std::string_view k次数不足 =
    "#Y你的活跃抽奖次数不足，无法进行抽奖，请完成日常任务，活跃达到100后获得一次抽奖";

constexpr std::array<std::string_view, 2> k稀有{"十二生肖", "召唤令·上古神兽"};
constexpr std::array<std::string_view, 3> k优良{"超级女娲石", "60级随机首饰", "元神碎片·饮露"};
constexpr std::array<std::string_view, 3> k普通{"道行", "超级归元露", "紫气鸿蒙"};
constexpr std::array<std::string_view, 16> k十二生肖{"伶俐鼠", "笨笨牛", "威威虎", "跳跳兔", "酷酷龙", "花花蛇",
                                                     "溜溜马", "咩咩羊", "帅帅猴", "蛋蛋鸡", "乖乖狗", "招财猪",
                                                     "幽雪",   "馥汀",   "陌玉",   "九华"};
constexpr std::array<std::string_view, 3> k首饰{"龙鳞手镯", "雪魂丝链", "蟠螭结"};
constexpr std::int32_t k首饰等级 = 60;
constexpr std::int32_t k首饰绑定 = 2;

// The roll starts at 1, so 1 is taken off for the index: with 16 names a roll of 16 picks index
// 15. The list must not be empty.
std::string_view 抽一个(std::span<const std::string_view> 列表) {
  return 列表[static_cast<std::size_t>(外部_取随机数(1, static_cast<std::int32_t>(列表.size())) - 1)];
}

void 发放奖品(net::ConnectionId 连接, const 角色文档& 文档, std::string_view 奖品) {
  if (奖品 == "道行") return 获得道行(连接, 外部_取随机数(500, 1800));
  if (奖品 == "十二生肖") {
    const std::string_view 宠物 = 抽一个(k十二生肖);
    if (获得宠物(连接, 宠物, true) == 0) return;
    const std::string 公告 = "恭喜玩家：#Y" + 文档.text("名字") + "#n活跃抽奖抽中：#Y十二生肖#n荣获变异：#R" +
                           std::string(宠物);
    系统_喊话(6, 公告);
    系统_喊话(19, 公告);
    return;
  }
  if (奖品 == "60级随机首饰") {
    获得首饰(连接, 抽一个(k首饰), k首饰等级, k首饰绑定);
    return;
  }
  获得道具(连接, 奖品, 1);
}

}  // namespace

std::string 活跃抽奖(发送缓冲& 批, std::string& 拒绝, 角色文档& 文档) {
  if (文档.integer("活跃抽奖") != 1) {
    拒绝 = k次数不足;
    // A refusal also empties the caller's batch.
    批 = 发送缓冲{};
    return {};
  }
  文档.set_int("活跃抽奖", 2);
  std::span<const std::string_view> 列表 = k普通;
  // The second roll is made only when the first fails: 1 % rare, 20 % of the remaining 99 % (19.8
  // %) better, 79.2 % common.
  if (取几率(1.0F)) {
    列表 = k稀有;
  } else if (取几率(20.0F)) {
    列表 = k优良;
  }
  const std::string 奖品(抽一个(列表));
  封包写入类 写入;
  写入.写十六进制("A0 45");
  写入.写文本(奖品);
  写入.追加封包到(批);
  return 奖品;
}

void 活跃抽奖程序(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("活跃抽奖程序");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("活跃抽奖") != 1) return 文本提示(连接, k次数不足);
  // The draw is used only when its prize can be paid: a free bag slot and a free pet
  // place, whichever list comes up.
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  if (背包.取背包空位() == 0) return 文本提示(连接, "背包不足");
  if (!有宠物空位(连接)) return;
  发送缓冲 批;
  std::string 拒绝;
  const std::string 奖品 = 活跃抽奖(批, 拒绝, 文档);
  if (奖品.empty()) return 文本提示(连接, 拒绝);
  服务_Send_快速(连接, 批);
  // Stored before the prize is granted: a grant may write the document itself, and storing this
  // older copy afterwards would undo that.
  置角色(文档);
  economy::福利_打开福利(连接);
  文本提示(连接, "#Y----------#R奖品生成中Φ请耐心等候#Y----------");
  文本提示(连接, "恭喜你抽中奖品：#Y" + 奖品);
  发放奖品(连接, 文档, 奖品);
}
