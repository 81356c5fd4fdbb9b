/*
 * Turns three crystals into one new piece of equipment. The template's plain piece is generated
 * first, because its position and level are what each crystal is tested against and its document
 * sets the fee. Once the fee is known to be covered nothing refuses any more: the crystals are
 * read, deleted and gathered into the blue group, and the bag is saved before the single reply
 * goes out.
 */
#include "items/workshop/regrouping.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/generation/equipment.h"
#include "items/generation/equipment_templates.h"
#include "items/item_packet.h"
#include "items/workshop/workshop.h"
#include "items/workshop_packets.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::size_t k晶数 = 3;
constexpr std::int32_t k重组窗口代码 = 49;

// The three slots of the argument, or nothing when it is not three distinct bag slots.
std::optional<std::array<std::int32_t, k晶数>> 取晶格(std::string_view 文本) {
  const std::vector<std::string_view> 段 = core::split(文本, '|');
  if (段.size() != k晶数) return std::nullopt;
  std::array<std::int32_t, k晶数> 格{};
  for (std::size_t i = 0; i < k晶数; ++i) {
    const std::optional<std::int32_t> 值 = 取整数参数(段[i]);
    if (!值 || !是背包格(*值)) return std::nullopt;
    // Only the part filled so far is searched, since the zeros still in the array would otherwise
    // match a slot 0.
    if (std::find(格.begin(), 格.begin() + static_cast<std::ptrdiff_t>(i), *值) != 格.begin() + static_cast<std::ptrdiff_t>(i)) {
      return std::nullopt;
    }
    格[i] = *值;
  }
  return 格;
}

// The id and value are thrown away here; the call tests that the crystal holds exactly one
// attribute, which lets 装备从组 ignore its result later.
bool 合用(const 物品文档& 晶, std::int32_t 位置, std::int32_t 等级) {
  std::string 编号;
  std::int32_t 数值 = 0;
  return 晶.integer("//0.74") == k黑水晶种类 && 晶.integer("//0.248") == 位置 && 晶.integer("//0.31") == 等级 &&
         取黑水属性(晶, 编号, 数值);
}

}  // namespace

bool 取黑水属性(const 物品文档& 晶, std::string& 编号, std::int32_t& 数值) {
  if (晶.size("2") != 1) return false;
  编号 = 晶.member_names("2").front();
  数值 = 晶.integer("//2." + 编号);
  return true;
}

void 装备从组(net::ConnectionId 连接, std::int32_t 图标, 封包读取类& 读取) {
  TRACE_ROUTINE("装备从组");
  const std::string 名字 = 图标取装备名(图标);
  const auto 晶格 = 取晶格(读取.读文本());
  if (名字.empty() || !晶格) return;
  物品文档 新 = 生成白装备(名字);
  const std::int32_t 位置 = 新.integer("//0.202");
  const std::int32_t 等级 = 新.integer("//0.205");
  if (!是装备位置(位置)) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  for (std::int32_t 格 : *晶格) {
    if (!合用(背包.取物品(格), 位置, 等级)) return;
  }
  角色文档 文档 = 取角色(角色ID);
  const std::int64_t 费用 = 工坊费用(新);
  if (!扣费后余额(文档, 费用)) {
    文本提示(连接, "游戏币不足");
    return;
  }

  发送缓冲 批;
  收取游戏币(文档, 费用, 批);
  // Keyed by attribute id, so crystals with ids 7, 7 and 12 make a group of two.
  配置表 蓝;
  for (std::int32_t 格 : *晶格) {
    std::string 编号;
    std::int32_t 数值 = 0;
    // The crystal has to be read before its slot is deleted below.
    取黑水属性(背包.取物品(格), 编号, 数值);
    // Crystals of one attribute overwrite each other: the last one's value stays.
    蓝.set_int(编号, 数值);
    背包.删物品(格);
    快速_置空背包_单(批, 格);
  }
  新.set_object("2", 蓝);
  // The three crystals' slots are free now.
  const std::int32_t 格 = 背包.取背包空位();
  背包.置物品(格, 新);
  背包.保存();
  快速_道具包_单(批, 格, 新);
  取刷新打造(批, std::to_string(新.integer("//0.306")), k重组窗口代码);
  组打造特效(批, true, "equip_split");
  取文本提示(批, "装备重组成功!");
  服务_Send_快速(连接, 批);
}
