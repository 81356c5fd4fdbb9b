/*
 * Trains ghost pets and links them with ordinary ones. Each handler reads positions from the
 * packet, loads copies of the pets, changes them, recomputes them with 计算宠物, puts them back into
 * the store and saves once; the new panels go out only after that save. Concentration and
 * cultivation first charge the character, in a document saved separately from the pet. Soul
 * transfer and symbiosis change several pets, so all of them are put back before the single save.
 */
#include "pets/advancement/ghost_training.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "character/bag_store.h"
#include "character/document.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/computation.h"
#include "pets/panels/panel.h"
#include "pets/panels/partial_panels.h"
#include "pets/pet_removal.h"

namespace {

constexpr std::string_view k凝神草 = "凝神草";
constexpr std::int32_t k凝神层末 = 5;
constexpr std::int32_t k凝神等级末 = 5;
constexpr float k三项几率 = 15.0F;
constexpr float k两项几率 = 30.0F;

// A concentration attribute and the sum its levels go to, in the order a layer is drawn
// from.
struct 凝神属性 {
  std::string_view 名;
  std::string_view 和键;
};
constexpr std::array<凝神属性, 5> k凝神属性 = {{
    {"life_effect", "凝神气血"},
    {"speed_effect", "凝神速度"},
    {"phy_effect", "凝神物攻"},
    {"mag_effect", "凝神法攻"},
    {"mana_effect", "凝神法力"},
}};

constexpr std::int32_t k培元鬼气 = 1000;
constexpr std::int32_t k培元级末 = 5;

// What one cultivation step is worth, per step taken.
struct 培元加成 {
  std::string_view 名;
  std::int32_t 每步;
};
constexpr std::array<培元加成, 5> k培元加成 = {{
    {"speed", 10},
    {"phy_power", 80},
    {"max_life", 500},
    {"mag_power", 50},
    {"def", 200},
}};

// What soul transfer moves from one ghost pet to the other.
constexpr std::array<std::string_view, 9> k移魂键 = {
    "培元介", "培元级", "培元", "凝神", "凝神气血", "凝神速度", "凝神物攻", "凝神法攻", "凝神法力",
};

// The morph counts of the ordinary pet and the symbiosis value each gives the ghost pet.
struct 共生来源 {
  std::string_view 次数键;
  std::string_view 共生键;
};
constexpr std::array<共生来源, 5> k共生来源 = {{
    {"幻化气血次数", "共生气血"},
    {"幻化法力次数", "共生法力"},
    {"幻化速度次数", "共生速度"},
    {"幻化物攻次数", "共生物攻"},
    {"幻化法攻次数", "共生法攻"},
}};
constexpr std::int32_t k共生倍数 = 5;
constexpr std::int32_t k共生介上限 = 6;
constexpr std::int32_t k普通宠类型上限 = 5;

// The ghost pet carried at the position; empty for another kind or none.
宠物记录 训练鬼宠(宠物仓库类& 仓库, std::int32_t 角色ID, std::int32_t 位置) {
  宠物记录 宠物 = pets::携带宠物(仓库, 角色ID, 位置);
  return pets::是鬼宠(宠物.integer("类型")) ? 宠物 : 宠物记录{};
}

// One to three different attributes, each at a level 1 to 5.
配置表 抽凝神层() {
  // The second chance is drawn only when the first fails. Read as percentages, 15 and 30 therefore
  // give three attributes in 15%, two in 0.85 × 30 = 25.5% and one in the remaining 59.5%.
  const std::int32_t 项数 = 取几率(k三项几率) ? 3 : 取几率(k两项几率) ? 2 : 1;
  std::vector<std::string_view> 余下;
  for (const 凝神属性& 属性 : k凝神属性) 余下.push_back(属性.名);
  配置表 层;
  for (std::int32_t i = 0; i < 项数; ++i) {
    const auto 剩 = static_cast<std::int32_t>(余下.size());
    // The draw is 1-based and clamped so that the index below stays inside the list. The drawn
    // name is then erased, which keeps the attributes of a layer different; at most three of five
    // are taken, so the list never runs empty.
    const std::int32_t 第 = std::clamp(外部_取随机数(1, 剩), 1, 剩);
    const std::string_view 名 = 余下[static_cast<std::size_t>(第 - 1)];
    余下.erase(余下.begin() + (第 - 1));
    层.set_int(名, 外部_取随机数(1, k凝神等级末));
  }
  return 层;
}

// The five sums over every layer; members of other names count for nothing.
void 汇总凝神(宠物记录& 宠物) {
  // The sums are rebuilt from zero, so the levels of a replaced layer drop out and an attribute
  // found in no layer is written as 0. Example: life_effect 3 in one layer and 5 in another make
  // 凝神气血 8.
  std::array<std::int64_t, k凝神属性.size()> 和{};
  const 配置表 凝神 = 宠物.object("凝神");
  for (const auto& 层 : 凝神.root().get_object()) {
    if (!层.value().is_object()) continue;
    for (const auto& 项 : 层.value().get_object()) {
      for (std::size_t i = 0; i < k凝神属性.size(); ++i) {
        if (项.key() == k凝神属性[i].名) 和[i] += 配置表::value_integer(项.value());
      }
    }
  }
  for (std::size_t i = 0; i < k凝神属性.size(); ++i) 宠物.set_int(k凝神属性[i].和键, 和[i]);
}

// A key moves as it is: present with its value, or absent.
void 交换键(宠物记录& 甲, 宠物记录& 乙, std::string_view 键) {
  // Both values are copied before either record is written; otherwise the first write would
  // overwrite the value the other pet is to receive.
  std::optional<boost::json::value> 甲值, 乙值;
  if (const boost::json::value* v = 甲.find(键)) 甲值 = *v;
  if (const boost::json::value* v = 乙.find(键)) 乙值 = *v;
  if (乙值) {
    甲.set_value(键, *乙值);
  } else {
    甲.remove(键);
  }
  if (甲值) {
    乙.set_value(键, *甲值);
  } else {
    乙.remove(键);
  }
}

void 面板和共生(发送缓冲& 缓冲, const std::vector<const 宠物记录*>& 宠物们, const 宠物仓库类& 仓库) {
  for (const 宠物记录* 宠物 : 宠物们) 快速_宠物面板(缓冲, *宠物, 仓库);
  for (const 宠物记录* 宠物 : 宠物们) 快速共生界面(缓冲, *宠物);
}

}  // namespace

