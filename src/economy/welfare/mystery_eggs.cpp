#include "economy/welfare/mystery_eggs.h"

#include <memory>
#include <vector>

#include "battle/monsters/registry.h"
#include "character/cultivation.h"
#include "character/document.h"
#include "character/experience.h"
#include "character/grants.h"
#include "core/db_claim.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"
#include "session/held_work.h"

namespace economy {
namespace {

constexpr std::int32_t k蛋数 = 8;
constexpr std::int32_t k每蛋秒数 = 300;
// "砸蛋次数" above this refuses a chosen egg; at it or above, every-egg smashing stops.
constexpr std::int32_t k每日上限 = 8;
constexpr float k战神几率 = 25.0F;

std::string 种类键(std::int32_t 蛋) { return std::to_string(蛋 - 1) + "奖励"; }
std::string 倍数键(std::int32_t 蛋) { return std::to_string(蛋 - 1) + "倍数"; }
bool 已砸(const core::JsonTable& 记录, std::int32_t 蛋) { return !记录.text(种类键(蛋)).empty(); }

std::int32_t 在线秒数(net::ConnectionId 连接, std::int32_t& 角色ID) {
  std::int32_t 接入 = 0;
  客户表().取接入时间(连接, 角色ID, 接入);
  return 取时间戳() - 接入;
}

字节集 组合神秘(std::int32_t 在线, const core::JsonTable& 记录) {
  封包写入类 写入;
  写入.写十六进制("A2 08");
  写入.写整数(在线, true);
  写入.写字节(k蛋数);
  for (std::int32_t 蛋 = 1; 蛋 <= k蛋数; ++蛋) {
    写入.写字节(蛋 - 1);
    写入.写短整数(蛋 * k每蛋秒数, true);
    写入.写文本(记录.text(种类键(蛋)));
    写入.写字节(记录.integer(倍数键(蛋)));
  }
  return 写入.取封包();
}

// One egg to pay once the record holding it is stored; the 战神's chance is drawn right
// after the egg's reward, as the game draws them.
struct 一蛋 {
  std::int32_t 蛋 = 0;
  砸蛋奖励 奖励;
  bool 战神 = false;
};

void 支付(net::ConnectionId 连接, std::int32_t 角色ID, const 一蛋& 蛋) {
  角色文档 文档 = 取角色(角色ID);
  文档.set_int("砸蛋次数", 文档.integer("砸蛋次数") + 1);
  置角色(文档);
  if (蛋.奖励.种类 == "经验") {
    获得经验(连接, 蛋.奖励.数额, "砸蛋", 经验选项{.显示提示 = true});
  } else if (蛋.奖励.种类 == "道行") {
    获得道行(连接, 蛋.奖励.数额, true);
  } else {
    获得潜能(连接, 蛋.奖励.数额, true);
  }
  if (蛋.战神) {
    const 角色文档 现 = 取角色(角色ID);
    怪物注册表().增加战神(现.integer("等级"), 现.text("名字"));
  }
}

一蛋 抽一蛋(std::int32_t 蛋) {
  一蛋 得{蛋, 取随机奖励(), false};
  得.战神 = 取几率(k战神几率);
  return 得;
}

// The eggs smashed now, stored first: paid only when the record changed from the text
// read (a replay, or a daily reset that came in between, pays nothing).
void 砸开(net::ConnectionId 连接, std::int32_t 角色ID, core::JsonTable 记录, std::string 原文本,
          std::vector<一蛋> 蛋表) {
  for (const 一蛋& 蛋 : 蛋表) {
    记录.set_text(种类键(蛋.蛋), 蛋.奖励.种类);
    记录.set_int(倍数键(蛋.蛋), 蛋.奖励.倍数);
  }
  auto 结局 = std::make_shared<core::ClaimOutcome>(core::ClaimOutcome::refused);
  net::读库后回复(
      连接, [角色ID, 记录, 原文本, 结局] { *结局 = ID置砸蛋(角色ID, 记录, 原文本); },
      [连接, 角色ID, 蛋表, 结局] {
        // Eggs that may be stored as smashed are not paid: paid now, they would be paid
        // again whenever the record was not stored. The log keeps what they held.
        if (*结局 == core::ClaimOutcome::unknown) {
          std::string 蛋文 = "神秘砸蛋: 角色 " + std::to_string(角色ID) + " 的蛋";
          for (const 一蛋& 蛋 : 蛋表) 蛋文 += " " + std::to_string(蛋.蛋) + ":" + 蛋.奖励.种类 + std::to_string(蛋.奖励.数额);
          记录日志(蛋文 + " 是否记下不明, 未支付");
        }
        if (*结局 != core::ClaimOutcome::landed) return;
        发送缓冲 批;
        for (const 一蛋& 蛋 : 蛋表) {
          支付(连接, 角色ID, 蛋);
          批.追加(取砸蛋特效(蛋.蛋, 蛋.奖励.种类, 蛋.奖励.倍数));
        }
        服务_Send_快速(连接, 批);
      });
}

}  // namespace

砸蛋奖励 取随机奖励() {
  static const char* const k种类[] = {"经验", "道行", "潜能"};
  砸蛋奖励 奖励;
  奖励.种类 = k种类[外部_取随机数(1, 3) - 1];
  奖励.倍数 = 外部_取随机数(1, 5);
  const bool 道行 = 奖励.种类 == "道行";
  const std::int32_t 基数 = 道行 ? 外部_取随机数(1, 333) : 外部_取随机数(9000, 10000);
  const std::int32_t 附加 = 道行 ? 外部_取随机数(1, 100) : 外部_取随机数(1, 1000);
  奖励.数额 = 奖励.倍数 * 基数 + 附加;
  return 奖励;
}

字节集 取砸蛋特效(std::int32_t 蛋, const std::string& 种类, std::int32_t 倍数) {
  封包写入类 写入;
  写入.写十六进制("A2 0A");
  写入.写字节(蛋);
  写入.写字节(0);
  写入.写文本(种类);
  写入.写字节(倍数);
  return 写入.取封包();
}

core::JsonTable ID取砸蛋(std::int32_t 角色ID, std::string* 文本) {
  const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_egg_column, {角色ID});
  const std::string 读 = 行.has_row() ? 行.text(0, 0) : std::string();
  if (文本) *文本 = 读;
  core::JsonTable 记录;
  if (!记录.parse(读)) return core::JsonTable();
  return 记录;
}

