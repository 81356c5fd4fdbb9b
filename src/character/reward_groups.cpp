#include "character/reward_groups.h"

#include <boost/json/value.hpp>

#include <chrono>
#include <limits>
#include <string>
#include <string_view>

#include "character/cultivation.h"
#include "character/demon_stone.h"
#include "character/document.h"
#include "character/experience.h"
#include "character/grants.h"
#include "character/store.h"
#include "core/clock.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "items/item_grant.h"
#include "net/panel_update.h"
#include "net/send.h"

namespace character {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

// The evening hours in which grinding's 道行 is worth more, both ends included.
constexpr auto k双倍开始 = 18h + 30min;
constexpr auto k双倍结束 = 20h + 30min;
constexpr double k时段系数 = 1.3;
constexpr double k双倍点系数 = 0.3;

constexpr std::string_view k来源 = "掉落";

double 时段系数() {
  const core::local_datetime 现在 = core::local_datetime_of(core::clock::now());
  const auto 当日时刻 = 现在 - std::chrono::floor<std::chrono::days>(现在);
  return 当日时刻 >= k双倍开始 && 当日时刻 <= k双倍结束 ? k时段系数 : 1.0;
}

// A formula's amount as a grant takes it: truncated toward zero, held within 32 bits.
std::int32_t 取整(double 数额) { return 封顶相加(0, 数额, std::numeric_limits<std::int32_t>::max()); }

// Spends one double point, when more than one is left, on the document as the grants
// before it stored it. True when a point was spent.
bool 花费双倍点(const 奖励对象& 对象) {
  角色文档 文档 = 取角色(对象.角色ID);
  const std::int32_t 点数 = 文档.integer("双倍点");
  if (点数 <= 1) return false;
  文档.set_int("双倍点", 点数 - 1);
  置角色(文档);
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 对象.角色ID, "00BF02", 点数 - 1);
  服务_Send_快速(对象.连接, 缓冲);
  return true;
}

// "1-3": one unbound stone of a drawn kind, its level drawn from 1 to 3. A text without
// "-" names no range and gives nothing.
void 给随机妖石(const 奖励对象& 对象, std::string_view 范围) {
  const std::size_t 分隔 = 范围.find('-');
  if (分隔 == std::string_view::npos) return;
  const std::string_view 后段 = 范围.substr(分隔 + 1);
  const std::int32_t 等级 =
      外部_取随机数(core::text_to_int32(范围.substr(0, 分隔)), core::text_to_int32(后段.substr(0, 后段.find('-'))));
  std::string 种类;
  获得妖石(对象.连接, 种类, 1, 0, 等级);
}

}  // namespace

void 给基础类(const 奖励对象& 对象, const 配置表& 组) {
  const double 等级 = 对象.等级;
  if (const std::int32_t 系数 = 组.integer("经验"); 系数 != 0) {
    获得经验(对象.连接, 取整(等级 * 等级 * 系数 * 对象.倍数), k来源, {.显示提示 = true});
  }
  if (const std::int32_t 系数 = 组.integer("道行"); 系数 != 0) {
    double 时段 = 1.0;
    if (对象.双倍路径) {
      时段 = 时段系数();
      if (花费双倍点(对象)) 时段 += k双倍点系数;
    }
    获得道行(对象.连接, 取整(等级 * 系数 * 对象.倍数 * 时段), true);
  }
  if (const std::int32_t 系数 = 组.integer("潜能"); 系数 != 0) {
    获得潜能(对象.连接, 取整(等级 * 等级 * 系数 * 对象.倍数), true);
  }
  if (const std::int32_t 系数 = 组.integer("金币"); 系数 != 0) {
    获得游戏币(对象.连接, 取整(等级 * 等级 * 系数 * 对象.倍数), true);
  }
}

bool 条目中签(const 配置表& 条目) { return 取几率(static_cast<float>(条目.number("几率掉落"))); }

void 给数值类(const 奖励对象& 对象, const 配置表& 条目) {
  if (!条目中签(条目)) return;
  if (const std::int32_t n = 条目.integer("积分"); n != 0) 获得积分(对象.连接, n, k来源);
  if (const std::int32_t n = 条目.integer("抽奖"); n != 0) 获得抽奖(对象.连接, n, k来源);
  if (const std::int32_t n = 条目.integer("阴德"); n != 0) 获得阴德(对象.连接, n);
  if (const std::int32_t n = 条目.integer("金元宝"); n != 0) 获得金元宝(对象.连接, n, k来源);
  if (const std::int32_t n = 条目.integer("银元宝"); n != 0) 获得银元宝(对象.连接, n, k来源);
}

void 给道具类(const 奖励对象& 对象, const 配置表& 条目) {
  if (!条目中签(条目)) return;
  const json::object* 成员 = 条目.root().if_object();
  if (!成员) return;
  for (const auto& [名字, 值] : *成员) {
    if (名字 == "几率掉落") continue;
    if (名字 == "随机妖石") {
      给随机妖石(对象, core::JsonTable::value_text(值));
      continue;
    }
    // The item grant tells the player of an unknown name or a full bag; the rest goes on.
    if (const std::int32_t 数量 = core::JsonTable::value_integer(值); 数量 != 0) 获得道具(对象.连接, 名字, 数量);
  }
}

void 逐条给(const 奖励对象& 对象, const 配置表& 组, void (*给)(const 奖励对象&, const 配置表&)) {
  for (const std::string& 名 : 组.member_names()) 给(对象, member_of(组, 名));
}

bool 给共有类(const 奖励对象& 对象, std::string_view 类名, const 配置表& 组) {
  if (类名 == "基础类") {
    给基础类(对象, 组);
  } else if (类名 == "数值类") {
    逐条给(对象, 组, 给数值类);
  } else if (类名 == "道具类") {
    逐条给(对象, 组, 给道具类);
  } else {
    return false;
  }
  return true;
}

}  // namespace character
