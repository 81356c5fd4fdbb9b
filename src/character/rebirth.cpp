/*
 * Raises a character's rebirth count by two routes, a given amount or a purchase, which share
 * their last steps: recompute, store, show the player, then announce. Both edit a document fetched
 * with 取角色 and store it only in 保存并显示. The purchase tests the character's own numbers first;
 * taking the material is both its last check and its first payment.
 */
#include "character/rebirth.h"

#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "character/bonus_packet.h"
#include "character/computation.h"
#include "character/document.h"
#include "character/panel_packet.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/chat/chat_packet.h"

namespace {

// 道行 is counted in days; the rebirth refusal shows its price in years of this many.
constexpr std::int32_t k转生道行年天数 = 366;

// To every player, on the system channels 6, 30, 7 and 19 in that order.
void 转生公告(std::string_view 文本) {
  for (std::int32_t 频道 : {喊话频道::系统, 喊话频道::喇叭, 喊话频道::公告, 喊话频道::传闻}) 系统_喊话(频道, 文本);
}

// Recomputed and stored, so the stored derived values count the new rebirth; then the
// bonus and full panels.
void 保存并显示(net::ConnectionId 连接, 角色文档& 文档) {
  计算角色(文档, true);
  置角色(文档);
  发送缓冲 缓冲;
  快速_角色增益(缓冲, 文档, false);
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(连接, 缓冲);
}

}  // namespace

void 获得转生(net::ConnectionId 连接, std::int32_t 数量) {
  TRACE_ROUTINE("获得转生");
  角色文档 文档 = 取角色(客户表().取ID(连接));
  文档.set_int("转生", 封顶相加(文档.integer("转生"), 数量));
  保存并显示(连接, 文档);
  const std::string 道具 = core::取数据表("自定义增益道具")->text("//自定义转生道具.道具名字");
  转生公告("#Y【轮回转世】#n恭喜玩家#R" + 文档.text("名字") + "#n使用了#R" + 道具 + "#n完成了第#Y" +
           std::to_string(文档.integer("转生")) + "次转生#n真是可喜可贺，称霸九州指日可待#n！");
}

void 转生轮回(net::ConnectionId 连接) {
  TRACE_ROUTINE("转生轮回");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  const auto 配置 = core::取数据表("转生配置");
  const std::string 材料 = 配置->text("//转生配置.转生所需材料");
  const std::int32_t 材料数量 = 配置->integer("//转生配置.消耗材料数量");
  const std::int32_t 道行价 = 配置->integer("//转生配置.转生消耗道行");
  const std::int32_t 积分价 = 配置->integer("//转生配置.转生消耗积分");
  const std::int32_t 最大次数 = 配置->integer("//转生配置.转生最大次数");
  const std::int32_t 等级要求 = 配置->integer("//转生配置.转生任务等级开启要求");

  if (文档.integer("转生") >= 最大次数) {
    组合提示(连接, "#Y【提示】#n道友的转生次数已达" + std::to_string(最大次数) + "转#n，无法继续转生");
    return;
  }
  if (文档.integer("等级") < 等级要求) {
    组合提示(连接, "#Y【提示】#n等级不足#R" + std::to_string(等级要求) + "级，转生失败");
    return;
  }
  // Holding exactly the price is refused: at a price of 100, 100 fails and 101 passes, leaving 1.
  if (文档.integer("积分") <= 积分价) {
    组合提示(连接, "#Y【提示】#n你的积分不足" + std::to_string(积分价) + "#n，转生失败");
    return;
  }
  if (文档.integer("道行") <= 道行价) {
    // Whole years only: a price of 1000 days shows as 2.
    组合提示(连接, "#Y【提示】#n你的道行不足#Y" + std::to_string(道行价 / k转生道行年天数) + "年#n转生失败");
    return;
  }
  背包类 背包;
  背包.打开背包(角色ID);
  发送缓冲 移除;
  // On failure neither the removal packet is sent nor the bag saved, so the refusal costs nothing.
  if (!背包.名字删除物品(材料, 材料数量, true, 移除)) {
    组合提示(连接, "#Y【提示】#n" + 材料 + "不足#Y" + std::to_string(材料数量) + "个#n转生失败");
    return;
  }
  服务_Send_快速(连接, 移除);
  背包.保存();

  // Widened to 64 bits before subtracting, so even a negative configured price cannot overflow.
  文档.set_int("积分", std::int64_t{文档.integer("积分")} - 积分价);
  文档.set_int("道行", std::int64_t{文档.integer("道行")} - 道行价);
  文档.set_int("转生", 封顶相加(文档.integer("转生"), 1));
  // The new levels go in before 保存并显示, which recomputes from this document and stores it.
  文档.set_int("等级", 配置->integer("//转生配置.转生后等级"));
  文档.set_int("元婴等级", 配置->integer("//转生配置.转生后元婴等级"));
  保存并显示(连接, 文档);
  // Read after the increment, so a first rebirth is announced as number 1.
  转生公告("#Y【轮回转世】#n恭喜玩家#R" + 文档.text("名字") + "#n竟然完成了第#Y" + std::to_string(文档.integer("转生")) +
           "次转生#n真是可喜可贺，称霸九州指日可待#n！");
}
