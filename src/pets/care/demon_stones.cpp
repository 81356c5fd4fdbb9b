#include "pets/care/demon_stones.h"

#include <array>
#include <limits>
#include <string>

#include "character/demon_stone.h"
#include "character/document.h"
#include "character/save_order.h"
#include "character/store.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/bonus.h"
#include "pets/login_resend.h"
#include "pets/panels/panel.h"
#include "pets/record.h"

namespace {

constexpr std::array<std::string_view, 3> k妖石槽 = {"12", "13", "14"};
constexpr std::int32_t k妖石灵气 = 6000;
// A stone goes only into a pet of at least ten times its level.
constexpr std::int32_t k等级倍数 = 10;

struct 加成行 {
  std::string_view 名字;
  std::string_view 键;
};
constexpr std::array<加成行, 6> k加成键 = {{
    {"风寂云清", "妖石防御"},
    {"凝香幻彩", "妖石气血"},
    {"冰落残阳", "妖石法力"},
    {"枯月流魂", "妖石物伤"},
    {"雷极弧光", "妖石法伤"},
    {"炫影霜星", "妖石速度"},
}};

// The first free slot, or empty when a set stone has the name or all three are taken.
std::string_view 空槽(const 配置表& 妖石, std::string_view 名字) {
  std::string_view 空 = {};
  for (std::string_view 槽 : k妖石槽) {
    if (!character::has_member(妖石, 槽)) {
      if (空.empty()) 空 = 槽;
    } else if (character::member_of(妖石, 槽).text("名字") == 名字) {
      return {};
    }
  }
  return 空;
}

// A stone that can move to another slot: one with its level, name and attribute.
bool 完整(const 配置表& 石) { return 石.integer("等级") != 0 && !石.text("名字").empty() && 石.integer("属性ID") != 0; }

// The stones with the one of that slot taken out: those before it stay where they are,
// the complete ones after it move down, one slot each.
配置表 取出后(const 配置表& 妖石, std::string_view 取出槽) {
  配置表 结果;
  std::size_t 下一个 = 0;
  bool 已过 = false;
  for (std::size_t i = 0; i < k妖石槽.size(); ++i) {
    const std::string_view 槽 = k妖石槽[i];
    if (槽 == 取出槽) {
      已过 = true;
      下一个 = i;
      continue;
    }
    if (!character::has_member(妖石, 槽)) continue;
    const 配置表 石 = character::member_of(妖石, 槽);
    if (!已过) {
      character::put_member(结果, 槽, 石);
    } else if (完整(石)) {
      character::put_member(结果, k妖石槽[下一个++], 石);
    }
  }
  return 结果;
}

}  // namespace

void 宠物_取出妖石(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_取出妖石");
  const std::int32_t 位置 = core::text_to_int32(读取.读文本());
  const std::string 名字 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || !pets::是携带位置(位置)) return;
  const 角色文档 文档 = 取角色(角色ID);
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return;
  宠物记录 宠物 = 仓库.位置取宠物(位置);
  if (!宠物.has("ID")) return;
  if (宠物.text("原名").empty()) {
    文本提示(连接, "读入宠物信息失败!请联系gm!");
    return;
  }
  const 配置表 妖石 = 宠物.object("妖石");
  std::string_view 槽;
  for (std::string_view 候选 : k妖石槽) {
    if (character::has_member(妖石, 候选) && character::member_of(妖石, 候选).text("名字") == 名字) {
      槽 = 候选;
      break;
    }
  }
  if (槽.empty()) return;
  const 配置表 石 = character::member_of(妖石, 槽);
  if (石.integer("等级") == 0) return;
  宠物.set_object("妖石", 取出后(妖石, 槽));
  if (const std::string_view 键 = pets::妖石加成键(名字); !键.empty()) {
    宠物.set_int(键, 封顶相加(宠物.integer64(键), -std::int64_t{石.integer("属性值")}, pets::k整数上限));
  }
  仓库.置宠物(宠物);
  if (!仓库.保存()) return;
  存档角色(角色ID);
  发送缓冲 缓冲;
  取组合提示(缓冲, "移除妖石成功!");
  服务_Send_快速(连接, 缓冲);
  宠物_初始化宠物(连接, 文档);
}

namespace pets {

std::string_view 妖石加成键(std::string_view 名字) {
  for (const 加成行& 行 : k加成键) {
    if (行.名字 == 名字) return 行.键;
  }
  return {};
}

bool 可加入妖石(const 宠物记录& 宠物, std::string_view 名字) { return !空槽(宠物.object("妖石"), 名字).empty(); }

void 用妖石(喂养请求& 请求) {
  TRACE_ROUTINE("宠物_镶嵌妖石");
  // Only a stone of the table: anything else in the slot would be set as a stone of
  // its name.
  if (查妖石种类(请求.物品名) == nullptr) return;
  const std::int32_t 等级 = 请求.物品值("31");
  if (请求.宠物.integer64("等级") < std::int64_t{等级} * k等级倍数) return;
  // Tested before the stone is used: a refused stone stays in the bag.
  if (!可加入妖石(请求.宠物, 请求.物品名)) {
    文本提示(请求.连接, "不能打入相同妖石!");
    return;
  }
  发送缓冲 回复;
  if (!用掉一件(请求, 回复)) return;
  宠物_加入妖石(请求.宠物, 请求.物品名, 等级);
  发送缓冲 宠物包;
  快速_宠物面板(宠物包, 请求.宠物);
  快速_宠物增益(宠物包, 请求.宠物);
  if (!保存喂养(请求)) return;
  存档角色(请求.角色ID);
  服务_Send_快速(请求.连接, 宠物包);
  服务_Send_快速(请求.连接, 回复);
}

}  // namespace pets

bool 宠物_加入妖石(宠物记录& 宠物, std::string_view 名字, std::int32_t 等级) {
  TRACE_ROUTINE("宠物_加入妖石");
  配置表 妖石 = 宠物.object("妖石");
  const std::string_view 槽 = 空槽(妖石, 名字);
  if (槽.empty()) return false;
  配置表 石;
  石.set_text("名字", 名字);
  石.set_int("等级", 等级);
  石.set_int("灵气", k妖石灵气);
  const std::int32_t 属性值 = 取妖石属性值(名字, 等级);
  石.set_int("属性值", 属性值);
  if (const 妖石种类* 种类 = 查妖石种类(名字)) {
    石.set_int("属性ID", 种类->属性ID);
    const std::string_view 键 = pets::妖石加成键(名字);
    宠物.set_int(键, 封顶相加(宠物.integer64(键), 属性值, pets::k整数上限));
  }
  character::put_member(妖石, 槽, 石);
  宠物.set_object("妖石", 妖石);
  return true;
}
