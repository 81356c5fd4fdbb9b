#include "pets/advancement/exchanges.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_manager.h"
#include "character/bag_store.h"
#include "character/document.h"
#include "character/pet_store.h"
#include "core/config.h"
#include "core/live_table.h"
#include "core/trace.h"
#include "items/store_list.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "pets/pet_removal.h"
#include "pets/record.h"
#include "social/chat/chat_packet.h"

namespace {

constexpr std::int32_t k兑换令数 = 100;
constexpr std::string_view k携带已满 = "#n宠物携带上限";

// The token each kind of D004 hands in; kind n is entry n − 1.
constexpr std::array<std::string_view, 2> k召唤令{"召唤令·十二生肖", "召唤令·上古神兽"};

constexpr std::array<std::string_view, 12> k十二生肖{"伶俐鼠", "笨笨牛", "威威虎", "跳跳兔", "酷酷龙", "花花蛇",
                                                  "溜溜马", "咩咩羊", "帅帅猴", "蛋蛋鸡", "乖乖狗", "招财猪"};

// Read where it is used: an operator's edit of the prices counts from the next request.
core::LiveTable& 变异配置() {
  static core::LiveTable 表("/data/商店/变异配置.json");
  return 表;
}

// The pets of the exchange: per zodiac pet, the first one created as it (原名) in
// document order, whatever its duty (宠物离开 clears it) and wherever it is kept. Never by
// 名字, which its owner renames for free: a renamed pet of any kind would stand in for a
// zodiac pet. Empty unless all twelve are there.
std::vector<宠物记录> 取十二生肖(const 宠物仓库类& 仓库) {
  std::array<宠物记录, k十二生肖.size()> 选中;
  std::vector<std::int32_t> 全部ID;
  仓库.取所有ID(全部ID);
  for (std::int32_t 宠物ID : 全部ID) {
    宠物记录 宠物 = 仓库.取宠物(宠物ID);
    const auto 生肖 = std::ranges::find(k十二生肖, 宠物.text("原名"));
    if (生肖 == k十二生肖.end()) continue;
    宠物记录& 位 = 选中[static_cast<std::size_t>(生肖 - k十二生肖.begin())];
    if (!位.has("ID")) 位 = std::move(宠物);
  }
  if (std::ranges::any_of(选中, [](const 宠物记录& 宠物) { return !宠物.has("ID"); })) return {};
  return {选中.begin(), 选中.end()};
}

}  // namespace

void 商店_兑换宠物(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("商店_兑换宠物");
  const std::int32_t 种类 = 读取.读字节();
  const std::string 名字 = 读取.读文本_短长度();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 种类 < 1 || 种类 > static_cast<std::int32_t>(k召唤令.size())) return;
  // Kind and name are members as they stand, never a path: a "." in a name reaches
  // nothing.
  const auto 表 = 变异配置().get();
  if (表->object(std::to_string(种类)).object(名字).integer64("价格") != k兑换令数) return;

  const std::string_view 令牌 = k召唤令[static_cast<std::size_t>(种类 - 1)];
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  发送缓冲 缓冲;
  if (!背包.名字删除物品(令牌, k兑换令数, true, 缓冲)) {
    文本提示(连接, "#Y" + std::string(令牌) + "#n不足!");
    return;
  }
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return;
  if (仓库.取空位() == 0) {
    文本提示(连接, k携带已满);
    return;
  }
  // The tokens go only for a pet that came.
  if (获得宠物(连接, 名字) == 0 || !背包.保存()) return;
  const std::string 兑换 = "#n使用了#R100#n块#Y" + std::string(令牌) + "#n兑换了一只#R" + 名字;
  取组合提示(缓冲, "你使用了#R100#n块#Y" + std::string(令牌) + "#n兑换了一只#R" + 名字);
  服务_Send_快速(连接, 缓冲);
  系统_喊话(喊话频道::公告, "#R" + 取角色(角色ID).text("名字") + 兑换);
}

void 宠物_生肖兑换神兽包(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_生肖兑换神兽包");
  const std::string 文本 = 读取.读文本_短长度();
  封包写入类 写入;
  写入.写十六进制("50 AD");
  写入.写文本(文本);
  服务_Send(连接, 写入.取封包());
}

void 宠物_生肖兑换神兽(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_生肖兑换神兽");
  const std::string 神兽 = 读取.读文本_短长度();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return;
  // In a fight none of the twelve goes: the battle's copies of them would fight on.
  const std::vector<宠物记录> 生肖 = 战斗中(连接) ? std::vector<宠物记录>{} : 取十二生肖(仓库);
  if (生肖.empty()) {
    文本提示(连接, "宠物兑换失败");
    return;
  }
  // The twelve leave only for a beast that can come: one the pet table makes, into a
  // carried position that is free now or that a carried zodiac pet leaves.
  const bool 有空位 = 仓库.取空位() != 0 || std::ranges::any_of(生肖, [](const 宠物记录& 宠物) {
                        return pets::是携带位置(宠物.integer("位置"));
                      });
  if (!core::取数据表("宠物配置")->is_object(神兽)) return;
  if (!有空位) {
    文本提示(连接, k携带已满);
    return;
  }

  发送缓冲 缓冲;
  bool 全部离开 = true;
  for (const 宠物记录& 宠物 : 生肖) {
    if (!宠物离开(连接, 角色ID, 仓库, 宠物.integer("ID"), 缓冲)) {
      全部离开 = false;
      break;
    }
    if (宠物.integer("位置") >= pets::k仓库位置首) 快速_宠物仓库_置空(缓冲, 宠物.integer("位置"));
  }
  服务_Send_快速(连接, 缓冲);
  // A document the cache refused keeps the rest: no beast for less than all twelve.
  if (全部离开) 获得宠物(连接, 神兽);
}
