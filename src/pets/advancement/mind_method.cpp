#include "pets/advancement/mind_method.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/pet_store.h"
#include "core/config.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/computation.h"
#include "pets/panels/bonus.h"
#include "pets/panels/detail_record.h"
#include "pets/panels/panel.h"
#include "pets/record.h"
#include "quests/confirm_box.h"
#include "social/chat/chat_packet.h"

namespace {

constexpr std::string_view k心法确认键 = "修炼心法";
constexpr std::int32_t k心法确认秒数 = 60;
constexpr std::string_view k心法秘籍 = "宠物心法秘籍";
// 心法层数 counts the steps taken; the 31st (from 30) is the last.
constexpr std::int32_t k心法最高层 = 30;
constexpr std::int32_t k满点化 = 400'000;
constexpr std::int32_t k满羽化 = 300'000;

// The five growths a step raises, in the order the box lists them.
constexpr std::array<std::string_view, 5> k心法成长{"气血成长", "法力成长", "速度成长", "物攻成长", "法攻成长"};

struct 心法消耗 {
  std::int64_t 积分 = 0;
  std::int64_t 秘籍 = 0;
};

// The cost of the step from layer count K: the 初始消耗 entries for 0, "<K>层消耗" for 1
// to 30, nothing beyond.
心法消耗 取心法消耗(const 配置表& 表, std::int32_t K) {
  if (K < 0 || K > k心法最高层) return {};
  const std::string 项 = K == 0 ? "初始消耗" : std::to_string(K) + "层消耗";
  return {表.integer64("//宠物心法消耗积分." + 项), 表.integer64("//宠物心法消耗道具数量." + 项)};
}

std::int64_t 心法增量(const 配置表& 表, std::string_view 成长) {
  return 表.integer64("//宠物心法提示每次增加的资质." + std::string(成长));
}

std::string 心法问题(const 宠物记录& 宠物, const 配置表& 表, const 心法消耗& 消耗) {
  std::string 问题 = "\r\n当前宠物#Y" + 宠物.text("原名") + "#n进阶将消耗：#Y" + std::to_string(消耗.积分) +
                   "#n积分#Y#n和#Y" + std::to_string(消耗.秘籍) +
                   "#n本宠物心法秘籍#n\r\n\r\n宠物进阶最高为进阶30★宠物每增加1星可获得各项成长的资质加成\r\n\r\n\r\n"
                   "进阶成功可获得加成：";
  for (std::string_view 成长 : k心法成长) {
    问题 += "\r\n" + std::string(成长) + "：" + std::to_string(宠物.integer64(成长)) + "#Y+" +
          std::to_string(心法增量(表, 成长)) + "#n";
  }
  return 问题 + "\r\n\r\n";
}

// The first test the pet or the character fails, as the tip the player gets; empty when
// the step may go ahead (the books are tested apart, last).
std::string_view 心法拒绝(const 宠物记录& 宠物, std::int32_t K, std::int64_t 积分, const 心法消耗& 消耗) {
  if (宠物.integer("当前点化") != k满点化) return "请将宠物点化后在来进阶心法！";
  if (宠物.integer("最大羽化") != k满羽化) return "请将宠物羽化后在来进阶心法！";
  if (宠物.integer("飞升") != 1) return "请将宠物飞升后在来进阶心法！";
  if (K > k心法最高层) return "#Y您的宠物已经进阶满值，无法继续进阶！";
  // More points than the cost, not just as many.
  if (积分 <= 消耗.积分) return "#Y【提示】#n你的积分不足以进阶宠物！";
  return {};
}

}  // namespace

void 修炼心法(net::ConnectionId 连接) {
  TRACE_ROUTINE("修炼心法");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  宠物仓库类 仓库;
  const 宠物记录 宠物 = pets::出战宠物(仓库, 角色ID);
  if (宠物.text("原名").empty()) {
    组合提示(连接, "请将宠物参战在来进阶");
    return;
  }
  const auto 表 = core::取数据表("宠物心法");
  const 心法消耗 消耗 = 取心法消耗(*表, 宠物.integer("心法层数"));
  确定提问(连接, 心法问题(宠物, *表, 消耗), "", k心法确认秒数, 确定记录{角色ID, 0, static_cast<std::int32_t>(连接), std::string(k心法确认键)});
}

void 宠物进阶(net::ConnectionId 连接) {
  TRACE_ROUTINE("宠物进阶");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  // Read afresh: the pet, the points and the table may all have changed while the box
  // was up.
  宠物仓库类 仓库;
  宠物记录 宠物 = pets::出战宠物(仓库, 角色ID);
  const std::int32_t K = 宠物.integer("心法层数");
  const auto 表 = core::取数据表("宠物心法");
  const 心法消耗 消耗 = 取心法消耗(*表, K);
  角色文档 文档 = 取角色(角色ID);
  const std::int64_t 积分 = 文档.integer64("积分");
  if (const std::string_view 拒绝 = 心法拒绝(宠物, K, 积分, 消耗); !拒绝.empty()) {
    组合提示(连接, 拒绝);
    return;
  }
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  发送缓冲 缓冲;
  if (!背包.名字删除物品(k心法秘籍, static_cast<std::int32_t>(消耗.秘籍), true, 缓冲)) {
    组合提示(连接, "#Y宠物心法秘籍#n不足!");
    return;
  }

  const std::string 原名 = 宠物.text("原名");
  宠物.set_int("心法层数", K + 1);
  宠物.set_text("名字", 原名 + "★进阶" + std::to_string(K) + "★");
  for (std::string_view 成长 : k心法成长) 宠物.set_int(成长, 宠物.integer64(成长) + 心法增量(*表, 成长));
  计算宠物(宠物, true);
  快速_宠物面板(缓冲, 宠物);
  快速_宠物增益(缓冲, 宠物);
  快速_查看宠物(缓冲, 宠物, false);
  快速_宠物面板(缓冲, 宠物);

  // Stored only once every test passed; the pet first, so a refused write costs nothing.
  仓库.置宠物(宠物);
  if (!仓库.保存() || !背包.保存()) return;
  文档.set_int("积分", 积分 - 消耗.积分);
  置角色(文档);
  服务_Send_快速(连接, 缓冲);

  const std::string 层 = std::to_string(K);
  组合提示(连接, "恭喜#Y" + 原名 + "#n心法提升到了#R" + 层 + "#n层");
  const std::string 喊话 =
      "【宠物心法】恭喜玩家#Y" + 文档.text("名字") + "#n将宠物#Y" + 原名 + "#n心法提升到了#R" + 层 + "#n层";
  for (std::int32_t 频道 : {喊话频道::公告, 喊话频道::喇叭, 喊话频道::传闻}) 系统_喊话(频道, 喊话);
}

void 宠物兑换(net::ConnectionId 连接) {
  TRACE_ROUTINE("宠物兑换");
  // No command word: the client takes the frame as it stands.
  封包写入类 写入;
  写入.写文本_短长度("墨川测试", true, true);
  写入.写整数(1, true);
  服务_Send(连接, 写入.取封包());
}
