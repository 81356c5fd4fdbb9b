#include "social/mail/reward_text.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "character/bag_store.h"
#include "character/bonus_packet.h"
#include "character/cultivation.h"
#include "character/document.h"
#include "character/experience.h"
#include "character/grants.h"
#include "character/pet_store.h"
#include "character/title_packet.h"
#include "character/titles.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/generation/attribute_names.h"
#include "items/generation/equipment_templates.h"
#include "items/generation/jewellery.h"
#include "items/item_grant.h"
#include "items/item_use_effects.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"

namespace {

constexpr std::string_view k条目标记 = "#I";
constexpr std::string_view k宠物已满 = "#R宠物携带上限，无法领取邮件宠物，清理宠物后再次领取";

// The magic weapons whose polarity the item grant must not draw.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 4> k法宝相性{{
    {"番天印", 1},
    {"定海珠", 3},
    {"阴阳镜", 4},
    {"混元金斗", 5},
}};

std::int32_t 相性之(std::string_view 名字) {
  for (const auto& [法宝, 相性] : k法宝相性) {
    if (法宝 == 名字) return 相性;
  }
  return 0;
}

// A polarity by its attribute name, "金相性" (45) to "土相性" (49): 1 to 5; 0 for any
// other text.
std::int32_t 相性名之(std::string_view 名) {
  constexpr std::int32_t k金相性 = 45;
  const std::int32_t 编号 = 属性名称取ID(名);
  return 编号 >= k金相性 && 编号 < k金相性 + 5 ? 编号 - k金相性 + 1 : 0;
}

// What a jewellery entry gives: its pieces with the presets of the jewellery grant. Any
// name not listed is one piece of that name without presets.
struct 首饰套 {
  std::string_view 名字;
  std::array<std::string_view, 4> 件;
  首饰选项 选项;
};
constexpr 首饰套 k首饰套[] = {
    {"80级相五玉佩项链", {"七龙珠", "天机锁链"}, {.相五 = true}},
    {"80级相五手镯一对", {"闭月双环", "闭月双环"}, {.相五 = true}},
    {"90级相五满敏一套", {"金蝉宝囊", "秘魔灵珠", "三清手镯", "三清手镯"}, {.相五 = true, .满敏 = true}},
    {"100级相五满敏一套", {"通灵宝玉", "金碧莲花", "天星奇光", "天星奇光"}, {.相五 = true, .满敏 = true, .附加 = true}},
    {"80级相八玉佩项链", {"七龙珠", "天机锁链"}, {.相八 = true}},
    {"80级相八手镯一对", {"闭月双环", "闭月双环"}, {.相八 = true}},
    {"80级相十二玉佩项链", {"七龙珠", "天机锁链"}, {.相十二 = true}},
    {"80级相十二手镯一对", {"闭月双环", "闭月双环"}, {.相十二 = true}},
};
// The whole level-130 five-attribute set, placed on the character's bag in one save.
constexpr std::string_view k一套130X5首饰 = "一套130X5首饰";
constexpr std::int32_t k一套件数 = 4;

const 首饰套* 查首饰套(std::string_view 名字) {
  for (const 首饰套& 套 : k首饰套) {
    if (套.名字 == 名字) return &套;
  }
  return nullptr;
}

// The first piece of an entry the equipment table does not know, which the grant would
// skip in silence; none when it knows them all. The level-130 set's pieces are the
// grant's own. An empty name would be drawn among the jewellery of level 0: there is none.
std::optional<std::string_view> 缺模板首饰(std::string_view 名字) {
  if (名字 == k一套130X5首饰) return std::nullopt;
  const auto 模板表 = 取装备模板();
  if (const 首饰套* 套 = 查首饰套(名字)) {
    for (std::string_view 件 : 套->件) {
      if (!件.empty() && 模板表->查(件) == nullptr) return 件;
    }
    return std::nullopt;
  }
  if (名字.empty() || 模板表->查(名字) == nullptr) return 名字;
  return std::nullopt;
}

// The pieces an entry gives, each taking a bag slot: the claim is refused unless the bag
// has room for every one.
void 首饰所需(std::string_view 名字, std::vector<待放道具>& 道具) {
  if (名字 == k一套130X5首饰) {
    for (std::int32_t 件 = 0; 件 < k一套件数; ++件) 道具.push_back({名字, 1, 0});
  } else if (const 首饰套* 套 = 查首饰套(名字)) {
    for (std::string_view 件 : 套->件) {
      if (!件.empty()) 道具.push_back({件, 1, 0});
    }
  } else {
    道具.push_back({名字, 1, 0});
  }
}

