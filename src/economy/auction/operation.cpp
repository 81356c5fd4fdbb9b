#include "economy/auction/operation.h"

#include <algorithm>
#include <array>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "character/document.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "economy/auction/bidding.h"
#include "economy/market/market_table.h"
#include "economy/trade_step.h"
#include "social/chat/chat_packet.h"

namespace economy {
namespace {

constexpr std::int32_t k奖品天数 = 3;
constexpr std::int32_t k拍卖ID基数 = 1000;
constexpr std::int32_t k记录成交 = 1;

constexpr std::array<std::string_view, 7> k七宝 = {"混元金斗", "番天印", "九龙神火罩", "定海珠",
                                                  "金蛟剪",   "阴阳镜", "卸甲金葫"};
constexpr std::array<std::string_view, 5> k相性 = {"金相性", "木相性", "水相性", "火相性", "土相性"};

bool 表有键(std::string_view 表名, const std::string& 键) {
  const core::TableSnapshot 表 = core::取数据表(表名);
  const boost::json::object* 对象 = 表 ? 表->root().if_object() : nullptr;
  return 对象 != nullptr && 对象->contains(键);
}

// A price as the operator typed it: a positive 32-bit decimal number, else 0.
std::int32_t 读价格(std::string_view 文本) {
  const std::optional<std::int32_t> 值 = core::exact_int32(文本);
  return 值 && *值 > 0 ? *值 : 0;
}

struct 上架行 {
  std::string 名称;
  std::int32_t 价格 = 0;
  std::string 原文;
};

// The lines of the list that have the fields of their form; a line break of either kind.
std::vector<上架行> 读上架行(const std::string& 日志) {
  std::vector<上架行> 行;
  for (std::string_view 一行 : core::split(日志, '\n')) {
    if (!一行.empty() && 一行.back() == '\r') 一行.remove_suffix(1);
    const std::vector<std::string_view> 段 = core::split(一行, '|');
    const bool 法宝 = 段.front() == "法宝";
    if (段.size() < (法宝 ? 4u : 3u)) continue;
    const std::string 名称 = 法宝 ? std::string(段[1]) + "|" + std::string(段[2]) : std::string(段[1]);
    行.push_back({名称, 读价格(法宝 ? 段[3] : 段[2]), std::string(一行)});
  }
  return 行;
}

struct 开始结果 {
  bool 未结束 = false;
  std::vector<std::string> 失败;
};

struct 结算结果 {
  bool 无 = true;
  std::string 得主;
  std::vector<std::int32_t> 得主ID;
};

// On a worker: each open item closed, with its winner's prize mail recorded in the same
// transaction. The list read first only names the items: a bid may commit after it, so
// the winner and the item are taken from the row locked inside the transaction. A bid
// still in flight on the item then either commits before the lock is had (and wins) or
// finds the item closed (and its 积分 go back to it); the leader it outbid is paid its
// refund and never the prize as well.
结算结果 结算() {
  结算结果 结果;
  const std::vector<拍卖项> 列表 = 读拍卖项(游戏库连接池().run(core::GameSql::select_open_auction_items, {}));
  if (列表.empty()) return 结果;
  结果.无 = false;
  for (const 拍卖项& 列出 : 列表) {
    core::DbLease 库 = 游戏库连接池().acquire();
    if (!库.begin()) continue;
    const std::vector<拍卖项> 锁定 = 读拍卖项(库.run(core::GameSql::lock_open_auction_item, {列出.id}));
    if (锁定.size() != 1 || 库.run(core::GameSql::settle_auction_item, {列出.id}).affected_rows != 1) {
      库.rollback();
      continue;
    }
    const 拍卖项& 一 = 锁定.front();
    if (一.领先ID != 0) {
      const std::string 名 = 拍卖显示名(一.名称);
      const auto 末 = 一.名称.rfind('|');
      const std::string 等级 = 末 == std::string::npos ? std::string() : 一.名称.substr(末 + 1);
      交易物 奖;
      奖.邮件.push_back(
          {"竞拍物品到账", "您在拍卖场竞拍的#R" + 名 + "#n,已发送至您的邮箱！请注意查收！", 拍卖奖品(名, 等级), k奖品天数});
      if (!库.run(core::GameSql::insert_trade_record, {新集市键(), 一.领先ID, 奖.转文档().dump(), k记录成交}).ok) {
        库.rollback();
        continue;
      }
    }
    if (库.commit() != core::DbLease::Commit::committed) continue;
    if (一.领先ID == 0) continue;
    结果.得主 += "#Y" + 一.领先 + "#n,";
    结果.得主ID.push_back(一.领先ID);
  }
  return 结果;
}

}  // namespace

std::string 拍卖奖品(const std::string& 显示名, const std::string& 等级) {
  if (const auto 宝 = std::find(k七宝.begin(), k七宝.end(), 显示名); 宝 != k七宝.end()) {
    std::string_view 相;
    if (显示名 == "混元金斗") {
      相 = "土相性";
    } else if (显示名 == "番天印") {
      相 = "金相性";
    } else if (显示名 == "定海珠") {
      相 = "火相性";
    } else {
      相 = k相性[static_cast<std::size_t>(取快速随机数(1, 5) - 1)];
    }
    return "#I法宝|" + 显示名 + "·" + std::string(相) + "·" + 等级 + "级#r1#I";
  }
  if (表有键("道具配置", 显示名)) return "#I物品|" + 显示名 + "#r1#I";
  if (表有键("宠物配置", 显示名)) return "#I宠物|" + 显示名 + "(神兽)#r1#I";
  if (表有键("装备配置", 显示名)) return "#I首饰|" + 显示名 + "#r1#I";
  // Not an empty prize: a claim of one would be marked claimed with nothing paid for the
  // winner's 积分. An item no table knows is refused at the claim, and the mail stays
  // until the tables know the name.
  return "#I物品|" + 显示名 + "#r1#I";
}

void 拍卖_添加() {
  TRACE_ROUTINE("_拍卖_添加补偿_被单击");
  auto& 模型 = core::ConsoleModel::instance();
  const std::string 价格 = 模型.edit(k拍卖价格框);
  const std::string 名字 = 模型.edit(k拍卖名称框);
  const auto 种类表 = 模型.combo_items(k拍卖种类框);
  const int 选 = 模型.combo_selected(k拍卖种类框);
  const std::string 种类 = 选 >= 0 && 选 < static_cast<int>(种类表.size()) ? 种类表[选].text : std::string();
  std::string 行;
  if (种类 == "法宝") {
    行 = "法宝|" + 名字 + "|" + 模型.edit(k拍卖内容框) + "|" + 价格;
  } else if (种类 == "宠物" || 种类 == "装备" || 种类 == "首饰" || 种类 == "物品") {
    行 = 种类 + "|" + 名字 + "|" + 价格;
  }
  模型.set_edit(k拍卖日志, 模型.edit(k拍卖日志) + 行 + "\r\n");
}

void 拍卖_开始() {
  TRACE_ROUTINE("_拍卖_添加补偿1_被单击");
  const std::vector<上架行> 行 = 读上架行(core::ConsoleModel::instance().edit(k拍卖日志));
  auto 结果 = std::make_shared<开始结果>();
  console::run_on_worker(
      [行, 结果] {
        core::DbLease 库 = 游戏库连接池().acquire();
        if (!读拍卖项(库.run(core::GameSql::select_open_auction_items, {})).empty()) {
          结果->未结束 = true;
          return;
        }
        // Above every id ever given, also when rows were removed by hand.
        const core::DbResult 数 = 库.run(core::GameSql::count_auction_items, {});
        const std::int32_t 基数 =
            std::max(core::text_to_int32(数.text(0, 0)) + k拍卖ID基数, core::text_to_int32(数.text(0, 1)));
        for (std::size_t 序 = 0; 序 < 行.size(); ++序) {
          const bool 可插 = 行[序].价格 > 0 &&
                            库.run(core::GameSql::insert_auction_item,
                                   {基数 + static_cast<std::int32_t>(序) + 1, 行[序].名称, 行[序].价格})
                                .ok;
          if (!可插) 结果->失败.push_back(行[序].原文);
        }
      },
      [结果] {
        if (结果->未结束) return console::message_box("上一场拍卖还未结束！无法继续增加物品");
        console::message_box("开启成功！");
        if (!结果->失败.empty()) {
          std::string 文本 = "以下拍卖品未能加入(价格须为正整数):";
          for (const std::string& 一 : 结果->失败) 文本 += "\r\n" + 一;
          console::message_box(文本);
        }
        系统_喊话(7, "拍卖场商品已更新!道友可点击屏幕左侧交易界面,打开拍卖场查看是否有心仪之物哦!本场拍卖为积分竞价,请注意!");
      });
}

void 拍卖_结束拍卖处理() {
  TRACE_ROUTINE("拍卖_结束拍卖处理");
  auto 结果 = std::make_shared<结算结果>();
  console::run_on_worker([结果] { *结果 = 结算(); },
                         [结果] {
                           if (结果->无) return;
                           // A winner in the game gets its prize now; one that is not, at its entry.
                           for (std::int32_t 得主 : 结果->得主ID) 交易恢复(得主);
                           系统_喊话(30, "本次#R拍卖已结束#n！恭喜" + 结果->得主 +
                                             "成功拍到了心仪的物品,奖励已通过邮箱发放完毕！");
                         });
}

}  // namespace economy
