/*
 * Builds the list packets that fill or empty the client's stores and answers the request that
 * loads a store view. Item stores are key ranges of the one bag document, each sent under its own
 * name, while stored pets come from the pet store. All list packets built here share one header,
 * and the loading routines gather a batch before sending it.
 */
#include "items/store_list.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "character/bag_store.h"
#include "character/pet_store.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "items/souls/soul_slots.h"
#include "items/stored_pet.h"
#include "items/transformation_cards.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"

namespace {

constexpr std::string_view k仓库 = "normal_store";
constexpr std::string_view k宠物仓库 = "pet_store";

// Warehouse keys start above 200; the pet store holds positions 351 to 364.
constexpr std::int32_t k仓库下限 = 200;
constexpr std::int32_t k宠物仓库首 = 351;
constexpr std::int32_t k宠物仓库末 = 364;

// The view numbers the client sends with sub-command 10002.
constexpr std::int32_t k视图仓库 = 1;
constexpr std::int32_t k视图宠物 = 2;
constexpr std::int32_t k视图魂窍 = 9;

}  // namespace

// Writes only the header; the caller adds the entries to the same writer.
void 写仓库列表头(封包写入类& 写入, std::string_view 店名, std::int32_t 数量) {
  写入.写十六进制("F0ED");
  写入.写文本(店名);
  写入.写整数(0, true);
  写入.写短整数(数量, true);
}

void 快速_组合仓库(发送缓冲& 缓冲, std::int32_t 数量, std::string_view 店名, std::span<const std::uint8_t> 条目) {
  封包写入类 写入;
  写仓库列表头(写入, 店名, 数量 == 0 ? 1 : 数量);
  写入.写字节集(条目);
  写入.追加封包到(缓冲);
}

void 快速_置空仓库格(发送缓冲& 缓冲, std::string_view 店名, std::int32_t 格) {
  封包写入类 写入;
  写仓库列表头(写入, 店名, 1);
  // An emptying entry is just the leading byte and the position, with no item data behind it.
  写入.写字节(1);
  写入.写短整数(格, true);
  写入.追加封包到(缓冲);
}

void 快速_置空仓库_单(发送缓冲& 缓冲, std::int32_t 格) { 快速_置空仓库格(缓冲, k仓库, 格); }

void 快速_宠物仓库_置空(发送缓冲& 缓冲, std::int32_t 位置) {
  封包写入类 写入;
  写仓库列表头(写入, k宠物仓库, 1);
  // The leading byte is 0 here, where 快速_置空仓库格 writes 1, so the pet store cannot share that
  // routine.
  写入.写字节(0);
  写入.写短整数(位置, true);
  写入.追加封包到(缓冲);
}

void 发送仓库列表(net::ConnectionId 连接, std::string_view 店名, std::int32_t 下限, std::int32_t 上限) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  封包写入类 条目;
  // Entries go into a writer of their own because their number, known only afterwards, belongs in
  // the header before them.
  const std::int32_t 数量 = 写仓库条目(条目, 背包.背包内容(), 下限, 上限);
  发送缓冲 缓冲;
  快速_组合仓库(缓冲, 数量, 店名, 条目.取字节集());
  服务_Send_快速(连接, 缓冲);
}

void 初始化仓库道具(net::ConnectionId 连接) {
  TRACE_ROUTINE("初始化仓库道具");
  发送仓库列表(连接, k仓库, k仓库下限, std::numeric_limits<std::int32_t>::max());
}

void 初始化仓库宠物(net::ConnectionId 连接) {
  TRACE_ROUTINE("初始化仓库宠物");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  宠物仓库类 仓库;
  仓库.打开宠物(角色ID);
  std::vector<std::int32_t> 宠物们;
  仓库.取所有ID(宠物们);
  // Keeps the position beside its record, so sorting need not read the document again.
  struct 存放 {
    std::int32_t 位置;
    宠物记录 记录;
  };
  std::vector<存放> 存放们;
  for (std::int32_t 宠物ID : 宠物们) {
    宠物记录 记录 = 仓库.取宠物(宠物ID);
    const std::int32_t 位置 = 记录.integer("位置");
    // Both ends count: 351 and 364 are listed, 350 and 365 are not. The position was read out
    // before the record is moved away.
    if (位置 >= k宠物仓库首 && 位置 <= k宠物仓库末) 存放们.push_back({位置, std::move(记录)});
  }
  // Position order; the stable sort keeps pets that share a position in list order.
  std::stable_sort(存放们.begin(), 存放们.end(), [](const 存放& a, const 存放& b) { return a.位置 < b.位置; });
  发送缓冲 缓冲;
  for (const 存放& 宠物 : 存放们) 快速_仓库宠物(缓冲, 宠物.记录);
  服务_Send_快速(连接, 缓冲);
}

void 背包_加载仓库(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("背包_加载仓库");
  // The view number arrives as text. View 1 loads the warehouse, the transformation cards and the
  // soul store in turn; view 9 loads the soul store alone. Other numbers get no answer.
  switch (core::text_to_int32(读取.读文本())) {
    case k视图仓库:
      初始化仓库道具(连接);
      初始化变身卡包(连接);
      初始化魂窍道具(连接);
      break;
    case k视图宠物:
      初始化仓库宠物(连接);
      break;
    case k视图魂窍:
      初始化魂窍道具(连接);
      break;
    default:
      break;
  }
}