void 授予首饰(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 名字, 发送缓冲& 回复) {
  if (名字 == k一套130X5首饰) {
    背包类 背包;
    if (!背包.打开背包(角色ID)) return;
    获得一套130X5首饰(背包, 回复);
    背包.保存();
    return;
  }
  if (const 首饰套* 套 = 查首饰套(名字)) {
    for (std::string_view 件 : 套->件) {
      if (!件.empty()) 获得首饰(连接, 件, 0, 0, 套->选项);
    }
    return;
  }
  获得首饰(连接, 名字);
}

// The kinds whose whole grant is an amount.
struct 数额种类 {
  std::string_view 种类;
  void (*发放)(net::ConnectionId 连接, std::int32_t 数额);
};
constexpr 数额种类 k数额种类[] = {
    // One recharge: the three balances at the ratios the operator's boxes show now.
    {"充值",
     [](net::ConnectionId c, std::int32_t n) {
       获得积分(c, 充值折算(n, "编辑框22"), "充值");
       获得金元宝(c, 充值折算(n, "编辑框31"), "邮件奖励处理");
       获得抽奖(c, 充值折算(n, "编辑框30"), "充值");
     }},
    {"道法", [](net::ConnectionId c, std::int32_t n) { 获得道法(c, n); }},
    {"经验", [](net::ConnectionId c, std::int32_t n) { 获得经验(c, n, "邮件"); }},
    {"道行", [](net::ConnectionId c, std::int32_t n) { 获得道行(c, n); }},
    {"金元宝", [](net::ConnectionId c, std::int32_t n) { 获得金元宝(c, n, "邮件奖励处理"); }},
    {"金币", [](net::ConnectionId c, std::int32_t n) { 获得游戏币(c, n); }},
    {"银元宝", [](net::ConnectionId c, std::int32_t n) { 获得银元宝(c, n, "邮件"); }},
    {"积分", [](net::ConnectionId c, std::int32_t n) { 获得积分(c, n, "邮件"); }},
    {"潜能", [](net::ConnectionId c, std::int32_t n) { 获得潜能(c, n); }},
    {"阴德", [](net::ConnectionId c, std::int32_t n) { 获得阴德(c, n); }},
};

bool 是数额种类(std::string_view 种类) {
  for (const 数额种类& 数额 : k数额种类) {
    if (数额.种类 == 种类) return true;
  }
  return false;
}

// The text up to the mark; empty when the mark is missing.
std::string_view 取到(std::string_view 文本, std::string_view 标记) {
  const std::size_t 位置 = 文本.find(标记);
  return 位置 == std::string_view::npos ? std::string_view() : 文本.substr(0, 位置);
}

// An item's level part "·<n>级": where its "·" stands and the level. Only a number
// between the two counts, so a "·" inside an item's name stays part of the name.
std::optional<std::pair<std::size_t, std::int32_t>> 等级部分(std::string_view 正文) {
  static constexpr std::string_view 点 = "·";
  for (std::size_t 位置 = 正文.find(点); 位置 != std::string_view::npos; 位置 = 正文.find(点, 位置 + 点.size())) {
    const std::string_view 之后 = 正文.substr(位置 + 点.size());
    const std::size_t 级 = 之后.find("级");
    if (级 == std::string_view::npos) break;
    if (const std::optional<std::int32_t> 等级 = core::exact_int32(之后.substr(0, 级))) {
      return std::pair{位置, *等级};
    }
  }
  return std::nullopt;
}

std::vector<奖励条目> 读全部条目(std::string_view 文本) {
  std::vector<std::string> 条目们;
  奖励split(文本, 条目们);
  std::vector<奖励条目> 结果;
  for (const std::string& 条目 : 条目们) {
    if (std::optional<奖励条目> 读出 = 读奖励条目(条目)) 结果.push_back(std::move(*读出));
  }
  return 结果;
}

// A title is added under its own text and worn at once.
void 授予称谓(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 称号, 发送缓冲& 回复) {
  角色文档 文档 = 取角色(角色ID);
  角色_增加称谓(文档, 称号, 称号);
  文档.set_text("称谓", 称号);
  置角色(文档);
  角色_取称号包(回复, 文档);
  快速_角色增益(回复, 文档, false);
  服务_Send_快速(连接, 回复);
  回复.清空();
}

}  // namespace

std::int32_t 奖励split(std::string_view 文本, std::vector<std::string>& 条目) {
  return 文本_取中间数组(文本, k条目标记, k条目标记, 条目);
}

