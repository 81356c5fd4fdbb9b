#include "pets/advancement/item_pets.h"

#include <array>
#include <cstdint>
#include <string>

#include "character/bag_store.h"
#include "character/document.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/item_use_effects.h"
#include "items/souls/soul_draw.h"
#include "items/workshop_packets.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "pets/login_resend.h"
#include "session/client_table.h"

namespace {

constexpr std::int32_t k领取窗口 = 0x4E25;
constexpr std::int32_t k召唤成功窗口 = 0xC351;
constexpr std::string_view k残卷 = "灵海残卷";
constexpr std::int32_t k召唤残卷 = 7;

// The three tiers, rarest first, and the chance each is tried with.
constexpr std::array<std::array<std::string_view, 4>, 3> k鬼宠 = {{
    {"阎摩", "谛听", "孟姑", "冥炎之灵"},
    {"范无救", "牛头狱卒", "谢必安", "马面罗刹"},
    {"炼狱魔", "阴阳师", "魅灵", "狱獒"},
}};
constexpr float k一等几率 = 1.0F;
constexpr float k二等几率 = 10.0F;

std::string_view 抽鬼宠() {
  const std::size_t 等 = 取几率(k一等几率) ? 0 : 取几率(k二等几率) ? 1 : 2;
  return k鬼宠[等][static_cast<std::size_t>(外部_取随机数(1, 4) - 1)];
}

// B2 D2: the ghost pet the client shows as summoned (0 for none).
void 设置显示的鬼宠(net::ConnectionId 连接, std::int32_t 宠物ID) {
  封包写入类 写入;
  写入.写十六进制("B2 D2");
  写入.写整数(宠物ID, true);
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

// B2 D4 01 closes every summon request, refused or not.
void 召唤鬼宠结果(net::ConnectionId 连接) {
  封包写入类 写入;
  写入.写十六进制("B2 D4 01");
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 召唤成功界面(net::ConnectionId 连接, std::string_view 宠物名) {
  发送缓冲 缓冲;
  取刷新打造(缓冲, std::string(宠物名) + ":1333", k召唤成功窗口);
  服务_Send_快速(连接, 缓冲);
}

}  // namespace

void 宠物领取界面(net::ConnectionId 连接, std::string_view 宠物名, std::string_view 标签) {
  TRACE_ROUTINE("宠物领取界面");
  发送缓冲 缓冲;
  取刷新打造(缓冲, "#I宠物|" + std::string(宠物名) + "(" + std::string(标签) + ")$1#I", k领取窗口);
  服务_Send_快速(连接, 缓冲);
}

void 鬼宠召唤(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("鬼宠召唤");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (角色ID == 0 || !背包.打开背包(角色ID)) return;
  发送缓冲 槽缓冲;
  if (!背包.名字删除物品(k残卷, k召唤残卷, false, 槽缓冲) && !背包.名字删除物品(k残卷, k召唤残卷, true, 槽缓冲)) {
    文本提示(连接, "背包灵海残卷不足，无法召唤鬼宠！！！！");
    召唤鬼宠结果(连接);
    return;
  }
  // The pieces are taken in the bag copy only: a pet that cannot be made costs none.
  const std::string 名字(抽鬼宠());
  if (!有宠物配置(名字) || !有宠物空位(连接)) {
    召唤鬼宠结果(连接);
    return;
  }
  if (!背包.保存()) return;
  服务_Send_快速(连接, 槽缓冲);
  const std::int32_t 宠物ID = 获得宠物(连接, 名字);
  设置显示的鬼宠(连接, 宠物ID);
  召唤鬼宠结果(连接);
  召唤成功界面(连接, 名字);
  宠物_初始化宠物(连接, 取角色(角色ID));
}

bool 单个引魂(net::ConnectionId 连接, 背包类& 背包, 发送缓冲& 回复) {
  TRACE_ROUTINE("单个引魂");
  const std::int32_t 格 = 放置魂窍(背包, 外部_取随机数(1, 2), 0, 回复);
  if (格 == 0) {
    文本提示(连接, "背包不足!");
    return false;
  }
  追加魂窍界面(回复, 背包);
  封包写入类 写入;
  写入.写十六进制("53 04");
  写入.写文本("phy_power");
  写入.写短整数(格, true);
  写入.追加封包到(回复);
  return true;
}
