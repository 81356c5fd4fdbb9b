// The four builders of the quick delivery window: custom equipment, custom jewellery, a
// soul weapon with its yin/yang stages, and a treasure or any item of 道具配置 by name.
// Each takes what the window's controls hold, builds one item and gives it to the
// character on the connection (in the game, so its bag is the memory copy). Every item
// takes its identity from 新物品编号. Logic executor.
//
// Each answers the operator's message box: its success text once the item was stored and
// announced, else why nothing was stored ("背包不足", a template the tables lack), or
// nothing at all. The player hears of a full bag by the builder's own tip.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "items/generation/equipment_attributes.h"
#include "net/connection_id.h"

namespace console {

// One attribute row of the window: the chosen attribute (none when the list has no
// selection) and the text of its number box.
struct 属性行值 {
  std::optional<std::int32_t> 编号;
  std::string 数值;
};

struct 定制装备 {
  std::string 模板;        // 组合框发送装备图标
  std::int32_t 套装 = 0;   // 组合框发送装备套装's item value: 269 and 268
  std::int32_t 改造 = 0;   // 编辑框发送装备改造次数: 208
  std::string 颜色;        // 组合框发送装备颜色: 209
  std::array<属性行值, 3> 蓝;
  属性行值 黄, 粉;
  std::array<属性行值, 2> 绿;  // 绿属性, then 绿属性暗伤
};
// Groups "0", "1" (white), and above level 9 "2" (the blue rows), "3" (yellow), "4" (pink)
// and "12" (green); at level 9 or below those four are empty. Full bag: the player is told
// "#G【提示】#n背包不足!". Success: "发送完毕".
std::string 获得装备定制(net::ConnectionId 连接, const 定制装备& 输入);

struct 定制首饰 {
  std::string 名字;   // 首饰名称: the item's name
  std::string 模板;   // 首饰图标: level, position and icon
  std::string 类型;   // 首饰类型: 手镯, 项链 or 玉佩 picks the refining table
  std::array<属性行值, 5> 行;  // 陌生/陌生定制 … 陌生4/陌生定制4
};
// "蓝色", unbound; group "1" white with the type's attribute(s) at half the refining
// maximum of the template's level; rows 1-2 into "2", rows 3-5 into "3", a row whose box
// reads exactly "0" skipped. Full bag: "背包不足!" to the player. Success: "发送成功".
std::string 获得首饰定制(net::ConnectionId 连接, const 定制首饰& 输入);

struct 魂器阶 {
  std::string 阳, 阴;  // the Chinese names the combos show
  std::int32_t 阳值 = 0, 阴值 = 0;
};
struct 定制魂器 {
  std::string 名字;  // 组合框cz1, a name of 魂器配置
  std::int32_t 等级 = 0;  // 魂器等级
  std::array<魂器阶, 5> 阶;
};
// Groups "0" ("金色", 74 = 30, 965 = 1) and "99" (five stages, chaos_value and
// yang_percent 100, the keys of 魂器属性名称取中文阳/阴). Full bag: the player is told
// "#G【提示】#n背包不足!". Success: "发送魂器成功".
std::string 获得魂器s(net::ConnectionId 连接, const 定制魂器& 输入);

// Yang and yin names to their English keys; empty for any other text.
std::string_view 魂器属性名称取中文阳(std::string_view 名称);
std::string_view 魂器属性名称取中文阴(std::string_view 名称);
// The names the yang and yin lists offer, in their order (the yang list leaves out the
// two it cannot take).
std::span<const std::string_view> 魂器阳名单();
std::span<const std::string_view> 魂器阴名单();

struct 法宝输入 {
  std::string 名字;  // 法宝名
  std::int32_t 等级 = 0, 门派 = 0, 道法 = 0, 亲密 = 0;
};
// One unit of the 道具配置 template; a treasure (206 = 8192) takes the window's level,
// school, 道法 and intimacy. A stackable name joins a stack of the same binding and field
// 31. An unknown name tells the player "没有道具配置:<name>" and answers the operator
// nothing; a bag that does not open answers nothing either. Success: "发送成功"; a full bag
// tells the player "背包不足".
std::string 发送法宝(net::ConnectionId 连接, const 法宝输入& 输入);

}  // namespace console
