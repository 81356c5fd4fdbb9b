/*
 * Makes jewellery from lower pieces, raises a piece along its chain and turns pieces into essence,
 * with chains, prices and rates looked up in constant tables. The three request handlers work on a
 * local 背包类: they check the request, take materials or pieces off the bag and save it before coins
 * are charged and success is reported. A return ahead of 保存 therefore leaves the stored bag as it
 * was. 转换首饰属性 stands apart from them: it picks a replacement attribute id and value and hands both
 * back through its reference parameters.
 */
#include "items/workshop/jewellery_crafting.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "character/grants.h"
#include "character/panel_packet.h"
#include "core/config.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/generation/equipment_attributes.h"
#include "items/generation/equipment_templates.h"
#include "items/generation/jewellery.h"
#include "items/item_packet.h"
#include "items/workshop/workshop.h"
#include "items/workshop_packets.h"
#include "net/hex_bytes.h"
#include "net/packet_reader.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

// Target first, material second. Followed downwards, 闭月双环 needs 法文手轮, then 龙鳞手镯, 凤舞环, 七星手链 and
// 金刚手镯; the last has no entry of its own, so it cannot be composed.
constexpr std::pair<std::string_view, std::string_view> k低一级材料[] = {
    {"法文手轮", "龙鳞手镯"}, {"蟠螭结", "八角晶牌"}, {"雪魂丝链", "幻彩项链"}, {"闭月双环", "法文手轮"},
    {"七龙珠", "蟠螭结"},     {"天机锁链", "雪魂丝链"}, {"紫晶坠子", "青珑挂珠"}, {"三才项圈", "紫晶坠子"},
    {"幻彩项链", "三才项圈"}, {"七星手链", "金刚手镯"}, {"凤舞环", "七星手链"},   {"龙鳞手镯", "凤舞环"},
    {"温玉玦", "纹龙佩"},     {"血心石", "温玉玦"},     {"八角晶牌", "血心石"},
};

// The upper end of each chain, lowest first; each name's next is the one after it.
constexpr std::array<std::array<std::string_view, 6>, 3> k高级链 = {{
    {"闭月双环", "三清手镯", "天星奇光", "碎梦涵光", "九天霜华", "岚金火链"},
    {"天机锁链", "秘魔灵珠", "金碧莲花", "流光绝影", "五蕴悯光", "千彩流光"},
    {"七龙珠", "金蝉宝囊", "通灵宝玉", "寒玉龙勾", "八宝如意", "游火灵焰"},
}};

// Keyed by the level of the finished piece, so raising a level-80 piece pays the 90 row, 540000.
constexpr std::pair<std::int32_t, std::int64_t> k合成价格[] = {
    {50, 25000},   {60, 30000},   {70, 35000},    {80, 480000},
    {90, 540000},  {100, 600000}, {110, 1100000}, {120, 1200000},
};

constexpr std::pair<std::int32_t, std::int32_t> k精华表[] = {
    {70, 35}, {80, 35}, {90, 60}, {100, 90}, {110, 120}, {120, 150}, {130, 200},
};

constexpr std::int32_t k合成最低 = 35;
constexpr std::int32_t k合成最高 = 80;
constexpr std::int32_t k首饰手镯位 = 6;
constexpr std::int64_t k精华单价 = 10000;
constexpr std::string_view k合成女娲石 = "超级女娲石";
constexpr std::string_view k打造窗口 = "123";
constexpr std::int32_t k首饰合成窗口代码 = 10000;
constexpr std::int32_t k分解窗口代码 = 20034;
// The client closes the decomposition view on it.
constexpr std::string_view k分解结束包 = "4D 5A 00 00 00 00 00 00 00 03 B1 D3 01";

// This list and the next must keep the same length: 转换首饰属性 binds one reference to either of them,
// which needs both to have the same array type.
constexpr std::array<std::int32_t, 17> k手镯转换候选 = {2,   5,   9,   13,  221, 224, 126, 127, 128,
                                                    129, 130, 169, 131, 132, 133, 134, 135};
