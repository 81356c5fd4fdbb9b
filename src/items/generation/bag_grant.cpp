/*
 * Runs a grant as a fixed sequence of open, free-slot test, placement, save and send, so the
 * packets leave only after the save has succeeded.
 */
#include "items/generation/bag_grant.h"

#include "items/bag_slots.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"

bool 整件发放(net::ConnectionId 连接, const std::function<bool(背包类&, 发送缓冲&)>& 放置,
          std::string_view 满包提示) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (角色ID == 0 || !背包.打开背包(角色ID)) return false;
  const std::int32_t 格 = 背包.取背包空位();
  if (格 < k背包首格 || 格 > k背包末格) {
    文本提示(连接, 满包提示);
    return false;
  }
  发送缓冲 批;
  if (!放置(背包, 批) || !背包.保存()) return false;
  服务_Send_快速(连接, 批);
  return true;
}