core::ClaimOutcome ID置砸蛋(std::int32_t 角色ID, const core::JsonTable& 记录, const std::string& 原文本) {
  return core::claim_text_column(游戏库连接池(), core::GameSql::update_egg_column_if, core::GameSql::select_egg_column, 角色ID,
                                 记录.dump(), 原文本);
}

void ID刷新砸蛋(std::int32_t 角色ID) {
  core::post_worker_then_logic([角色ID] { 游戏库连接池().run(core::GameSql::clear_egg_column, {角色ID}); }, [] {});
}

void 福利_打开神秘(net::ConnectionId 连接, 封包读取类& /*读取*/) {
  TRACE_ROUTINE("福利_打开神秘");
  std::int32_t 角色ID = 0;
  const std::int32_t 在线 = 在线秒数(连接, 角色ID);
  if (角色ID == 0) return;
  auto 记录 = std::make_shared<core::JsonTable>();
  net::读库后回复(
      连接, [角色ID, 记录] { *记录 = ID取砸蛋(角色ID); }, [连接, 在线, 记录] { 服务_Send(连接, 组合神秘(在线, *记录)); });
}

void 福利_神秘砸蛋(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("福利_神秘砸蛋");
  const std::int32_t 选蛋 = 读取.读字节();
  std::int32_t 角色ID = 0;
  在线秒数(连接, 角色ID);
  if (角色ID == 0 || 选蛋 < 0 || 选蛋 > k蛋数) return;
  struct 读得 {
    core::JsonTable 记录;
    std::string 文本;
  };
  auto 得 = std::make_shared<读得>();
  net::读库后回复(
      连接, [角色ID, 得] { 得->记录 = ID取砸蛋(角色ID, &得->文本); },
      [连接, 选蛋, 得] {
        std::int32_t 角色ID = 0;
        // Online time as the reply runs: the read may have taken a while.
        const std::int32_t 在线 = 在线秒数(连接, 角色ID);
        if (角色ID == 0) return;
        const std::int32_t 次数 = 取角色(角色ID).integer("砸蛋次数");
        std::vector<一蛋> 蛋表;
        if (选蛋 != 0) {
          if (在线 < 选蛋 * k每蛋秒数) return 文本提示(连接, "还没到时间呢亲");
          if (已砸(得->记录, 选蛋) || 次数 > k每日上限) return 文本提示(连接, "没有可砸开的蛋");
          蛋表.push_back(抽一蛋(选蛋));
        } else {
          for (std::int32_t 蛋 = 1; 蛋 <= k蛋数; ++蛋) {
            if (次数 + static_cast<std::int32_t>(蛋表.size()) > k每日上限 || 在线 < 蛋 * k每蛋秒数 ||
                已砸(得->记录, 蛋)) {
              continue;
            }
            蛋表.push_back(抽一蛋(蛋));
          }
          // Nothing due: no reply, and the record stays as it is.
          if (蛋表.empty()) return;
        }
        砸开(连接, 角色ID, std::move(得->记录), std::move(得->文本), std::move(蛋表));
      });
}

}  // namespace economy