constexpr std::array<std::int32_t, 17> k其他转换候选 = {2,  5,  9,  13, 50, 51,  52,  53, 54,
                                                    56, 57, 58, 59, 60, 221, 223, 224};

bool 是首饰部位(std::int32_t 位置) { return 位置 == 4 || 位置 == 5 || 位置 == k首饰手镯位; }

// The slots of a decomposition: distinct bag slots holding jewellery the essence table
// knows, with the essence they give in all; nullopt when any entry falls short.
std::optional<std::pair<std::vector<std::int32_t>, std::int64_t>> 取分解格(const 背包类& 背包, std::string_view 文本) {
  std::vector<std::int32_t> 格表;
  std::int64_t 精华 = 0;
  for (std::string_view 段 : core::split(文本, '|')) {
    const std::optional<std::int32_t> 格 = 取整数参数(段);
    // A slot named twice would be paid for twice in essence but emptied once.
    if (!格 || !是背包格(*格) || std::find(格表.begin(), 格表.end(), *格) != 格表.end()) return std::nullopt;
    const 物品文档 物品 = 背包.取物品(*格);
    const std::optional<std::int32_t> 点数 = 取首饰精华(物品.integer("//0.205"));
    if (!是首饰部位(物品.integer("//0.202")) || !点数) return std::nullopt;
    格表.push_back(*格);
    // Pieces of level 70 and 100 give 35 + 90 = 125 essence.
    精华 += *点数;
  }
  // The caller takes 格表.back(), so an empty list must not get through.
  if (格表.empty()) return std::nullopt;
  return std::make_pair(std::move(格表), 精华);
}

}  // namespace

std::string_view 取低一级首饰材料(std::string_view 名字) {
  for (const auto& [目标, 材料] : k低一级材料) {
    if (目标 == 名字) return 材料;
  }
  return {};
}

std::string_view 取高一级首饰名称(std::string_view 名字) {
  for (const auto& 链 : k高级链) {
    // The bound stops one short of the end because the last name has no successor: 千彩流光 gives an
    // empty view.
    for (std::size_t i = 0; i + 1 < 链.size(); ++i) {
      if (链[i] == 名字) return 链[i + 1];
    }
  }
  return {};
}

std::int64_t 取合成价格(std::int32_t 等级) {
  for (const auto& [级, 价] : k合成价格) {
    if (级 == 等级) return 价;
  }
  // 合成首饰 reads 0 as no charge and skips its division by the price.
  return 0;
}

std::optional<std::int32_t> 取首饰精华(std::int32_t 等级) {
  for (const auto& [级, 点] : k精华表) {
    if (级 == 等级) return 点;
  }
  return std::nullopt;
}

void 转换首饰属性(std::int32_t 位置, std::int32_t 等级, const 配置表& 组, std::int32_t& 编号, std::int32_t& 数值) {
  TRACE_ROUTINE("转换首饰属性");
  const auto& 全部 = 位置 == k首饰手镯位 ? k手镯转换候选 : k其他转换候选;
  std::vector<std::int32_t> 候选;
  for (std::int32_t 号 : 全部) {
    // Ids the group already holds are left out, so the new attribute cannot collide with one that
    // stays.
    if (!组.has(std::to_string(号))) 候选.push_back(号);
  }
  if (候选.empty()) return;
  编号 = 候选[随机下标(候选.size())];
  std::int32_t 最小 = 0, 最大 = 0;
  const core::TableSnapshot 范围 = core::取数据表(位置 == k首饰手镯位 ? "手镯" : "项链");
  if (!取属性范围(*范围, 等级, 编号, 最小, 最大)) return;
  数值 = std::max(外部_取随机数(最小, 最大), 1);
  // The cap comes after the draw, so any draw above 5 becomes 5 for id 221.
  if (编号 == 221) 数值 = std::min(数值, 5);
}