void 鬼宠凝神(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("鬼宠凝神");
  const std::int32_t 位置 = 读取.读短整数();
  const std::int32_t 层号 = 读取.读字节();
  读取.读字节();
  // The panel shows layers 1 to 5 only: another number would be paid for and never seen.
  if (层号 < 1 || 层号 > k凝神层末) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  宠物仓库类 仓库;
  宠物记录 宠物 = 训练鬼宠(仓库, 角色ID, 位置);
  if (!宠物.has("ID")) return;

  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  发送缓冲 槽缓冲;
  // The second call, with the other flag value, runs only when the first one fails, so one herb
  // pays for the layer whichever call finds it.
  if (!背包.名字删除物品(k凝神草, 1, false, 槽缓冲) && !背包.名字删除物品(k凝神草, 1, true, 槽缓冲)) {
    文本提示(连接, "背包凝神草不足，无法凝神");
    return;
  }
  if (!背包.保存()) return;
  服务_Send_快速(连接, 槽缓冲);
  封包写入类 写入;
  写入.写十六进制("B2 DA");
  写入.写短整数(位置, true);
  写入.写字节(1);
  服务_Send(连接, 写入.取封包());

  配置表 凝神 = 宠物.object("凝神");
  const std::string 层键 = std::to_string(层号);
  // The drawn layer replaces the old one whole, so attributes of the earlier draw do not linger;
  // the other layers stay. The object must be back in the pet before 汇总凝神, which reads it from
  // there.
  凝神.remove(层键);
  凝神.set_object(层键, 抽凝神层());
  宠物.set_object("凝神", 凝神);
  汇总凝神(宠物);
  计算宠物(宠物, true);
  仓库.置宠物(宠物);
  if (!仓库.保存()) return;

  发送缓冲 缓冲;
  快速凝神界面(缓冲, 宠物);
  快速_宠物面板(缓冲, 宠物, 仓库);
  文本提示(连接, "#R凝神成功！");
  服务_Send_快速(连接, 缓冲);
}

