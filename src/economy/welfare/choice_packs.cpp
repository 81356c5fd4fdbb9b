#include "economy/welfare/choice_packs.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "character/document.h"
#include "core/json_table.h"
#include "core/trace.h"
#include "items/generation/jewellery.h"
#include "items/generation/level_suits.h"
#include "items/generation/template_equipment.h"
#include "items/item_grant.h"
#include "items/item_use_effects.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "session/client_table.h"

namespace economy {
namespace {

constexpr std::string_view k首饰礼包 = "130自选首饰礼包";
constexpr std::string_view k套装礼包 = "130自选套装礼包";
constexpr std::int32_t k套装改造等级 = 12;

// The set's groups "2" and "3" as the client shows them: a key with a bracket is a key of
// its own ("13)" is not "13"), so they are kept as the texts they are.
struct 首饰套 {
  std::int32_t 套;
  std::string_view 组2;
  std::string_view 组3;
};
constexpr std::array<首饰套, 3> k首饰套{{
    {5, R"j({"2":32,"13)":32,"221)":5})j", R"j({"221)":5,"2)":32,"13)":32})j"},
    {1, R"j({"9":32,"13)":32,"221)":5})j", R"j({"221)":5,"9)":32,"13)":32})j"},
    {4, R"j({"221":5,"169)":20,"13)":32})j", R"j({"13)":32,"221)":5,"169)":20})j"},
}};
constexpr std::array<std::string_view, 4> k首饰件{"千彩流光", "岚金火链", "游火灵焰", "岚金火链"};

constexpr std::array<std::string_view, 5> k130武器{"赤眼神龙枪", "红绫火毒爪", "九天玄冥剑", "红云火霞扇", "玄黄破坚锤"};
// Clothes, then hat, of sex 1 and sex 2.
constexpr std::array<std::array<std::string_view, 2>, 2> k130衣帽{{{"天玄真神甲", "白玉星冠"}, {"万霞霓罗裳", "九彩玲珠冠"}}};
constexpr std::string_view k130鞋子 = "雷弧闪";

std::int32_t 法宝相性(std::string_view 法宝) {
  if (法宝 == "混元金斗") return 5;
  if (法宝 == "番天印") return 1;
  if (法宝 == "定海珠") return 4;
  return 0;
}

}  // namespace

bool 保存背包并发送(net::ConnectionId 连接, 背包类& 背包, const 发送缓冲& 批) {
  if (!背包.保存()) return false;
  服务_Send_快速(连接, 批);
  return true;
}

bool 取出礼包(背包类& 背包, std::string_view 礼包, 发送缓冲& 批) {
  return 背包.名字删除物品(礼包, 1, false, 批) || 背包.名字删除物品(礼包, 1, true, 批);
}

void 打开宠物礼包(net::ConnectionId 连接, std::string_view 礼包, std::string_view 宠物) {
  TRACE_ROUTINE("打开宠物礼包");
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return;
  发送缓冲 批;
  if (!取出礼包(背包, 礼包, 批)) return;
  // Checked before the pack leaves the bag: a pet that cannot be made keeps the pack.
  if (!有宠物配置(宠物) || !有宠物空位(连接)) return;
  if (!保存背包并发送(连接, 背包, 批)) return;
  获得宠物(连接, 宠物, false);
}

void 打开自选法宝礼包(net::ConnectionId 连接, std::string_view 法宝, std::int32_t 等级) {
  TRACE_ROUTINE("打开自选法宝礼包");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  发送缓冲 批;
  if (!背包.名字删除物品(std::to_string(等级) + "级自选法宝礼包", 1, true, 批)) return;
  // The grant's own refusals, asked of the bag as it is once the pack is out.
  if (!有道具模板(法宝)) {
    文本提示(连接, "没有道具配置:" + std::string(法宝));
    return;
  }
  const 待放道具 清单[] = {{法宝, 1, 0}};
  if (!背包容得下(背包, 清单)) {
    文本提示(连接, "背包不足");
    return;
  }
  if (!保存背包并发送(连接, 背包, 批)) return;
  获得道具(连接, 法宝, 1, 0, 等级, false, 0, 法宝相性(法宝));
}

