// The item templates the generators make pieces from: "装备配置" (weapons, armour and
// jewellery by name, and the counting word of every piece) and "魂器配置" (soul weapons).
// Each is indexed once per loaded snapshot, in file order, so a grant looks a name or a
// level up without walking the table; a reload of the table brings a new index at the
// next use.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/config.h"

// One template as the generators read it; a member the row lacks reads as 0 or "".
struct 装备模板 {
  std::string 名字;
  std::int32_t 等级 = 0;   // "level", field 205
  std::string 种类;        // "index", the kind word
  std::int32_t 位置 = 0;   // the kind word's equipment position (取装备位置), field 202
  std::int32_t 图标 = 0;   // "icon", field 40
  std::int32_t 性别 = 0;   // "sex", field 29
  std::int32_t 门派 = 0;   // the school number of "phase" (取门派ID), field 44
  std::string 单位;        // "unit", the counting word of the grant tip
};

class 装备模板索引 {
 public:
  explicit 装备模板索引(core::TableSnapshot 表);

  // The table the index was built from.
  const core::TableSnapshot& 表() const { return 表_; }
  // Every template, in file order.
  std::span<const 装备模板> 全部() const { return 模板_; }
  // The template of a name, or nullptr when the table has no object under it.
  const 装备模板* 查(std::string_view 名字) const;
  // The templates of that level, in file order: equipment (any kind word but the three
  // of jewellery) and jewellery (项链, 玉佩, 手镯).
  std::span<const 装备模板* const> 装备(std::int32_t 等级) const;
  std::span<const 装备模板* const> 首饰(std::int32_t 等级) const;
  // The first template in file order with that icon, or nullptr.
  const 装备模板* 图标取(std::int32_t 图标) const;
  // The last template in file order of that level, sex and position, or nullptr.
  const 装备模板* 末个(std::int32_t 等级, std::int32_t 性别, std::int32_t 位置) const;

 private:
  core::TableSnapshot 表_;
  std::vector<装备模板> 模板_;
  std::unordered_map<std::string_view, const 装备模板*> 按名_;
  std::unordered_map<std::int32_t, std::vector<const 装备模板*>> 装备_, 首饰_;
  std::unordered_map<std::int32_t, const 装备模板*> 按图标_;
  std::unordered_map<std::int64_t, const 装备模板*> 末个_;
};

// The indexes of the tables as they stand now. Never null.
std::shared_ptr<const 装备模板索引> 取装备模板();
std::shared_ptr<const 装备模板索引> 取魂器模板();

// The equipment position of a kind word: 武器 1, 帽子 2, 衣服 3, 项链 4, 玉佩 5, 手镯 6, 魂器 8,
// 鞋子 10, any other text 0.
std::int32_t 取装备位置(std::string_view 种类);

// A name drawn (外部_取随机数(1, n)) among the equipment of exactly that level, never a
// piece of jewellery; empty when the level has none.
std::string 取随机装备名(std::int32_t 等级);
// The same among the jewellery of that level.
std::string 取随机首饰名(std::int32_t 等级);
// The first name in file order whose icon is that number; empty when none.
std::string 图标取装备名(std::int32_t 图标);