void 培元升级属性加成(宠物记录& 宠物) {
  std::int32_t 介 = 宠物.integer("培元介");
  std::int32_t 级 = 宠物.integer("培元级");
  // A pet without cultivation starts at 介 1, 级 1. After 级 5 the next step opens the following 介 at
  // 级 1: 1/5 becomes 2/1. There is no upper bound on 介 here.
  if (介 < 1 || 级 < 1) {
    介 = 1;
    级 = 1;
  } else if (级 + 1 > k培元级末) {
    ++介;
    级 = 1;
  } else {
    ++级;
  }
  // Counts all steps from the start, so the bonuses are replaced by totals and not added to the
  // old ones. 介 2, 级 3 is 3 + 1 × 5 = 8 steps: speed 80, max_life 4000.
  const std::int64_t 步数 = 级 + (std::int64_t{介} - 1) * k培元级末;
  配置表 培元;
  for (const 培元加成& 项 : k培元加成) 培元.set_int(项.名, 步数 * 项.每步);
  宠物.set_object("培元", 培元);
  宠物.set_int("培元介", 介);
  宠物.set_int("培元级", 级);
}

void 鬼宠培元(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("鬼宠培元");
  const std::int32_t 位置 = 读取.读短整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  宠物仓库类 仓库;
  宠物记录 宠物 = 训练鬼宠(仓库, 角色ID, 位置);
  if (!宠物.has("ID")) return;
  // The client waits for this answer to every step it asks for, paid or not.
  封包写入类 写入;
  写入.写十六进制("B2 D8");
  写入.写短整数(位置, true);
  写入.写十六进制("01 00 01");
  写入.写文本("speed");
  服务_Send(连接, 写入.取封包());

  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 鬼气 = 文档.integer("鬼气");
  if (鬼气 < k培元鬼气) {
    文本提示(连接, "角色鬼气不足，无法培元宠物");
    return;
  }
  文档.set_int("鬼气", 鬼气 - k培元鬼气);
  if (!置角色(文档)) return;
  发送缓冲 面板缓冲;
  更新角色面板包_整数型(面板缓冲, 角色ID, "03C003", 鬼气 - k培元鬼气);
  服务_Send_快速(连接, 面板缓冲);

  培元升级属性加成(宠物);
  计算宠物(宠物, true);
  仓库.置宠物(宠物);
  if (!仓库.保存()) return;
  发送缓冲 缓冲;
  快速培元界面(缓冲, 宠物);
  快速_宠物面板(缓冲, 宠物, 仓库);
  文本提示(连接, "#R培元成功！");
  服务_Send_快速(连接, 缓冲);
}

void 鬼宠移魂(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("鬼宠移魂");
  const std::int32_t 位置甲 = 读取.读短整数();
  const std::int32_t 位置乙 = 读取.读短整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  宠物仓库类 仓库;
  宠物记录 甲 = 训练鬼宠(仓库, 角色ID, 位置甲);
  宠物记录 乙 = 训练鬼宠(仓库, 角色ID, 位置乙);
  if (!甲.has("ID") || !乙.has("ID")) return;

  // One position twice swaps a pet's values with themselves.
  for (std::string_view 键 : k移魂键) 交换键(甲, 乙, 键);
  // Recomputed only after all nine keys have changed sides, so neither pet is calculated from a
  // half-finished swap.
  计算宠物(甲, true);
  计算宠物(乙, true);
  仓库.置宠物(甲);
  仓库.置宠物(乙);
  if (!仓库.保存()) return;

  发送缓冲 缓冲;
  快速培元界面(缓冲, 甲);
  快速培元界面(缓冲, 乙);
  快速凝神界面(缓冲, 甲);
  快速凝神界面(缓冲, 乙);
  快速_宠物面板(缓冲, 甲, 仓库);
  快速_宠物面板(缓冲, 乙, 仓库);
  文本提示(连接, "#R移魂成功！");
  服务_Send_快速(连接, 缓冲);
}