void 打开130自选首饰礼包(net::ConnectionId 连接, std::int32_t 套) {
  TRACE_ROUTINE("打开130自选首饰礼包");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const auto 行 = std::ranges::find(k首饰套, 套, &首饰套::套);
  if (行 == k首饰套.end()) return;
  const 配置表 组2 = 配置表::from_text(行->组2);
  const 配置表 组3 = 配置表::from_text(行->组3);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  发送缓冲 批;
  if (!背包.名字删除物品(k首饰礼包, 1, true, 批)) {
    文本提示(连接, "你哪里有#Y130自选首饰礼包#n!");
    return;
  }
  for (std::string_view 件 : k首饰件) {
    std::string 名字(件);
    配置表 基础;
    std::int32_t 唯一ID = 0;
    // A piece without a slot drops the view and the batch: pack and pieces stay unmade.
    if (!获得首饰_Vey(背包, 背包.取背包空位(), 0, 批, 名字, 基础, false, 组2, 组3, 唯一ID)) {
      文本提示(连接, "背包没有4个空位!请整理背包再来!");
      return;
    }
  }
  保存背包并发送(连接, 背包, 批);
}

void 打开130自选套装礼包(net::ConnectionId 连接, std::int32_t 变体) {
  TRACE_ROUTINE("打开130自选套装礼包");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 角色 = 取角色(角色ID);
  const std::int32_t 性别 = 角色.integer("性别");
  const std::int32_t 门派 = 角色.integer("门派");
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  发送缓冲 批;
  if (!背包.名字删除物品(k套装礼包, 1, true, 批)) {
    文本提示(连接, "你没有礼包!");
    return;
  }
  if (门派 < 1 || 门派 > 5) {
    文本提示(连接, "纳尼!你居然没有门派!");
    return;
  }
  std::vector<std::string_view> 件{k130武器[static_cast<std::size_t>(门派 - 1)]};
  if (性别 == 1 || 性别 == 2) {
    for (std::string_view 名字 : k130衣帽[static_cast<std::size_t>(性别 - 1)]) 件.push_back(名字);
  }
  件.push_back(k130鞋子);
  for (std::string_view 名字 : 件) {
    if (!获得装备_Vey(背包, 批, 名字, 变体, k套装改造等级, 门派)) {
      文本提示(连接, "背包不足!无法打开!请先整理背包!");
      return;
    }
  }
  保存背包并发送(连接, 背包, 批);
}

bool 删套装礼包(net::ConnectionId 连接, std::string_view 礼包) {
  TRACE_ROUTINE("删套装礼包");
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return false;
  发送缓冲 批;
  return 取出礼包(背包, 礼包, 批) && 保存背包并发送(连接, 背包, 批);
}

void 领取等级套装(net::ConnectionId 连接, std::int32_t 等级, std::int32_t 元素) {
  TRACE_ROUTINE("领取等级套装");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 角色 = 取角色(角色ID);
  const std::int32_t 性别 = 角色.integer("性别");
  const std::int32_t 门派 = 角色.integer("门派");
  // No suit is cut for them: the pack stays where a piece could not be chosen.
  if ((性别 != 1 && 性别 != 2) || 门派 < 1 || 门派 > 5) return;
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  发送缓冲 批;
  if (!取出礼包(背包, std::to_string(等级) + "级套装礼包", 批)) return;
  for (std::int32_t 件 = 1; 件 <= 4; ++件) {
    if (!放置套装件(背包, 批, 等级, 元素, 件, 性别, 门派)) {
      文本提示(连接, "背包不足!");
      return;
    }
  }
  保存背包并发送(连接, 背包, 批);
}

}  // namespace economy