void 合成首饰(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("合成首饰");
  const std::string 参数 = 读取.读文本();
  const std::vector<std::string_view> 段 = core::split(参数, '_');
  if (段.size() < 3) return;
  const std::string 目标(段[0]);
  // The bind choice decides both ends: on, any units and the new pieces bound; off, only
  // unbound units, so that bound pieces never come out as unbound ones.
  const bool 绑定选择 = 段[1] == "1";
  const std::int32_t 绑定 = 绑定选择 ? 2 : 0;
  const bool 全部 = 段[2] == "1";
  const std::string_view 材料 = 取低一级首饰材料(目标);
  const auto 模板表 = 取装备模板();
  const 装备模板* 模板 = 模板表->查(目标);
  // The level comes from the target's template, not from the request. The material check also
  // refuses names that have a template but no entry in k低一级材料.
  if (材料.empty() || 模板 == nullptr || 模板->等级 < k合成最低 || 模板->等级 > k合成最高) return;
  const std::int32_t 等级 = 模板->等级;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;

  // One composition: a piece and two 超级女娲石 at 80, three pieces below.
  const std::int32_t 每次件数 = 等级 == k合成最高 ? 1 : 3;
  const std::int32_t 每次石数 = 等级 == k合成最高 ? 2 : 0;
  // Integer division drops the remainder: seven pieces below level 80 allow two compositions and
  // leave one piece over. At level 80, five pieces and six stones allow min(5, 3) = 3.
  std::int64_t 次数 = 名字物品数量(背包, 材料, 绑定选择) / 每次件数;
  if (每次石数 > 0) 次数 = std::min(次数, 名字物品数量(背包, k合成女娲石, 绑定选择) / 每次石数);
  if (!全部) 次数 = std::min<std::int64_t>(次数, 1);
  if (次数 < 1) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int64_t 单价 = 取合成价格(等级);
  // The coins cap the number of rounds instead of refusing outright: 2000000 coins at 480000 each
  // pay for four. Only a result of 0 is reported as a shortage.
  if (单价 > 0) 次数 = std::min(次数, 文档.integer64("游戏币") / 单价);
  if (次数 < 1) {
    文本提示(连接, "金币不足");
    return;
  }

  发送缓冲 料批;
  // The amounts come from counts made with the same 绑定选择, so the removal draws on the same kind of
  // units that were counted.
  背包.名字删除物品(材料, static_cast<std::int32_t>(次数 * 每次件数), 绑定选择, 料批);
  if (每次石数 > 0) 背包.名字删除物品(k合成女娲石, static_cast<std::int32_t>(次数 * 每次石数), 绑定选择, 料批);
  发送缓冲 件批;
  for (std::int64_t i = 0; i < 次数; ++i) {
    std::string 名字 = 目标;
    // If a piece finds no place, the return skips 保存 and the charge, so the materials removed and
    // the pieces placed so far are not kept.
    if (!放置首饰(背包, 件批, 名字, 等级, 绑定)) {
      文本提示(连接, "背包不足!");
      return;
    }
  }
  if (!背包.保存()) return;

  发送缓冲 批;
  // The charge follows the save and covers the rounds actually made, such as 3 x 480000 = 1440000.
  收取游戏币(文档, 单价 * 次数, 批);
  组打造特效(批, true, "pink_refine");
  取刷新打造(批, k打造窗口, k首饰合成窗口代码);
  取文本提示(批, "合成成功!");
  服务_Send_快速(连接, 料批);
  服务_Send_快速(连接, 批);
  服务_Send_快速(连接, 件批);
}

