/*
 * Reads the slot and the operation number of a workshop request and hands both the slot and the
 * reader to the first table row with that number. The rows share one function signature, so
 * routines that already have it are entered directly and the others are wrapped in lambdas that
 * drop or add arguments. Adding an operation means adding a row with a number not yet used.
 */
#include "items/workshop/dispatch.h"

#include <cstdint>

#include "core/trace.h"
#include "items/workshop/identification.h"
#include "items/workshop/inheritance.h"
#include "items/workshop/item_skills.h"
#include "items/workshop/jewellery_crafting.h"
#include "items/workshop/jewellery_upgrade.h"
#include "items/workshop/refining.h"
#include "items/workshop/reform.h"
#include "items/workshop/regrouping.h"
#include "items/workshop/resonance_evolution.h"
#include "items/workshop/soul_weapon_workshop.h"
#include "items/workshop/splitting.h"
#include "items/workshop/strengthening.h"
#include "net/packet_reader.h"
#include "net/tips.h"

namespace {

// One row of the operation table: the routine gets the connection, the slot (or icon)
// of the request and the reader behind the operation byte.
struct 工坊操作 {
  std::int32_t 编号;
  // A plain function pointer, so a lambda in the table must capture nothing.
  void (*例程)(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);
};

// Fixed arguments let one routine serve several numbers: 9, 10 and 11 pass 2, 3 and 4 to 装备强化, and
// 30 and 31 differ only in the confirmation flag. Rows 6, 27 and 19 ignore the slot.
constexpr 工坊操作 k操作表[] = {
    {16, [](net::ConnectionId 连接, std::int32_t 格, 封包读取类&) { 鉴定宝石(连接, 格); }},
    {12, [](net::ConnectionId 连接, std::int32_t 格, 封包读取类&) { 装备鉴定(连接, 格); }},
    {1, [](net::ConnectionId 连接, std::int32_t 格, 封包读取类&) { 装备鉴定(连接, 格); }},
    {2, 装备拆分},
    {4, 装备从组},
    {3, 装备改造},
    {7, 炼化粉装},
    {8, 炼化黄装},
    {5, 炼化绿装},
    {24, 装备共鸣},
    {14, 装备进化},
    {30, [](net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) { 装备继承(连接, 格, 读取, true); }},
    {31, [](net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) { 装备继承(连接, 格, 读取, false); }},
    {6, [](net::ConnectionId 连接, std::int32_t, 封包读取类& 读取) { 合成首饰(连接, 读取); }},
    {13, 合成高级首饰},
    {27, [](net::ConnectionId 连接, std::int32_t, 封包读取类& 读取) { 分解首饰(连接, 读取); }},
    {9, [](net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) { 装备强化(连接, 格, 读取, 2); }},
    {10, [](net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) { 装备强化(连接, 格, 读取, 3); }},
    {11, [](net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) { 装备强化(连接, 格, 读取, 4); }},
    {28, 重铸转换},
    {20, 法宝炼化技能},
    {21, 法宝技能升级},
    {32, 首饰升级},
    {33, 魂器技能升级},
    {34, 魂器进化},
    {35, 引动混沌},
    {36, 两仪分化},
    // Recasting of the first kind is closed: the window still offers it.
    {19, [](net::ConnectionId 连接, std::int32_t, 封包读取类&) { 组合提示(连接, "暂时关闭首重铸"); }},
};

}  // namespace

void 装备_打造装备(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("装备_打造装备");
  // The read order matters: after these two reads the reader stands at the routine's own
  // arguments. The slot is passed on as read, and a routine such as 装备鉴定 tests it itself.
  const std::int32_t 格 = 读取.读短整数();
  const std::int32_t 操作 = 读取.读字节();
  for (const 工坊操作& 行 : k操作表) {
    if (行.编号 == 操作) {
      行.例程(连接, 格, 读取);
      return;
    }
  }
}