std::optional<奖励条目> 读奖励条目(std::string_view 条目) {
  const std::size_t 竖线 = 条目.find('|');
  if (竖线 == std::string_view::npos) return std::nullopt;
  奖励条目 结果;
  结果.种类 = std::string(条目.substr(0, 竖线));
  结果.数量 = core::text_to_int32(文本_取右边(条目, "#r"));
  const std::string_view 正文 = 条目.substr(竖线 + 1);
  if (结果.种类 == "宠物") {
    结果.名字 = std::string(取到(正文, "("));
  } else if (结果.种类 == "物品") {
    if (const auto 等级 = 等级部分(正文)) {
      结果.名字 = std::string(正文.substr(0, 等级->first));
      结果.等级 = 等级->second;
    } else {
      结果.名字 = std::string(取到(正文, "#"));
    }
  } else if (结果.种类 == "法宝") {
    // "番天印·金相性·3级": the name, the polarity it was shown with, the level.
    结果.名字 = std::string(取到(正文, "·"));
    if (!结果.名字.empty()) {
      const std::string_view 之后 = 正文.substr(结果.名字.size() + std::string_view("·").size());
      const std::string_view 相 = 取到(之后, "·");
      结果.相性 = 相性名之(相.empty() ? 取到(之后, "#") : 相);
    }
    if (const auto 等级 = 等级部分(正文)) 结果.等级 = 等级->second;
  } else if (结果.种类 == "称谓" || 结果.种类 == "首饰") {
    结果.名字 = std::string(取到(正文, "#"));
  }
  return 结果;
}

bool 可领取邮件奖励(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 文本) {
  TRACE_ROUTINE("可领取邮件奖励");
  宠物仓库类 宠物;
  宠物.打开宠物(角色ID);
  std::int32_t 空位 = 0;
  for (std::int32_t 位置 = 1; 位置 <= 8; ++位置) {
    if (宠物.位置取宠物(位置).empty()) ++空位;
  }
  // Asked for even when the mail holds no pet.
  if (空位 == 0) {
    文本提示(连接, k宠物已满);
    return false;
  }
  const std::vector<奖励条目> 条目们 = 读全部条目(文本);
  std::int32_t 宠物数 = 0;
  std::vector<待放道具> 道具;
  // Whatever the grant would skip is refused here, before the mail is marked claimed: the
  // mail stays and pays once the tables know the name, and a kind no grant knows (a
  // sender's slip) shows instead of passing for paid.
  for (const 奖励条目& 条目 : 条目们) {
    if (条目.数量 <= 0 || 条目.种类.empty() || 条目.种类 == "称谓" || 是数额种类(条目.种类)) continue;
    if (条目.种类 == "首饰") {
      if (const std::optional<std::string_view> 缺 = 缺模板首饰(条目.名字)) {
        文本提示(连接, "没有装备配置:" + std::string(*缺));
        return false;
      }
      首饰所需(条目.名字, 道具);
    } else if (条目.种类 == "宠物") {
      // One pet an entry, whatever its count.
      if (!有宠物配置(条目.名字)) {
        文本提示(连接, "没有宠物配置:" + 条目.名字);
        return false;
      }
      ++宠物数;
    } else if (条目.种类 == "物品" || 条目.种类 == "法宝") {
      if (!有道具模板(条目.名字)) {
        文本提示(连接, "没有道具配置:" + 条目.名字);
        return false;
      }
      道具.push_back({条目.名字, 条目.数量, 0});
    } else {
      文本提示(连接, "未知奖励:" + 条目.种类);
      return false;
    }
  }
  // A place for each pet, or one of them would be lost.
  if (空位 < 宠物数) {
    文本提示(连接, k宠物已满);
    return false;
  }
  if (道具.empty()) return true;
  背包类 背包;
  if (!背包.打开背包(角色ID)) return false;
  if (!背包容得下(背包, 道具)) {
    文本提示(连接, "背包不足");
    return false;
  }
  return true;
}

void 邮件奖励处理(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 文本) {
  TRACE_ROUTINE("邮件奖励处理");
  发送缓冲 回复;
  for (const 奖励条目& 条目 : 读全部条目(文本)) {
    if (条目.种类 == "称谓") {
      授予称谓(连接, 角色ID, 条目.名字, 回复);
      continue;
    }
    if (条目.数量 <= 0) continue;
    if (条目.种类 == "物品" || 条目.种类 == "法宝") {
      const std::int32_t 相性 = 条目.相性 != 0 ? 条目.相性 : 相性之(条目.名字);
      获得道具(连接, 条目.名字, 条目.数量, 0, 条目.等级 > 0 ? 条目.等级 : 1, true, 0, 相性);
    } else if (条目.种类 == "宠物") {
      获得宠物(连接, 条目.名字);
    } else if (条目.种类 == "首饰") {
      授予首饰(连接, 角色ID, 条目.名字, 回复);
    } else {
      for (const 数额种类& 种类 : k数额种类) {
        if (种类.种类 == 条目.种类) 种类.发放(连接, 条目.数量);
      }
    }
  }
  服务_Send_快速(连接, 回复);
}
