/*
 * Runs one paid attempt to strengthen a piece of jewellery. 首饰升级 checks the piece and the costs,
 * stores the reduced 经验 and 游戏币, and only then decides success, so a failed attempt is paid for
 * too. A success draws blue or pink attributes until one can rise, using 强化首饰随机值 for the new value
 * and 首饰是否满值 to notice when further draws are pointless. Both read the same upper limit through
 * 取首饰上限. Either outcome writes the item back, saves the bag and ends with 首饰强化刷新.
 */
#include "items/workshop/jewellery_upgrade.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "character/panel_packet.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/generation/equipment_attributes.h"
#include "items/item_packet.h"
#include "items/workshop/workshop.h"
#include "items/workshop_packets.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

constexpr std::int64_t k升级经验 = 24000000;
constexpr std::int64_t k升级游戏币 = 1000000;
constexpr float k升级几率 = 40;
constexpr std::int32_t k保底失败 = 40;
// Bounds the draws in one successful attempt that land on an attribute already full.
constexpr std::int32_t k满值次数 = 10;

// The maximum of the attribute's jewellery range at the level's tens; nullopt without a
// usable range.
std::optional<std::int32_t> 取首饰上限(std::int32_t 等级, std::int32_t 位置, std::string_view 编号) {
  const core::TableSnapshot 表 = core::取数据表(位置 == 6 ? "手镯" : "项链");
  std::int32_t 最小 = 0, 最大 = 0;
  if (!取属性范围(*表, 外部_取绝对整(等级), core::text_to_int32(编号), 最小, 最大)) return std::nullopt;
  return 最大;
}

// "//<group>.<key>", built by appending (GCC 12 warns falsely on a chain of + here).
std::string 组路径(std::string_view 组, std::string_view 键) {
  std::string 路径 = "//";
  路径.append(组).append(".").append(键);
  return 路径;
}

bool 是首饰件(const 物品文档& 物品) {
  const std::int32_t 位置 = 物品.integer("//0.202");
  return 位置 == 4 || 位置 == 5 || 位置 == 6;
}

// Whether every attribute of the groups drawn so far is full.
bool 全部满值(const 物品文档& 物品, const std::vector<std::string>& 已抽组, std::int32_t 等级, std::int32_t 位置) {
  for (const std::string& 组 : 已抽组) {
    for (const std::string& 键 : 物品.member_names(组)) {
      // One attribute with room left is enough to keep the caller drawing.
      if (!首饰是否满值(等级, 位置, 键, 物品.integer(组路径(组, 键)))) return false;
    }
  }
  return true;
}

}  // namespace

bool 强化首饰随机值(std::int32_t 等级, std::int32_t 位置, std::string_view 编号, std::int32_t 当前, std::int32_t& 新值) {
  const std::optional<std::int32_t> 上限 = 取首饰上限(等级, 位置, 编号);
  if (!上限 || 当前 >= *上限) return false;
  // The value always rises by at least 1: with a maximum of 20, a current 12 draws from 13 to 20,
  // and 19 can only become 20.
  新值 = 外部_取随机数(当前 + 1, *上限);
  return true;
}

bool 首饰是否满值(std::int32_t 等级, std::int32_t 位置, std::string_view 编号, std::int32_t 数值) {
  const std::optional<std::int32_t> 上限 = 取首饰上限(等级, 位置, 编号);
  // A missing range counts as full because 强化首饰随机值 cannot raise such an attribute either; the two
  // must agree for the draw loop to end early.
  return !上限 || 数值 >= *上限;
}

void 首饰强化刷新(net::ConnectionId 连接, std::int32_t 唯一ID, bool 结果) {
  封包写入类 写入;
  写入.写十六进制("B2 25");
  写入.写整数(唯一ID, true);
  写入.写字节(结果 ? 1 : 0);
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

void 首饰升级(net::ConnectionId 连接, std::int32_t 格, 封包读取类&) {
  TRACE_ROUTINE("首饰升级");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!是背包格(格) || !背包.打开背包(角色ID)) return;
  物品文档 物品 = 背包.取物品(格);
  // At least one group must hold something: the draw loop below swaps an empty group for the other
  // and then indexes its names.
  if (!是首饰件(物品) || (物品.size("2") == 0 && 物品.size("3") == 0)) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer64("经验") < k升级经验 || 文档.integer64("游戏币") < k升级游戏币) {
    文本提示(连接, "#Y您的经验或者游戏币不足，请满足需求后在来把");
    return;
  }

  文档.set_int("经验", 文档.integer64("经验") - k升级经验);
  文档.set_int("游戏币", 文档.integer64("游戏币") - k升级游戏币);
  置角色(文档);
  发送缓冲 批;
  快速_角色面板(批, 文档, 0);
  const std::int32_t 唯一ID = 物品.integer("//0.306");
  // The failure count is tested first, so after 40 failures the 41st attempt succeeds without a
  // draw.
  const bool 成功 = 物品.integer("//0.461") >= k保底失败 || 取几率(k升级几率);
  if (!成功) {
    // The count is kept on the item itself, so it follows the piece and survives between requests.
    物品.set_int("//0.461", 物品.integer("//0.461") + 1);
    快速_道具包_单(批, 格, 物品);
    背包.置物品(格, 物品);
    背包.保存();
    组打造特效(批, false, "equip_upgrade");
    服务_Send_快速(连接, 批);
    首饰强化刷新(连接, 唯一ID, false);
    return;
  }

  物品.set_int("//0.459", 物品.integer("//0.459") + 1);
  物品.set_int("//1.3", 物品.integer("//1.3") + 10);
  物品.set_int("//0.460", 100000);
  物品.set_int("//0.461", 0);
  const std::int32_t 等级 = 物品.integer("//0.205");
  const std::int32_t 位置 = 物品.integer("//0.202");
  std::vector<std::string> 已抽组;
  bool 结果 = false;
  // 满次 grows only on a draw that hits a full attribute. The loop ends on a rise, when the drawn
  // groups are full, or after ten such draws.
  for (std::int32_t 满次 = 0; 满次 < k满值次数;) {
    // 1 draws the pink group, 2 the blue one; an empty group gives way to the other.
    bool 粉 = 外部_取随机数(1, 2) == 1;
    if (物品.size(粉 ? "3" : "2") == 0) 粉 = !粉;
    const std::string 组(粉 ? "3" : "2");
    if (std::find(已抽组.begin(), 已抽组.end(), 组) == 已抽组.end()) 已抽组.push_back(组);
    const std::vector<std::string> 键表 = 物品.member_names(组);
    const std::string& 键 = 键表[随机下标(键表.size())];
    const std::string 路径 = 组路径(组, 键);
    std::int32_t 新值 = 0;
    if (强化首饰随机值(等级, 位置, 键, 物品.integer(路径), 新值)) {
      物品.set_int(路径, 新值);
      结果 = true;
      break;
    }
    // Only groups already drawn are looked at: if blue came up and is full, the loop stops even
    // though pink was not drawn.
    if (全部满值(物品, 已抽组, 等级, 位置)) break;
    ++满次;
  }
  快速_道具包_单(批, 格, 物品);
  背包.置物品(格, 物品);
  背包.保存();
  服务_Send_快速(连接, 批);
  // 结果 can be false after a successful attempt, when no attribute had room; the other gains stay
  // on the item.
  首饰强化刷新(连接, 唯一ID, 结果);
}