void 鬼宠共生(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("鬼宠共生");
  const std::int32_t 位置甲 = 读取.读短整数();
  const std::int32_t 位置乙 = 读取.读短整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  宠物仓库类 仓库;
  宠物记录 X = pets::携带宠物(仓库, 角色ID, 位置甲);
  宠物记录 Y = pets::携带宠物(仓库, 角色ID, 位置乙);
  if (!X.has("ID") || !Y.has("ID")) return;
  const auto 普通 = [](const 宠物记录& 宠物) { return 宠物.integer("类型") <= k普通宠类型上限; };
  宠物记录* 鬼宠 = nullptr;
  宠物记录* 普通宠 = nullptr;
  // The two positions may come in either order, but the pair must be one ghost pet and one
  // ordinary pet. The pointers refer to X and Y themselves, so what is written through them is
  // stored with those records below.
  if (pets::是鬼宠(X.integer("类型")) && 普通(Y)) {
    鬼宠 = &X;
    普通宠 = &Y;
  } else if (pets::是鬼宠(Y.integer("类型")) && 普通(X)) {
    鬼宠 = &Y;
    普通宠 = &X;
  } else {
    return;
  }

  // A former partner must not keep naming a pet that now lives with another.
  const std::int32_t X_ID = X.integer("ID");
  const std::int32_t Y_ID = Y.integer("ID");
  std::vector<宠物记录> 旧伙伴;
  for (const 宠物记录* 宠物 : {&X, &Y}) {
    const std::int32_t 伙伴ID = core::text_to_int32(宠物->text("共生ID"));
    // X and Y are skipped because their links are rewritten below; storing a separately loaded
    // copy of either would be pointless. If both name the same former partner, the check that
    // follows handles it once.
    if (伙伴ID == 0 || 伙伴ID == X_ID || 伙伴ID == Y_ID) continue;
    if (std::any_of(旧伙伴.begin(), 旧伙伴.end(), [&](const 宠物记录& p) { return p.integer("ID") == 伙伴ID; })) {
      continue;
    }
    宠物记录 伙伴 = 仓库.取宠物(伙伴ID);
    if (!伙伴.has("ID")) continue;
    清除共生(伙伴);
    计算宠物(伙伴, true);
    仓库.置宠物(伙伴);
    旧伙伴.push_back(std::move(伙伴));
  }

  for (const 共生来源& 项 : k共生来源) {
    // The ghost pet gets five points per morph of the ordinary one: 12 in 幻化气血次数 give 共生气血 60.
    鬼宠->set_int(项.共生键, std::int64_t{普通宠->integer(项.次数键)} * k共生倍数);
  }
  // The ordinary pet gets one value for all five keys, from the ghost pet's 介 (counted up to 6)
  // and 类型. For 类型 6, 介 3 gives 3 × 2 + 1 = 7, and 介 8 gives 6 × 2 + 1 = 13.
  const std::int64_t 普通值 =
      std::int64_t{std::min(鬼宠->integer("培元介"), k共生介上限)} * 2 + (鬼宠->integer("类型") - k普通宠类型上限);
  for (const 共生来源& 项 : k共生来源) 普通宠->set_int(项.共生键, 普通值);
  X.set_text("共生ID", std::to_string(Y_ID));
  X.set_text("共生名", Y.text("原名"));
  Y.set_text("共生ID", std::to_string(X_ID));
  Y.set_text("共生名", X.text("原名"));
  计算宠物(X, true);
  计算宠物(Y, true);
  仓库.置宠物(X);
  仓库.置宠物(Y);
  // The pair and any former partners are stored by this one save; if it is refused, no panel is
  // sent.
  if (!仓库.保存()) return;

  发送缓冲 缓冲;
  面板和共生(缓冲, {&X, &Y}, 仓库);
  for (const 宠物记录& 伙伴 : 旧伙伴) 面板和共生(缓冲, {&伙伴}, 仓库);
  服务_Send_快速(连接, 缓冲);
}

void 取消共生(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("取消共生");
  const std::int32_t 位置 = 读取.读短整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  宠物仓库类 仓库;
  宠物记录 X = pets::携带宠物(仓库, 角色ID, 位置);
  if (!X.has("ID")) return;
  const std::int32_t 伙伴ID = core::text_to_int32(X.text("共生ID"));
  // The partner's ID is read before 清除共生 works on X. With no partner, or an ID naming X itself, Y
  // stays empty and only X is cleared, stored and shown.
  宠物记录 Y = 伙伴ID != 0 && 伙伴ID != X.integer("ID") ? 仓库.取宠物(伙伴ID) : 宠物记录{};
  清除共生(X);
  计算宠物(X, true);
  仓库.置宠物(X);
  std::vector<const 宠物记录*> 宠物们{&X};
  if (Y.has("ID")) {
    清除共生(Y);
    计算宠物(Y, true);
    仓库.置宠物(Y);
    宠物们.push_back(&Y);
  }
  if (!仓库.保存()) return;

  发送缓冲 缓冲;
  面板和共生(缓冲, 宠物们, 仓库);
  服务_Send_快速(连接, 缓冲);
}
