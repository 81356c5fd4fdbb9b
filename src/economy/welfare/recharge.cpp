#include "economy/welfare/recharge.h"

#include <string>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/pet_store.h"
#include "core/config.h"
#include "net/tips.h"
#include "world/dialog_packets.h"
#include "items/item_grant.h"
#include "items/item_use_effects.h"
#include "net/enter_game_packets.h"
#include "pets/grant.h"
#include "pets/guardians/recruitment.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "economy/welfare/welfare_mail.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "quests/confirm_box.h"
#include "session/client_table.h"

namespace economy {
namespace {

// The window stays open this long on the client, in seconds.
constexpr std::int32_t k窗口秒数 = 900'000;
constexpr std::int32_t k累充目标 = 100;
constexpr const char* k累充奖励 = "#I装备|自选魂器#I#I装备|自选法宝#I#I武学|随机十二生肖#I";

// The first-recharge gift asks a recharge of at least this much.
constexpr std::int32_t k首充门槛 = 30;
constexpr const char* k首充宠物 = "九尾狐";
constexpr 待放道具 k首充道具[] = {
    {"宠物强化丹", 10, 0}, {"超级仙风散", 10, 0}, {"血池", 5, 0}, {"灵池", 5, 0}, {"驯兽诀", 5, 0},
};

// Whether every piece of the gift would be given now: a place for the pet, room in the bag
// for every item. Silent: a refused gift shows the welfare panel alone.
bool 容得下首充(std::int32_t 角色ID) {
  宠物仓库类 仓库;
  if (!有宠物配置(k首充宠物) || !仓库.打开宠物(角色ID) || 仓库.取空位() == 0) return false;
  背包类 袋;
  return 袋.打开背包(角色ID) && 背包容得下(袋, k首充道具);
}

void 发福利包(net::ConnectionId 连接) {
  发送缓冲 缓冲;
  取福利包(缓冲, 连接, 0);
  服务_Send_快速(连接, 缓冲);
}

constexpr std::int32_t k累计档数 = 20;
}  // namespace

void 累计充值邮件(net::ConnectionId 连接) {
  TRACE_ROUTINE("累计充值邮件");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 档 = 文档.integer("套餐") + 1;
  const core::TableSnapshot 表 = core::取数据表("累计充值奖励");
  bool 已发 = false;
  if (表 && 档 >= 1 && 档 <= k累计档数) {
    const std::string 路径 = "//充值档" + std::to_string(档);
    const std::int64_t 金额 = 表->integer64(路径 + ".金额要求");
    // Strictly above the tier's amount: equal is not enough.
    if (文档.integer64("累计") > 金额 &&
        寄福利邮件(连接, 角色ID, 表->text(路径 + ".奖励"), std::to_string(金额) + "元累计奖励", "累计充值奖励")) {
      文档.set_int("套餐", 档);
      置角色(文档);
      已发 = true;
    }
  }
  组合npc对话框(连接, k充值管家NPC, k充值管家, k充值管家头像,
                已发 ? "#R累计充值奖励#n，以发放到你的#R邮箱#n，请#R注意查收#n。[离开]"
                     : "未查询到你有#R累计奖励#n，充值后再来领取吧。[离开]");
}

void 查看累计奖励(net::ConnectionId 连接) {
  TRACE_ROUTINE("查看累计奖励");
  const core::TableSnapshot 表 = core::取数据表("累计充值奖励");
  寄说明邮件(连接, "累计充值奖励一览", 表 ? 表->text("//提示邮件.累计说明") : std::string(),
            "累计充值奖励一览已发送到您邮箱，请注意查看！");
}

void 首充30类(net::ConnectionId 连接, 封包读取类& /*读取*/) {
  TRACE_ROUTINE("首充30类");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  // Only a character that recharged, once, and only when the whole gift goes in: the
  // flag is set right before the grants, in the same task.
  if (文档.integer("首冲是否领取") == 1 || 文档.integer("累计") < k首充门槛 || !容得下首充(角色ID)) {
    return 发福利包(连接);
  }
  文档.set_int("首冲是否领取", 1);
  置角色(文档);
  发福利包(连接);
  获得宠物(连接, k首充宠物);
  for (const 待放道具& 道具 : k首充道具) 获得道具(连接, 道具.名字, 道具.数量, 道具.绑定);
  获得云霄长老(连接);
  获得玉柱长老(连接);
  获得斗阙长老(连接);
  获得金光长老(连接);
}

void 回归累充(net::ConnectionId 连接, 封包读取类& /*读取*/) { 累充窗口(连接); }

void 累充窗口(net::ConnectionId 连接) {
  TRACE_ROUTINE("回归累充");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const std::int32_t 现在 = 取时间戳();
  封包写入类 写入;
  写入.写十六进制("5E 14");
  写入.写整数(现在, true);
  写入.写整数(现在 + k窗口秒数, true);
  写入.写整数(现在 + k窗口秒数, true);
  写入.写字节(1);
  // The client's field is 16 bits wide: the low 16 bits of the amount.
  写入.写短整数(static_cast<std::int32_t>(static_cast<std::uint16_t>(取角色(角色ID).integer("累计"))), true);
  写入.写短整数(k累充目标, true);
  写入.写文本(k累充奖励);
  服务_Send(连接, 写入.取封包());
}

void 充值界面自动弹出(net::ConnectionId 连接, 封包读取类& /*读取*/) {
  TRACE_ROUTINE("充值界面自动弹出");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 取角色(角色ID).integer("公告提示") != 0) return;
  确定提示(连接, std::string("#33#R温馨提示：#n充值后请前往#B天墉城#R") + k充值管家 + "#n领取", "abcdefg", 30);
}

}  // namespace economy
