/*
 * Filters bag items into one list per kind, then sorts each list and cuts it into level bands that
 * become boards. 收入装备 is called for each bag and stores the reform count as sort key beside a JSON
 * text with what an entry needs; 组装备排行 follows once all bags are in, and 子装备排行 turns the texts
 * into packet bytes. A kind's index in k装备种类 links an item to its list and the list to its board.
 */
#include "rankings/equipment_boards.h"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <vector>

#include "character/bag_store.h"
#include "core/config.h"
#include "core/json_table.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "net/packet_writer.h"
#include "rankings/board_file.h"
#include "rankings/first_places.h"

namespace rankings {
namespace {

constexpr std::int32_t k最高完美度 = 10000;
constexpr std::int32_t k满值加分 = 888;
constexpr std::int32_t k装备最低等级 = 70;
constexpr std::int32_t k装备最高等级 = 139;

const 装备种类* 种类于(std::int32_t 位置) {
  for (const 装备种类& 种类 : k装备种类) {
    // The pointer is into k装备种类 itself, which lets 收入装备 turn it back into a list index by
    // subtraction.
    if (种类.位置 == 位置) return &种类;
  }
  return nullptr;
}

bool 入榜(std::int32_t 位置, std::int32_t 等级, std::string_view 颜色, std::int32_t 改造) {
  if (位置 == 1 || 位置 == 2 || 位置 == 3) return true;
  return 位置 == 10 && 等级 >= k装备最低等级 && 颜色 == "绿色" && 改造 >= 5;
}

}  // namespace

std::int32_t 计算装备属性完美度(const boost::json::value& 物品, std::int32_t 等级十位, std::int32_t 位置) {
  const boost::json::object* 项 = 物品.if_object();
  if (项 == nullptr) return 0;
  const 装备种类* 种类 = 种类于(位置);
  const core::TableSnapshot 表 = 种类 != nullptr ? core::取数据表(种类->名) : core::取数据表("");
  std::int32_t 组数 = 0;
  for (const auto& 组 : *项) {
    // Member "0" is left out here and in the attribute walk below, so it never adds to the score.
    if (组.key() != "0") ++组数;
  }
  // The cast drops the fraction: one group gives 666, three give 2000.
  auto 分 = static_cast<std::int32_t>(组数 * 1000 / 1.5);
  const std::string 前缀 = "//" + std::to_string(等级十位) + ".";
  for (const auto& 组 : *项) {
    if (组.key() == "0" || !组.value().is_object()) continue;
    for (const auto& 属性 : 组.value().get_object()) {
      const std::int32_t 值 = core::JsonTable::value_integer(属性.value());
      // The maximum is the part of the table text to the right of the comma, looked up under
      // "//<level tens>.<attribute>".
      const std::int32_t 最大 = core::text_to_int32(文本_取右边(表->text(前缀 + std::string(属性.key())), ","));
      // Only an exact match scores. Three groups with four attributes at their maximum give 2000 +
      // 4 * 888 = 5552.
      if (值 == 最大) 分 += k满值加分;
      if (分 >= k最高完美度) 分 = k最高完美度;
    }
  }
  return 分;
}

void 收入装备(装备排行列表& 列表, const boost::json::value& 背包, std::int32_t 角色ID, std::string_view 主人) {
  const boost::json::object* 格们 = 背包.if_object();
  if (格们 == nullptr) return;
  for (const auto& 格 : *格们) {
    const boost::json::value& 物品 = 格.value();
    const std::int32_t 位置 = 基础整数(物品, "202");
    const 装备种类* 种类 = 种类于(位置);
    if (种类 == nullptr) continue;
    const std::int32_t 等级 = 基础整数(物品, "205");
    const std::int32_t 改造 = 基础整数(物品, "208");
    if (!入榜(位置, 等级, 基础文本(物品, "209"), 改造)) continue;
    boost::json::object o;
    o["level"] = 等级;
    o["唯一ID"] = 基础整数(物品, "306");
    o["改造次数"] = 改造;
    o["主人"] = 主人;
    o["name"] = 基础文本(物品, "1");
    o["所属ID"] = 角色ID;
    o["装备位置"] = 位置;
    o["完美度"] = 计算装备属性完美度(物品, 外部_取绝对整(等级), 位置);
    // The pointer's distance from the start of the table is the list index, so shoes (position 10)
    // go to list 3.
    列表[static_cast<std::size_t>(种类 - k装备种类.data())].emplace_back(改造, boost::json::serialize(o));
  }
}

void 组装备排行_分段(const 装备种类& 种类, std::span<const std::string* const> 文本们, std::int32_t 低, std::int32_t 高) {
  if (文本们.empty()) return;
  if (!种类.第一键.empty()) {
    // The slot takes the owner's id, not the item's, because the award mails are addressed to
    // characters.
    记录排行第一(种类.第一键, std::to_string(高), core::JsonTable::from_text(*文本们.front()).integer("所属ID"));
  }
  写排行榜(种类.头, 文本们, 分段{低, 高}, 子装备排行,
           std::string(种类.名) + std::to_string(低) + "-" + std::to_string(高) + ".ph");
}

void 组装备排行(装备排行列表& 列表) {
  // Weapons, hats, shoes, then clothes.
  for (const std::size_t i : {0u, 1u, 3u, 2u}) {
    // Sorting must come before the split: each band keeps the list's order, and its front entry is
    // recorded as first place.
    希尔排序_希尔排序数据(列表[i]);
    std::array<std::vector<const std::string*>, 7> 段;
    for (const 希尔排序数据& 项 : 列表[i]) {
      const std::int32_t 等级 = core::JsonTable::from_text(*项.文本).integer("level");
      // Clothes, hats and weapons are collected at any level, so this check is what keeps the
      // index below within 0 to 6: level 85 gives 1, level 139 gives 6.
      if (等级 < k装备最低等级 || 等级 > k装备最高等级) continue;
      段[static_cast<std::size_t>((等级 - k装备最低等级) / 10)].push_back(项.文本.get());
    }
    for (std::size_t b = 0; b < 段.size(); ++b) {
      const auto 低 = static_cast<std::int32_t>(k装备最低等级 + 10 * b);
      组装备排行_分段(k装备种类[i], 段[b], 低, 低 + 9);
    }
  }
}

字节集 子装备排行(const std::string& 文本) {
  const core::JsonTable 条目 = core::JsonTable::from_text(文本);
  封包写入类 写入;
  写入.写十六进制("00 07");
  写入.写十六进制("01 31 04");
  写入.写文本(std::to_string(条目.integer("唯一ID")));
  写入.写十六进制("03 79 03");
  写入.写整数(条目.integer("完美度"), true);
  写入.写十六进制("00 01 04");
  写入.写文本(条目.text("name"));
  写入.写十六进制("00 D0 03");
  写入.写整数(条目.integer("改造次数"), true);
  写入.写十六进制("01 32 04");
  写入.写文本(std::to_string(条目.integer("所属ID")) + "|" + std::to_string(条目.integer("唯一ID")));
  写入.写十六进制("00 CA 06");
  写入.写字节(条目.integer("装备位置"));
  写入.写十六进制("00 B0 04");
  写入.写文本(条目.text("主人"));
  return 写入.取字节集();
}

}  // namespace rankings
