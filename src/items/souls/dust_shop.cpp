/*
 * Turns soul-slot items into dust and dust into shop goods, with the balance kept in the character
 * document. Decomposing gathers the requested ids, walks the soul store and saves the bag, then
 * credits the dust and sends the slot and panel changes as one batch. Buying finds the offer by
 * name, tests balance and bag room, and debits before it grants.
 */
#include "items/souls/dust_shop.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "character/bag_store.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "items/souls/soul_slots.h"
#include "items/workshop/workshop.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

constexpr std::size_t k最多分解 = 198;
constexpr std::string_view k太阴之尘码 = "01D903";

void 更新太阴之尘(发送缓冲& 批, std::int32_t 角色ID, std::int32_t 数额) {
  更新角色面板包_整数型(批, 角色ID, k太阴之尘码, 数额);
}

}  // namespace

std::int32_t 获得太阴之尘(std::string_view 颜色) {
  if (颜色 == "金色") return 120;
  if (颜色 == "粉色") return 40;
  if (颜色 == "蓝色") return 10;
  return 0;
}

void 分解魂窍(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("分解魂窍");
  读取.读文本();
  const std::string 列表 = 读取.读文本();
  // Empty pieces count as elements; only an empty list has none.
  const std::vector<std::string_view> 段们 = 列表.empty() ? std::vector<std::string_view>() : core::split(列表, '|');
  if (段们.empty() || 段们.size() > k最多分解) {
    组合提示(连接, "数据出错，请重新打开仓库进行分解");
    return;
  }
  std::unordered_set<std::int32_t> 编号们;
  for (std::string_view 段 : 段们) {
    // A piece that is not an exact int32 is skipped without refusing the rest, and the set folds
    // repeats: "7|7|x" leaves just 7.
    if (const auto 编号 = core::exact_int32(段)) 编号们.insert(*编号);
  }
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  // One walk of the store, however many ids the list holds; an id goes once.
  发送缓冲 批;
  std::int64_t 尘 = 0;
  for (std::int32_t 格 = k魂窍仓库首格; 格 <= k魂窍仓库末格 && !编号们.empty(); ++格) {
    const boost::json::value* 物品 = 背包.背包内容().find(std::to_string(格));
    if (物品 == nullptr || 基础整数(*物品, "74") != k魂窍种类) continue;
    // The erase both tests the id and uses it up, so a second item with the same id stays, and the
    // walk ends early once the set is empty.
    if (编号们.erase(基础整数(*物品, "306")) == 0) continue;
    尘 += 获得太阴之尘(基础文本(*物品, "209"));
    背包.删物品(格);
    快速_置空魂窍_单(批, 格);
  }
  // The credit waits for the stored bag: when the save fails, no dust is added and no packet is
  // sent.
  if (!背包.保存()) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 新额 = 封顶相加(文档.integer64("太阴之尘"), static_cast<double>(尘));
  文档.set_int("太阴之尘", 新额);
  置角色(文档);
  更新太阴之尘(批, 角色ID, 新额);
  服务_Send_快速(连接, 批);
}

void 打开阴尘商店(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("打开阴尘商店");
  const auto 商店 = core::取数据表("阴尘商店");
  const std::vector<std::string> 货号 = 商店->member_names();
  封包写入类 写入;
  写入.写短整数(0x5308, true);
  写入.写字节(1);
  写入.写短整数(static_cast<std::int32_t>(货号.size()), true);
  for (const std::string& 号 : 货号) {
    const std::string 路径 = "//" + 号;
    写入.写文本(商店->text(路径 + ".名称"));
    写入.写字节(商店->integer(路径 + ".数量"));
    写入.写整数(商店->integer(路径 + ".价格"), true);
  }
  服务_Send(连接, 写入.取封包());
}

void 阴尘购买道具(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("阴尘购买道具");
  const std::string 名称 = 读取.读文本();
  const std::int32_t 数量 = 读取.读字节();
  const auto 商店 = core::取数据表("阴尘商店");
  配置表 货;
  for (const std::string& 号 : 商店->member_names()) {
    if (商店->text("//" + 号 + ".名称") == 名称) 货 = 商店->object("//" + 号);
  }
  if (货.empty() || 数量 <= 0 || 货.text("类型") != "道具") return;
  const std::int64_t 价格 = 货.integer64("价格");
  if (价格 < 0) return;
  const std::int64_t 花费 = 价格 * 数量;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  const std::int64_t 原有 = 文档.integer64("太阴之尘");
  if (原有 < 花费) return;
  // The dust goes only for items the bag takes; 可获得道具 tips its own refusal.
  if (!可获得道具(连接, 名称, 数量)) return;
  文档.set_int("太阴之尘", 原有 - 花费);
  if (!置角色(文档)) return;
  // The debit is already stored when the grant runs, so a failed grant writes the earlier amount
  // back. With 200 dust and three units at 50, the panel shows 50 after success and 200 after a
  // failure.
  if (!获得道具(连接, 名称, 数量)) {
    文档.set_int("太阴之尘", 原有);
    置角色(文档);
  }
  发送缓冲 批;
  更新太阴之尘(批, 角色ID, 文档.integer("太阴之尘"));
  服务_Send_快速(连接, 批);
}