void 合成高级首饰(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("合成高级首饰");
  const std::string 参数 = 读取.读文本();
  const std::vector<std::string_view> 段 = core::split(参数, '_');
  if (段.size() < 2 || !是背包格(格)) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  物品文档 物品 = 背包.取物品(格);
  const std::string 名字 = 物品.text("//0.1");
  const std::int32_t 位置 = 物品.integer("//0.202");
  const std::string_view 新名 = 取高一级首饰名称(名字);
  // The name sent by the client must match the item now in the slot; this stops the upgrade from
  // hitting another piece if the bag changed in the meantime.
  if (名字 != 段[1] || 新名.empty() || !是首饰部位(位置)) return;
  const auto 模板表 = 取装备模板();
  const 装备模板* 新模板 = 模板表->查(新名);
  if (新模板 == nullptr) return;
  const std::int32_t 等级 = 物品.integer("//0.205");
  std::string_view 材料 = k合成女娲石;
  // The level tested is the one before the upgrade: a piece at 90 still uses 超级女娲石 to reach 100,
  // while one at 100 needs the material of its position.
  if (等级 >= 100) 材料 = 位置 == k首饰手镯位 ? "法文手轮" : 位置 == 4 ? "雪魂丝链" : "蟠螭结";
  发送缓冲 料批;
  // The materials leave only the local bag here. If the coins fall short below, the return comes
  // before 保存 and they stay with the player.
  if (!背包.名字删除物品(材料, 2, true, 料批)) return;
  const std::int32_t 新等级 = 等级 + 10;
  const std::int64_t 价格 = 取合成价格(新等级);
  角色文档 文档 = 取角色(角色ID);
  if (!扣费后余额(文档, 价格)) {
    文本提示(连接, "游戏币不足");
    return;
  }

  // The white group is built in an empty table for the new level and replaces group "1" whole, so
  // no old white value survives.
  配置表 白;
  置入白属性(白, 位置, 新等级);
  物品.set_object("1", 白);
  随机首饰属性(物品, 位置, 新等级);
  物品.set_int("//0.205", 新等级);
  物品.set_int("//0.40", 新模板->图标);
  物品.set_text("//0.1", 新名);
  背包.置物品(格, 物品);
  if (!背包.保存()) return;

  发送缓冲 批;
  收取游戏币(文档, 价格, 批);
  取刷新打造(批, k打造窗口, k首饰合成窗口代码);
  取文本提示(批, "合成成功!");
  快速_道具包_单(批, 格, 物品);
  批.追加(料批.取内容());
  服务_Send_快速(连接, 批);
}

void 分解首饰(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("分解首饰");
  const std::string 参数 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  // The whole list is checked and summed before the first slot is emptied.
  const auto 分解 = 取分解格(背包, 参数);
  if (!分解) return;
  const auto& [格表, 精华] = *分解;
  角色文档 文档 = 取角色(角色ID);
  // 125 points of essence cost 1250000 游戏币.
  const std::int64_t 费用 = 精华 * k精华单价;
  if (!扣费后余额(文档, 费用)) {
    文本提示(连接, "游戏币不足");
    return;
  }

  // Must be read before the loop below deletes the piece; the window refresh needs it later.
  const std::int32_t 唯一ID = 背包.取物品(格表.back()).integer("//0.306");
  发送缓冲 空批;
  for (std::int32_t 格 : 格表) {
    背包.删物品(格);
    快速_置空背包_单(空批, 格);
  }
  if (!背包.保存()) return;
  服务_Send_快速(连接, 空批);

  发送缓冲 批;
  收取游戏币(文档, 费用, 批);
  const std::int64_t 新精华 = 文档.integer64("首饰精华") + 精华;
  文档.set_int("首饰精华", 新精华);
  // Stores the document with the new essence total; the panel sent at the end is built from this
  // same document.
  置角色(文档);
  更新角色面板包_整数型(批, 角色ID, "01C203", static_cast<std::int32_t>(新精华));
  取刷新打造(批, std::to_string(唯一ID), k分解窗口代码);
  取组合提示(批, "你花费了" + 外部_金币到文本(static_cast<std::int32_t>(费用)) + "文钱#n，成功分解了首饰，获得了#R" +
                    std::to_string(精华) + "#n点首饰精华。");
  服务_Send_快速(连接, 批);
  初始化背包(连接, 角色ID);
  发送缓冲 面板;
  快速_角色面板(面板, 文档, 0);
  服务_Send_快速(连接, 面板);
  服务_Send(连接, 十六进制到字节集(k分解结束包));
}
