#include "pets/mounts/intimacy_feeding.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/growth.h"
#include "character/pet_store.h"
#include "core/number_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/computation.h"
#include "pets/mounts/mounts.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"
#include "pets/panels/skill_lists.h"
#include "pets/pet_removal.h"
#include "pets/record.h"
#include "quests/sect_quest.h"

namespace {

constexpr std::string_view k神兽丹 = "超级神兽丹";
constexpr std::string_view k经验丹 = "宠物经验丹";
constexpr std::int64_t k神兽丹价格 = 108;
constexpr std::int64_t k每丹亲密 = 2'000;
constexpr std::int64_t k每丹经验 = 100'000;
constexpr std::int32_t k每丹限制天数 = 10;
// A limit never runs more than 60 days ahead; a count of pills past this many years adds
// nothing more, and keeps the day count far from wrapping the timestamp.
constexpr std::int64_t k限制天数上限 = 3'650;
constexpr std::int32_t k未飞升等级上限 = 115;
constexpr std::int32_t k飞升等级上限 = 135;
// A pet never stands more than this many levels above its owner.
constexpr std::int32_t k宠物领先 = 15;

// The pills' intimacy on the pet, with its panels and the tip that tells the total.
void 加亲密(发送缓冲& 缓冲, 宠物记录& 宠物, std::int64_t 数量) {
  宠物.set_int("亲密", 封顶相加(宠物.integer64("亲密"), static_cast<double>(数量 * k每丹亲密)));
  快速_宠物面板(缓冲, 宠物);
  快速_宠物增益(缓冲, 宠物);
  取组合提示(缓冲, "您的#R" + 宠物.text("名字") + "#n使用了#R" + std::to_string(数量) + "#n个#R超级神兽丹#n,当前亲密#R" +
                      std::to_string(宠物.integer("亲密")));
}

}  // namespace

void 宠物_一键亲密(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_一键亲密");
  const std::int32_t 位置 = 读取.读字节();
  // Counted in 64 bits: the client's count times 108 or 2,000 must not wrap into a small
  // price.
  const std::int64_t 数量 = 读取.读整数();
  const bool 金 = 读取.读字节() == 0;
  if (数量 < 1) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  宠物仓库类 仓库;
  宠物记录 宠物 = pets::携带宠物(仓库, 角色ID, 位置);
  if (宠物.text("名字").empty()) return;
  const std::int64_t 价格 = 数量 * k神兽丹价格;
  角色文档 文档 = 取角色(角色ID);
  const std::string_view 货币 = 金 ? "金元宝" : "银元宝";
  const std::int64_t 余额 = 文档.integer64(货币);
  if (余额 < 价格) return;
  const auto 新余额 = static_cast<std::int32_t>(余额 - 价格);
  文档.set_int(货币, 新余额);

  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, 金 ? "007803" : "007703", 新余额);
  取组合提示(缓冲, "你花费了#R" + std::to_string(价格) + (金 ? "#n金元宝购买了#R" : "#n银元宝购买了#R") +
                      std::to_string(数量) + "#n个超级神兽丹");
  加亲密(缓冲, 宠物, 数量);
  // The pet first: a pet the cache refuses costs nothing.
  仓库.置宠物(宠物);
  if (!仓库.保存() || !置角色(文档)) return;
  服务_Send_快速(连接, 缓冲);
}

void 宠物_喂养亲密(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_喂养亲密");
  const std::int32_t 位置 = 读取.读字节();
  const std::int32_t 数量 = 读取.读短整数();
  const bool 延限 = 读取.读字节() == 1;
  if (数量 < 1) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  宠物仓库类 仓库;
  宠物记录 宠物 = pets::携带宠物(仓库, 角色ID, 位置);
  if (宠物.text("名字").empty()) return;
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  发送缓冲 缓冲;
  if (!背包.名字删除物品(k神兽丹, 数量, true, 缓冲)) return;
  if (延限) {
    const auto 天数 = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{数量} * k每丹限制天数, k限制天数上限));
    宠物.set_int("限制", 外部_增加限制时间(宠物.integer("限制"), 天数));
  }
  加亲密(缓冲, 宠物, 数量);
  仓库.置宠物(宠物);
  if (!仓库.保存() || !背包.保存()) return;
  服务_Send_快速(连接, 缓冲);
}

void 宠物_喂养经验(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_喂养经验");
  const std::int32_t 位置 = 读取.读字节();
  const std::int32_t 数量 = 读取.读短整数();
  if (数量 < 1) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  发送缓冲 缓冲;
  if (!背包.名字删除物品(k经验丹, 数量, true, 缓冲)) return;
  宠物仓库类 仓库;
  宠物记录 宠物 = pets::携带宠物(仓库, 角色ID, 位置);
  const std::string 原名 = 宠物.text("原名");
  if (原名.empty()) {
    文本提示(连接, "取出宠物信息失败!!");
    return;
  }

  std::int64_t 经验 = 封顶相加(宠物.integer64("经验"), static_cast<double>(数量 * k每丹经验));
  std::int32_t 等级 = 宠物.integer("等级");
  const std::int32_t 上限 = 宠物.integer("飞升") == 1 ? k飞升等级上限 : k未飞升等级上限;
  const std::int32_t 最高 = std::min(上限, 取角色(角色ID).integer("等级") + k宠物领先);
  bool 升过级 = false;
  // Before its ascension a pet needs half the table value, which may end in .5.
  auto 门槛 = [&] { return static_cast<double>(取满经验(等级)) / 2; };
  while (等级 < 上限 && static_cast<double>(经验) > 门槛()) {
    if (等级 >= 最高) {
      // The step is not taken: the experience waits for the owner to catch up.
      取文本提示(缓冲, "宠物等级与角色等级相差过大");
      break;
    }
    经验 = static_cast<std::int64_t>(static_cast<double>(经验) - 门槛());
    ++等级;
    升过级 = true;
  }
  if (升过级) {
    宠物.set_int("等级", 等级);
    计算宠物(宠物, true);
    刷新宠物技能(缓冲, 宠物);
    刷新宠物天机技能(缓冲, 宠物);
    取组合提示(缓冲, "您的#Y" + 原名 + "#n升到了#R" + std::to_string(等级) + "#n级");
  }
  宠物.set_int("经验", 经验);
  快速_宠物面板(缓冲, 宠物);
  快速_宠物增益(缓冲, 宠物);
  仓库.置宠物(宠物);
  if (!仓库.保存() || !背包.保存()) return;
  服务_Send_快速(连接, 缓冲);
  计算坐骑附加属性(连接);
}

void 宠物_丢弃宠物(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_丢弃宠物");
  const std::int32_t 宠物ID = 读取.读整数();
  发送缓冲 缓冲;
  if (!放走宠物(连接, 客户表().取ID(连接), 宠物ID, 缓冲)) return;
  取文本提示(缓冲, "成功丢弃宠物");
  服务_Send_快速(连接, 缓冲);
  遍历背包所需(连接, "", true);
}
