/*
 * Exchanges the reform data of two pieces on local copies, sends the result as a preview, and
 * stores it only for a confirmation that passes the later checks. Preview and confirmation share
 * the path up to that packet, so both show values computed the same way. The character document
 * and the bag keep their old contents until the charges and the price have been taken from the
 * copies.
 */
#include "items/workshop/inheritance.h"

#include <string>
#include <string_view>
#include <vector>

#include "character/bag_store.h"
#include "character/document.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "items/workshop/reform.h"
#include "items/workshop/workshop.h"
#include "items/workshop_packets.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/confirm_box.h"
#include "social/chat/chat_packet.h"

namespace {

constexpr std::int64_t k游戏币价 = 500'000'000;
constexpr std::int64_t k积分价 = 500;
constexpr std::int32_t k默认次数 = 2;
constexpr std::int32_t k继承窗口代码 = 54;
constexpr std::string_view k提示框 =
    "【注意】每件装备有两次继承次数，如次数为0则无法作为继承或副装备的要求\r\n\r\n#n如需关闭本类型全部提示框，请前往设置--"
    "拒绝震动提醒--即可关闭游戏中所有本类型的提示框";

// The target's values are copied out before they are overwritten. Reform levels 3 and 12 on target
// and source come out as 12 and 3, and groups "10" and "27" move with them.
void 交换(物品文档& 目标, 物品文档& 源) {
  const std::int32_t 目标改造 = 目标.integer("//0.208");
  const 配置表 目标十 = 目标.object("10"), 目标廿七 = 目标.object("27");
  const 配置表 源十 = 源.object("10"), 源廿七 = 源.object("27");
  目标.set_int("//0.208", 源.integer("//0.208"));
  目标.set_object("10", 源十);
  目标.set_object("27", 源廿七);
  源.set_int("//0.208", 目标改造);
  源.set_object("10", 目标十);
  源.set_object("27", 目标廿七);
}

void 发送预览(net::ConnectionId 连接, std::int32_t 目标格, std::string_view 源文本, const 物品文档& 目标,
          const 物品文档& 源) {
  // The two item records are built in their own buffer, target first, because they go in as raw
  // bytes behind the header fields and prices.
  发送缓冲 记录;
  快速_道具包A(记录, 目标);
  快速_道具包A(记录, 源);
  封包写入类 写入;
  写入.写十六进制("A1 17");
  写入.写短整数(目标格, true);
  写入.写文本(源文本);
  写入.写字节(1);
  写入.写整数(static_cast<std::int32_t>(k游戏币价), true);
  写入.写整数(static_cast<std::int32_t>(k积分价), true);
  写入.写字节集(记录.取内容());
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

// The confirmation's own checks: two distinct bag slots of equipment of one position.
bool 可继承(std::int32_t 目标格, std::int32_t 源格, const 物品文档& 目标, const 物品文档& 源) {
  // The slots must differ: with one slot both copies would be the same item, and the second write
  // would replace the first.
  return 目标格 != 源格 && 是背包格(目标格) && 是背包格(源格) && 是装备(目标) && 是装备(源) &&
         目标.integer("//0.202") == 源.integer("//0.202");
}

}  // namespace

void 装备继承(net::ConnectionId 连接, std::int32_t 目标格, 封包读取类& 读取, bool 确认) {
  TRACE_ROUTINE("装备继承");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  const std::string 文本 = 读取.读文本();
  std::string 源文本 = 文本;
  std::string 模式;
  if (确认) {
    // "45|0" gives source slot 45 and mode "0"; "45" alone has one part and is refused.
    const std::vector<std::string_view> 段 = core::split(文本, '|');
    if (段.size() < 2) {
      文本提示(连接, "继承失败，请联系GM处理该#RBUG");
      return;
    }
    源文本 = std::string(段[0]);
    模式 = std::string(段[1]);
  } else if (文档.integer("公告提示") == 0) {
    确定提示(连接, k提示框, "装备继承", 300);
  }
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  const std::int32_t 源格 = core::text_to_int32(源文本);
  物品文档 源 = 背包.取物品(源格);
  物品文档 目标 = 背包.取物品(目标格);
  for (物品文档* 物品 : {&目标, &源}) {
    // A piece without field 80 starts with 2 on the copy, so its first stored inheritance writes
    // 1. A preview writes nothing back.
    if (!物品->has("//0.80")) 物品->set_int("//0.80", k默认次数);
  }
  // Kept for the announcement at the end, since the exchange replaces this level on the source.
  const std::int32_t 源原改造 = 源.integer("//0.208");
  交换(目标, 源);
  // Must follow the exchange, so that each piece is recomputed from the reform level it has just
  // received.
  取改造属性(目标);
  取改造属性(源);
  发送预览(连接, 目标格, 源文本, 目标, 源);
  // A preview leaves the mode empty and ends here, as does a confirmation with any mode other than
  // these two.
  if (模式 != "0" && 模式 != "1") return;
  if (!可继承(目标格, 源格, 目标, 源)) return;
  if (文档.integer64("积分") < k积分价 || 文档.integer64("游戏币") < k游戏币价) {
    文本提示(连接, 模式 == "0" ? "你的积分或游戏币不足以消耗当前继承装备消耗的额度"
                           : "你的元宝或游戏币不足以消耗当前继承装备消耗的额度");
    return;
  }
  // Both pieces need a charge, and the target is tested first, so it is the one named when both
  // have run out.
  for (const 物品文档* 物品 : {&目标, &源}) {
    if (物品->integer("//0.80") < 1) {
      文本提示(连接, "#R" + 物品->text("//0.1") + "#n装备#R继承次数#n已经上限，无法继承");
      return;
    }
  }

  目标.set_int("//0.80", 目标.integer("//0.80") - 1);
  源.set_int("//0.80", 源.integer("//0.80") - 1);
  文档.set_int("积分", 文档.integer64("积分") - k积分价);
  const std::int64_t 游戏币 = 文档.integer64("游戏币") - k游戏币价;
  文档.set_int("游戏币", 游戏币);
  置角色(文档);
  背包.置物品(目标格, 目标);
  背包.置物品(源格, 源);
  发送缓冲 批;
  快速_道具包_单(批, 目标格, 目标);
  快速_道具包_单(批, 源格, 源);
  取刷新打造(批, std::to_string(目标.integer("//0.306")), k继承窗口代码);
  // The mode selects which 元宝 balance is sent to the panel; the price taken above is the same for
  // both.
  if (模式 == "0") {
    更新角色面板包_整数型(批, 角色ID, "007703", 文档.integer("银元宝"));
  } else {
    更新角色面板包_整数型(批, 角色ID, "007803", 文档.integer("金元宝"));
  }
  更新角色面板包_整数型(批, 角色ID, "001B03", static_cast<std::int32_t>(游戏币));
  服务_Send_快速(连接, 批);
  背包.保存();
  const std::string 源名 = 源.text("//0.1"), 目标名 = 目标.text("//0.1");
  const std::string 源级 = std::to_string(源.integer("//0.205")), 目标级 = std::to_string(目标.integer("//0.205"));
  文本提示(连接, "成功将#Y" + 源名 + "#R(" + 源级 + ")#n级#R继承#n到#Y" + 目标名 + "#R(" + 目标级 + ")#n级");
  系统_喊话(喊话频道::系统, "#51听闻#R" + 文档.text("名字") + "#n将#Y" + 源名 + "#R(" + 源级 + ")#n级#R改" +
                               std::to_string(源原改造) + "#n成功的继承到#Y" + 目标名 + "#R(" + 目标级 + ")#n级#n装备上");
}
