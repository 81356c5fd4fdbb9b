#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "character/document.h"
#include "character/pet_store.h"
#include "core/trace.h"
#include "items/store_list.h"
#include "items/stored_pet.h"
#include "items/warehouse.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"
#include "pets/panels/skill_lists.h"
#include "pets/panels/state_packets.h"

namespace {

constexpr std::int64_t k满值 = 2'000'000'000;

// The refusals are the client's texts as it has always shown them.
constexpr std::string_view k存入错误 = "存入0或者大于满值";
constexpr std::string_view k取出数额错误 = "臭傻逼,草拟吗!";
constexpr std::string_view k仓库币不足 = "臭弟弟!!!玩毛啊!";
constexpr std::string_view k宠物仓库不足 = "宠物仓库不足";
constexpr std::string_view k宠物携带上限 = "宠物携带上限";

constexpr std::int32_t k仓库宠物首 = 351;
constexpr std::int32_t k仓库宠物末 = 364;
constexpr std::int32_t k存放 = 1;
constexpr std::int32_t k取回 = 2;

// The keys of the character document that name a pet in use.
constexpr std::string_view k在用宠物键[] = {"参战", "掠阵", "乘骑", "鬼宠参战"};

std::int32_t 读数额(封包读取类& 读取) {
  读取.读整数();
  return 读取.读整数();
}

struct 余额 {
  std::int32_t 角色ID = 0;
  角色文档 文档;
  std::int64_t 携带 = 0;
  std::int64_t 存放 = 0;
};

// The sender's document and both balances; nothing for a connection without a character.
std::optional<余额> 读余额(net::ConnectionId 连接) {
  余额 读出;
  读出.角色ID = 客户表().取ID(连接);
  if (读出.角色ID == 0) return std::nullopt;
  读出.文档 = 取角色(读出.角色ID);
  读出.携带 = 读出.文档.integer("游戏币");
  读出.存放 = 读出.文档.integer("仓库币");
  return 读出;
}

// Writes both balances and answers with their panel fields. The client hears of the
// move only when the document was stored.
void 写入金钱(net::ConnectionId 连接, 角色文档& 文档, std::int32_t 角色ID, std::int64_t 携带, std::int64_t 存放) {
  文档.set_int("游戏币", 携带);
  文档.set_int("仓库币", 存放);
  if (!置角色(文档)) return;
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, "001B03", static_cast<std::int32_t>(携带));
  更新角色面板包_整数型(缓冲, 角色ID, "001C03", static_cast<std::int32_t>(存放));
  服务_Send_快速(连接, 缓冲);
}

// The part of 值 above the cap: what stays on the side it came from.
std::int64_t 超出(std::int64_t 值) { return 值 > k满值 ? 值 - k满值 : 0; }

bool 在用(const 角色文档& 角色, std::int32_t 宠物ID) {
  return std::any_of(std::begin(k在用宠物键), std::end(k在用宠物键),
                     [&](std::string_view 键) { return 角色.integer(键) == 宠物ID; });
}

}  // namespace

void 仓库_存入金钱(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("仓库_存入金钱");
  const std::int64_t 数额 = 读数额(读取);
  if (数额 <= 0 || 数额 > k满值) {
    文本提示(连接, k存入错误);
    return;
  }
  std::optional<余额> 读出 = 读余额(连接);
  if (!读出) return;
  auto& [角色ID, 文档, 携带, 存放] = *读出;
  if (携带 < 数额) {
    文本提示(连接, k存入错误);
    return;
  }
  const std::int64_t 余 = 超出(存放 + 数额);
  写入金钱(连接, 文档, 角色ID, 携带 - 数额 + 余, 存放 + 数额 - 余);
}

void 仓库_取出金钱(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("仓库_取出金钱");
  const std::int64_t 数额 = 读数额(读取);
  if (数额 < 0 || 数额 > k满值) {
    文本提示(连接, k取出数额错误);
    return;
  }
  std::optional<余额> 读出 = 读余额(连接);
  if (!读出) return;
  auto& [角色ID, 文档, 携带, 存放] = *读出;
  if (存放 < 数额) {
    文本提示(连接, k仓库币不足);
    return;
  }
  // Only a negative carried balance gets here; it stays as it is.
  if (携带 + 数额 < 0) return;
  const std::int64_t 余 = 超出(携带 + 数额);
  写入金钱(连接, 文档, 角色ID, 携带 + 数额 - 余, 存放 - 数额 + 余);
}

void 仓库_存取宠物(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("仓库_存取宠物");
  const std::int32_t 方向 = 读取.读字节();
  const std::int32_t 位置 = 读取.读短整数();
  if (方向 != k存放 && 方向 != k取回) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  宠物仓库类 仓库;
  if (角色ID == 0 || !仓库.打开宠物(角色ID)) return;

  std::vector<std::int32_t> 宠物们;
  仓库.取所有ID(宠物们);
  std::vector<std::int32_t> 空位;
  for (std::int32_t 位 = k仓库宠物首; 位 <= k仓库宠物末; ++位) 空位.push_back(位);
  宠物记录 选中;
  for (std::int32_t 宠物ID : 宠物们) {
    宠物记录 记录 = 仓库.取宠物(宠物ID);
    const std::int32_t 所在 = 记录.integer("位置");
    if (所在 > 350) {
      auto 占用 = std::find(空位.begin(), 空位.end(), 所在);
      if (占用 != 空位.end()) 空位.erase(占用);
    }
    // Pets sharing a position: the last in the list is the one moved.
    if (所在 == 位置) 选中 = std::move(记录);
  }
  const std::int32_t 宠物ID = 选中.integer("ID");
  if (宠物ID == 0) return;

  发送缓冲 缓冲;
  if (方向 == k存放) {
    if (在用(取角色(角色ID), 宠物ID)) return;
    if (空位.empty()) {
      文本提示(连接, k宠物仓库不足);
      return;
    }
    选中.set_int("位置", 空位.front());
    取删除宠物(缓冲, 宠物ID);
    快速_仓库宠物(缓冲, 选中);
  } else {
    const std::int32_t 新位置 = 仓库.取空位();
    if (新位置 == 0) {
      文本提示(连接, k宠物携带上限);
      return;
    }
    快速_宠物仓库_置空(缓冲, 位置);
    选中.set_int("位置", 新位置);
    快速_宠物面板(缓冲, 选中);
    快速_宠物增益(缓冲, 选中);
    取宠物天书包(缓冲, 选中);
    刷新宠物技能(缓冲, 选中);
  }
  仓库.置宠物(选中);
  if (!仓库.保存()) return;
  服务_Send_快速(连接, 缓冲);
}
