#include "economy/welfare/points_exchange.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/experience.h"
#include "character/grants.h"
#include "character/pet_store.h"
#include "core/config.h"
#include "core/executor.h"
#include "core/file_replace.h"
#include "core/log.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/generation/equipment_templates.h"
#include "items/generation/jewellery.h"
#include "items/generation/soul_weapons.h"
#include "items/item_grant.h"
#include "items/item_use_effects.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "session/client_table.h"

namespace economy {
namespace {

constexpr std::string_view k兑换文件 = "/data/福利/积分配置.json";
constexpr std::int32_t k兑换最多件数 = 100;
constexpr std::int32_t k页面时长 = 1'000'000;
constexpr std::int32_t k每件阴德 = 5000;
constexpr std::int32_t k潜能上限 = 2'000'000'000;
constexpr std::int32_t k每件经验 = 20'000'000;
constexpr std::string_view kX5首饰 = "80级X5首饰";

// The jewellery pools of the 首饰 prizes: each unit draws one of the three names.
struct 首饰池 {
  std::string_view 名字;
  std::int32_t 等级;
  std::array<std::string_view, 3> 名单;
};
constexpr std::array<首饰池, 2> k首饰池{{
    {"60级首饰", 60, {"龙鳞手镯", "八角晶牌", "幻彩项链"}},
    {"70级首饰", 70, {"法文手轮", "雪魂丝链", "蟠螭结"}},
}};

const 首饰池* 查首饰池(std::string_view 名字) {
  const auto 池 = std::ranges::find(k首饰池, 名字, &首饰池::名字);
  return 池 == k首饰池.end() ? nullptr : &*池;
}

// The stock left of each row of the snapshot it was counted on; a reloaded table starts
// from its own 剩余 again. Logic executor only.
struct 库存记录 {
  core::TableSnapshot 表;
  std::map<std::string, std::int32_t> 剩余;
};
库存记录& 库存() {
  static 库存记录 记录;
  return 记录;
}

std::int32_t 取剩余(const core::TableSnapshot& 表, const std::string& 行) {
  库存记录& 记录 = 库存();
  if (记录.表 != 表) 记录 = {表, {}};
  const auto it = 记录.剩余.find(行);
  return it != 记录.剩余.end() ? it->second : 表->integer("//" + 行 + ".剩余");
}

// The file's writer: the latest table waits here, and each write on the worker pool
// takes whatever is waiting, so writes never cross and the last one holds the latest
// stock.
std::mutex& 待写锁() {
  static auto* m = new std::mutex;  // never destroyed: a worker may still write at exit
  return *m;
}
std::mutex& 写锁() {
  static auto* m = new std::mutex;
  return *m;
}
std::optional<配置表>& 待写表() {
  static auto* t = new std::optional<配置表>;
  return *t;
}

void 写回兑换文件() {
  std::lock_guard 写(写锁());
  std::optional<配置表> 表;
  {
    std::lock_guard 待(待写锁());
    表.swap(待写表());
  }
  if (!表) return;
  const std::string 路径 = core::run_path(k兑换文件);
  if (!core::replace_data_file(路径, 表->dump_formatted())) 记录日志("积分兑换: 写入 " + 路径 + " 失败");
}

void 降低库存(const core::TableSnapshot& 表, const std::string& 行, std::int32_t 件数) {
  库存记录& 记录 = 库存();
  记录.剩余[行] = 取剩余(表, 行) - 件数;
  配置表 文件 = *表;
  for (const auto& [键, 剩余] : 记录.剩余) 文件.set_int("//" + 键 + ".剩余", 剩余);
  {
    std::lock_guard 待(待写锁());
    待写表() = std::move(文件);
  }
  core::post_worker(写回兑换文件);
}

std::int32_t 空宠物位数(std::int32_t 角色ID) {
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return 0;
  std::int32_t 数 = 0;
  for (std::int32_t 位置 = 1; 位置 <= 8; ++位置) {
    if (仓库.位置取宠物(位置).empty()) ++数;
  }
  return 数;
}

struct 奖品 {
  std::string 种类;
  std::string 名字;
};

// "#I<kind>|<name><closing mark>": the closing mark is the kind's.
奖品 解析奖品(std::string_view 奖励) {
  奖品 结果{文本_取中间(奖励, "#I", "|"), {}};
  if (结果.种类 == "宠物") {
    结果.名字 = 文本_取中间(奖励, "|", "(");
  } else if (结果.种类 == "物品") {
    结果.名字 = 文本_取中间(奖励, "|", "#");
  } else if (结果.种类 == "首饰" || 结果.种类 == "魂器") {
    结果.名字 = 文本_取中间(奖励, "|", "#I");
  }
  return 结果;
}

// Whether the prize is one that can be given: a kind of the list, and for the named kinds
// a name with a template. Anything else is a fault of the table and takes nothing.
bool 可兑奖品(const 奖品& 奖) {
  if (奖.种类 == "宠物") return 有宠物配置(奖.名字);
  if (奖.种类 == "物品") return 有道具模板(奖.名字);
  if (奖.种类 == "首饰") return 奖.名字 == kX5首饰 || 查首饰池(奖.名字) != nullptr;
  if (奖.种类 == "魂器") return 取魂器模板()->查(奖.名字) != nullptr;
  return 奖.种类 == "阴德" || 奖.种类 == "潜能" || 奖.种类 == "经验";
}

// Room for every unit, told with the page's own tips.
bool 有空间(net::ConnectionId 连接, std::int32_t 角色ID, const 奖品& 奖, std::int32_t 件数) {
  if (奖.种类 == "宠物") {
    if (空宠物位数(角色ID) >= 件数) return true;
    文本提示(连接, "#R宠物携带上限，无法兑换宠物，清理宠物后再次兑换");
    return false;
  }
  if (奖.种类 != "物品" && 奖.种类 != "首饰" && 奖.种类 != "魂器") return true;
  背包类 背包;
  if (!背包.打开背包(角色ID)) return false;
  const 待放道具 清单[] = {{奖.名字, 件数, 0}};
  const bool 容得下 = 奖.种类 == "物品" ? 背包容得下(背包, 清单) : 背包.取背包空位数() >= 件数;
  if (!容得下) 文本提示(连接, "#G【提示】#Y背包不足!");
  return 容得下;
}

void 发放奖品(net::ConnectionId 连接, const 奖品& 奖, std::int32_t 件数) {
  if (奖.种类 == "宠物") {
    for (std::int32_t i = 0; i < 件数; ++i) 获得宠物(连接, 奖.名字, false);
  } else if (奖.种类 == "物品") {
    获得道具(连接, 奖.名字, 件数);
  } else if (奖.种类 == "首饰") {
    const 首饰池* 池 = 查首饰池(奖.名字);
    for (std::int32_t i = 0; i < 件数; ++i) {
      if (池 == nullptr) {
        获得X5首饰(连接);
      } else {
        获得首饰(连接, 池->名单[static_cast<std::size_t>(取快速随机数(1, 3) - 1)], 池->等级, 0);
      }
    }
  } else if (奖.种类 == "阴德") {
    获得阴德(连接, 件数 * k每件阴德);
  } else if (奖.种类 == "魂器") {
    for (std::int32_t i = 0; i < 件数; ++i) 获得魂器(连接, 奖.名字, 0);
  } else if (奖.种类 == "潜能") {
    // One unit already fills the balance to its cap.
    获得潜能(连接, k潜能上限, true);
  } else if (奖.种类 == "经验") {
    获得经验(连接, 件数 * k每件经验, "积分兑换", {.显示提示 = true});
  }
}

}  // namespace

void 福利_打开兑换(net::ConnectionId 连接) {
  TRACE_ROUTINE("福利_打开兑换");
  const std::int32_t 现在 = 取时间戳();
  封包写入类 写入;
  写入.写十六进制("D0 C7");
  写入.写整数(现在, true);
  写入.写整数(现在 + k页面时长, true);
  写入.写整数(现在 + k页面时长, true);
  写入.写短整数(取角色(客户表().取ID(连接)).integer("积分"), true);
  写入.写短整数(0, true);
  const core::TableSnapshot 表 = core::取数据表("积分配置");
  // The row count and each index travel as one byte.
  const auto 行数 = static_cast<std::int32_t>(std::min<std::size_t>(表->size(), 255));
  写入.写字节(行数);
  for (std::int32_t k = 0; k < 行数; ++k) {
    const std::string 行 = std::to_string(k);
    写入.写字节(k);
    写入.写文本(表->text("//" + 行 + ".奖励"));
    写入.写短整数(表->integer("//" + 行 + ".积分"), true);
    写入.写短整数(取剩余(表, 行), true);
  }
  服务_Send(连接, 写入.取封包());
}

void 福利_确定兑换(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("福利_确定兑换");
  const std::int32_t 行号 = 读取.读字节();
  const std::int32_t 件数 = 读取.读短整数();
  if (喊话过快(连接)) return;
  if (件数 < 1 || 件数 > k兑换最多件数) {
    文本提示(连接, "一次最多兑换100个");
    return;
  }
  const core::TableSnapshot 表 = core::取数据表("积分配置");
  const std::string 行 = std::to_string(行号);
  // A row past the count is never listed, whatever key the file holds.
  const std::int32_t 剩余 = 行号 < static_cast<std::int32_t>(表->size()) ? 取剩余(表, 行) : 0;
  if (剩余 < 1) {
    文本提示(连接, "奖品已被兑换完了,下次早点来");
    return;
  }
  if (剩余 < 件数) {
    文本提示(连接, "奖品不足");
    return;
  }
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const std::int64_t 单价 = 表->integer("//" + 行 + ".积分");
  const 奖品 奖 = 解析奖品(表->text("//" + 行 + ".奖励"));
  // A negative price would pay the player for taking the prize.
  if (单价 < 0 || !可兑奖品(奖)) return;
  角色文档 角色 = 取角色(角色ID);
  // In 64 bits: a price times a quantity past 32 bits must not turn negative.
  const std::int64_t 花费 = 单价 * 件数;
  if (角色.integer64("积分") < 花费) {
    文本提示(连接, "积分不足");
    return;
  }
  if (!有空间(连接, 角色ID, 奖, 件数)) return;
  角色.set_int("积分", 角色.integer64("积分") - 花费);
  if (!置角色(角色)) return;
  降低库存(表, 行, 件数);
  发放奖品(连接, 奖, 件数);
  福利_打开兑换(连接);
}

}  // namespace economy
