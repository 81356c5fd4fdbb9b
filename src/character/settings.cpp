/*
 * Answers the player's setting requests and the request for a recharge link. Handlers that store
 * something look up the character by connection, edit its document and hand it back through 置角色;
 * the coin display is only echoed. Replies go out either as a single packet or gathered in one
 * 发送缓冲, so the panel fields, tips and look of one change leave together. The three named switches
 * share one table for storing and for sending back.
 */
#include "character/settings.h"

#include <array>
#include <cstdint>
#include <string>

#include "character/appearance.h"
#include "character/document.h"
#include "character/grants.h"
#include "character/panel_packet.h"
#include "character/pet_store.h"
#include "core/config.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/confirm_box.h"
#include "world/appearance_packets.h"

namespace {

// 名字 is the name used in the packet, 键 the field of the character document that holds the value.
struct 设置项 {
  std::string_view 名字;
  std::string_view 键;
};
// Both 系统设置 functions search this table, so a new row is stored and sent back alike; the array
// size must grow with it.
constexpr std::array<设置项, 3> k设置项{{{"refuse_fight", "切磋"}, {"award_supply_pet", "共通"}, {"refuse_shock", "公告提示"}}};

const 设置项* 找设置(std::string_view 名字) {
  for (const 设置项& 项 : k设置项) {
    if (项.名字 == 名字) return &项;
  }
  return nullptr;
}

void 发送设置(net::ConnectionId 连接, std::string_view 名字, std::int32_t 值) {
  封包写入类 写入;
  写入.写短整数(0xF095, true);
  写入.写短整数(1, true);
  写入.写文本(名字);
  写入.写短整数(值, true);
  服务_Send(连接, 写入.取封包());
}

constexpr std::int32_t k锁定价格 = 5'000'000;
constexpr std::int32_t k代理数 = 20;
constexpr std::int32_t k充值提示秒数 = 30;

// The link of an agent code "A1" to "A20", exactly as written; empty for any other code.
std::string 代理链接(std::string_view 代理) {
  if (!代理.starts_with('A')) return {};
  const std::string_view 数字 = 代理.substr(1);
  for (std::int32_t n = 1; n <= k代理数; ++n) {
    if (数字 == std::to_string(n)) {
      return core::取数据表("充值连接")->text("//充值连接.代理A" + std::to_string(n) + "充值连接");
    }
  }
  return {};
}

}  // namespace

void 系统设置(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("系统设置");
  const std::string 名字 = 读取.读文本();
  const std::int32_t 值 = 读取.读短整数();
  发送设置(连接, 名字, 值);
  const 设置项* 项 = 找设置(名字);
  // An unknown name has been echoed by now but stops here, so the packet can't choose which field
  // of the character is written.
  if (项 == nullptr) return;
  角色文档 文档 = 取角色(客户表().取ID(连接));
  文档.set_int(项->键, 值);
  置角色(文档);
}

void 系统设置(net::ConnectionId 连接, std::string_view 名字) {
  TRACE_ROUTINE("系统设置");
  const 设置项* 项 = 找设置(名字);
  if (项 == nullptr) return;
  发送设置(连接, 名字, 看角色(客户表().取ID(连接))->integer(项->键));
}

void 设置_金币切换(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("设置_金币切换");
  const std::int32_t 值 = core::text_to_int32(读取.读文本());
  发送缓冲 缓冲;
  // Only the low byte is kept: 257 goes back as 1.
  更新角色面板包_整数型(缓冲, 客户表().取ID(连接), "013601", 值 & 0xFF);
  服务_Send_快速(连接, 缓冲);
}

void 设置_锁定经验(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("设置_锁定经验");
  if (core::text_to_int32(读取.读文本_短长度()) != 0) {
    文本提示(连接, "宠物无需锁定经验!");
    return;
  }
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  const std::string 锁 = 文档.text("经验锁");
  // A missing lock counts as unlocked. Empty or "0" leads to locking and "1" to unlocking; any
  // other text ends the request before coins are taken.
  const bool 锁定 = 锁 == "0" || 锁.empty();
  if (!锁定 && 锁 != "1") return;
  const std::int32_t 游戏币 = 文档.integer("游戏币");
  if (游戏币 < k锁定价格) {
    文本提示(连接, 锁定 ? "游戏币不足500万" : "游戏币不足500万无法解锁!");
    return;
  }
  文档.set_int("游戏币", 游戏币 - k锁定价格);
  文档.set_int("经验锁", 锁定 ? 1 : 0);
  // When 置角色 reports failure nothing is sent, so the client isn't shown a payment or lock that was
  // not stored.
  if (!置角色(文档)) return;
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, "001B03", 游戏币 - k锁定价格);
  const std::string 花费 = "你花费了" + 外部_金币到文本(k锁定价格);
  if (锁定) {
    更新角色面板包_整数型(缓冲, 角色ID, "013701", 1);
    取组合提示(缓冲, 花费 + "文钱,锁定了经验!");
  } else {
    取组合提示(缓冲, 花费 + "文钱,解锁了经验!");
    更新角色面板包_整数型(缓冲, 角色ID, "013701", 0);
  }
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(连接, 缓冲);
}

void 角色_隐藏坐骑(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("角色_隐藏坐骑");
  const std::int32_t 宠物ID = 读取.读整数();
  const std::int32_t 隐藏 = 读取.读字节();
  if (隐藏 != 0 && 隐藏 != 1) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return;
  宠物记录 宠物 = 仓库.取宠物(宠物ID);
  // Only a pet of the character's own store: any other ID names nothing of its.
  if (宠物.text("原名").empty()) return;
  宠物.set_int("坐骑隐藏", 隐藏);
  仓库.置宠物(宠物);
  仓库.保存();
  发送缓冲 缓冲;
  // The field belongs to the mount, so the update is addressed to it.
  更新角色面板包_整数型(缓冲, 宠物ID, "037601", 隐藏);
  // Set before 取更新外观 below, which is given this same document.
  文档.set_int("坐骑隐藏", 隐藏);
  置角色(文档);
  取更新外观(缓冲, 文档);
  服务_Send_快速(连接, 缓冲);
  角色_更新当前(连接);
}

void 确定充值链接(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("确定充值链接");
  账号记录 账号;
  // Without an account neither the link dialog nor the notice is sent.
  if (客户表().取账号(连接, 账号) == 0) return;
  std::string 链接 = 代理链接(客户表().取代理(连接));
  if (链接.empty()) 链接 = core::主配置()->text("//aaa.pay");
  封包写入类 写入;
  写入.写短整数(0x8055, true);
  写入.写字节(0);
  写入.写文本("关闭");
  写入.写文本("确认");
  写入.写文本(链接);
  服务_Send(连接, 写入.取封包());
  // Only a notice: no pending confirmation goes with it, so its answer routes nowhere.
  确定提示(连接, "充值完成后在#R天墉城#Y石听泉#n处领取!", "", k充值提示秒数);
}
