// The appearance stores as a request sees them: an object opened on a character copies
// its saved store out of memory (store_memory.h), the request reads and changes the copy,
// and the save that matches what changed puts it back and queues the row's write. Open
// the character's stores first (载入外观后); an object opened on stores that are not held
// stays empty and saves nothing.
//
// Store labels and their positions (搜寻空位 tries them upward; a label the class does not
// know, or a range that is full, gives 0, which callers treat as a full store):
//   "fasion_store" 4001-4025, "custom_store" 5001-5200, "effect_store" 4501-4525,
//   "follow_pet_store" 5201-5225, "team_icon_store" 5401-5425.
// Only the object's own store is searched, whatever the label.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json_table.h"
#include "fashion/store_memory.h"

namespace fashion {

inline constexpr std::string_view k时装仓库 = "fasion_store";
inline constexpr std::string_view k自定义仓库 = "custom_store";
inline constexpr std::string_view k特效仓库 = "effect_store";
inline constexpr std::string_view k跟宠仓库 = "follow_pet_store";
inline constexpr std::string_view k队标仓库 = "team_icon_store";

// The first and last position of a label; {0, 0} for a label that is none of the five.
struct 位置范围 {
  std::int32_t 首 = 0;
  std::int32_t 末 = 0;
};
位置范围 取位置范围(std::string_view 标签);

// A store of names (position -> item name) with the name worn.
class 名字仓库类 {
 public:
  void 打开(std::int32_t 角色ID);
  // Puts the store and the worn name back; nothing when the object was not opened.
  void 保存();
  core::JsonTable 取所有() const { return 仓库_; }
  void 置时装(std::int32_t 位置, std::string_view 名字);
  std::int32_t 搜寻空位(std::string_view 标签) const;
  // The first position in member order that holds the name: 1 and 位置 set, else 0 and
  // 位置 unchanged.
  std::int32_t 取时装(std::string_view 名字, std::int32_t& 位置) const;
  std::string 取位置时装(std::string_view 位置) const;
  std::string 取穿戴() const { return 穿戴_; }
  std::string 置穿戴(std::string_view 名字);
  void 删时装(std::int32_t 位置);

 protected:
  // 已知: the labels 搜寻空位 knows, one bit each in the order of the list above.
  名字仓库类(名字仓库种类 种类, unsigned 已知) : 种类_(种类), 已知_(已知) {}

  名字仓库种类 种类_;
  unsigned 已知_;
  std::int32_t 角色ID_ = 0;
  bool 已开_ = false;
  core::JsonTable 仓库_;
  std::string 穿戴_;
};

class 特效类 : public 名字仓库类 {
 public:
  特效类();
};
class 跟宠类 : public 名字仓库类 {
 public:
  跟宠类();
};
class 队标类 : public 名字仓库类 {
 public:
  队标类();
};

// The fashions, and the custom pieces over the same object. The store field holds the
// store opened last: after 打开_自定义 the custom store (取所有, 置自定义时装, ...) while the
// worn text is still the fashion's. Such an object saves with 保存自定义 and 保存自定义穿戴;
// its 保存 does nothing, so the custom store never lands in the fashion row.
class 时装类 : public 名字仓库类 {
 public:
  时装类();
  void 打开(std::int32_t 角色ID);
  void 打开_自定义(std::int32_t 角色ID);
  void 保存();
  core::JsonTable 取自定义穿戴() const { return 自定义穿戴_; }
  core::JsonTable 取穿戴部件(std::int32_t 装备位置) const;
  void 删自定义时装(std::int32_t 位置) { 删时装(位置); }
  void 删穿戴部件(std::int32_t 装备位置);
  void 置自定义时装(std::int32_t 位置, const core::JsonTable& 部件);
  void 置穿戴部件(std::int32_t 装备位置, const core::JsonTable& 部件);
  void 保存自定义();
  void 保存自定义穿戴();
  // The first piece in member order whose 名称 is the name, 位置 set to its position; 位置
  // 0 and an empty record when none.
  core::JsonTable 查找自定义时装(std::string_view 名称, std::int32_t& 位置) const;

 private:
  bool 自定义_ = false;  // the store field holds the custom store
  bool 已开自定义_ = false;
  core::JsonTable 自定义穿戴_;
};

}  // namespace fashion
