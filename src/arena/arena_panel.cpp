#include "arena/arena_panel.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "battle/pve_entry.h"
#include "core/db_pool.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/workshop_packets.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "session/index_tables.h"

namespace {

// Challenges after every open or refresh of the panel.
constexpr std::int32_t k每次挑战次数 = 10;
// The client's arena window (code 97 opens it).
constexpr std::int32_t k打开窗口 = 97;

// The practice opponent at the head of the list; its school is drawn anew each time.
constexpr const char* k试炼童子 = "试炼童子";
constexpr std::int32_t k试炼童子头像 = 6021;

// The opponent bytes of a challenge: '0' the training boy, '1' a player.
constexpr std::int32_t k挑战童子 = 48;
constexpr std::int32_t k挑战玩家 = 49;

// Rank bands and their 声望, from the best rank down; a rank past the last band (or 0 and
// below) is worth 1.
struct 名次档 {
  std::int32_t 末名次;
  std::int32_t 声望;
};
constexpr std::array<名次档, 10> k名次声望{{
    {1, 20}, {2, 15}, {3, 10}, {10, 9}, {20, 8}, {50, 7}, {100, 6}, {150, 5}, {200, 4}, {250, 3}}};
constexpr std::int32_t k名次外声望 = 1;

void 写对手(封包写入类& 写, std::int32_t 种类, std::string_view 名字, std::int32_t 头像, std::int32_t 门派,
         const 角色文档& 文档, std::string_view 帮派) {
  写.写字节(种类);
  写.写文本(名字);
  写.写短整数(头像, true);
  写.写字节(门派);
  写.写短整数(文档.integer("等级"), true);
  写.写文本(帮派);
  写.写整数(文档.integer("竞技场排名"), true);
  写.写整数(文档.integer("道行"), true);
}

void 发送竞技场面板(net::ConnectionId 连接, bool 开窗) {
  auto 对手 = std::make_shared<std::vector<角色文档>>();
  net::读库后回复(
      连接, [对手] { *对手 = 抽取竞技场对手(); },
      [连接, 开窗, 对手] {
        const std::int32_t 角色ID = 客户表().取ID(连接);
        if (角色ID == 0) return;
        发送缓冲 批;
        if (开窗) 取刷新打造(批, "ArenaDlg", k打开窗口);
        竞技场_刷新排名及剩余挑战次数(连接, 批);
        取竞技场挑战列表(批, *看角色(角色ID), *对手, 取快速随机数(1, 5));
        竞技场_战报刷新(批);
        服务_Send_快速(连接, std::move(批));
      });
}

}  // namespace

std::int32_t 竞技场_名次取声望奖励(std::int32_t 名次) {
  if (名次 < 1) return k名次外声望;
  for (const 名次档& 档 : k名次声望) {
    if (名次 <= 档.末名次) return 档.声望;
  }
  return k名次外声望;
}

void 取竞技场排名包(发送缓冲& 批, std::int32_t 名次, std::int32_t 剩余次数) {
  封包写入类 写;
  写.写十六进制("90 0B");
  写.写整数(名次, true);
  写.写整数(竞技场_名次取声望奖励(名次), true);
  写.写整数(1, true);
  写.写短整数(剩余次数, true);
  写.写短整数(1, true);
  写.追加封包到(批);
}

void 取竞技场挑战列表(发送缓冲& 批, const 角色文档& 自身, std::span<const 角色文档> 对手, std::int32_t 门派) {
  封包写入类 写;
  写.写十六进制("90 0D");
  写.写字节(1 + k竞技场对手数);
  写对手(写, 0, k试炼童子, k试炼童子头像, 门派, 自身, "");
  for (std::size_t i = 0; i < k竞技场对手数; ++i) {
    const 角色文档& 文档 = i < 对手.size() ? 对手[i] : 自身;
    写对手(写, 1, 文档.text("名字"), 文档.integer("头像"), 文档.integer("门派"), 文档, 文档.text("帮派"));
  }
  写.追加封包到(批);
}

void 竞技场_战报刷新(发送缓冲& 批) {
  封包写入类 写;
  写.写十六进制("90 15");
  写.写整数(取时间戳ID(), true);
  写.写字节(1);
  写.写文本("123");
  写.写文本("123");
  写.写字节(1);
  写.写短整数(4, true);
  写.写短整数(5, true);
  写.追加封包到(批);
}

void 竞技场_刷新排名及剩余挑战次数(net::ConnectionId 连接, 发送缓冲& 批) {
  TRACE_ROUTINE("竞技场_刷新排名及剩余挑战次数");
  角色文档 文档 = 取角色(客户表().取ID(连接));
  文档.set_int("竞技场剩余次数", k每次挑战次数);
  置角色(文档);
  取竞技场排名包(批, 文档.integer("竞技场排名"), k每次挑战次数);
}

std::vector<角色文档> 抽取竞技场对手() {
  TRACE_ROUTINE("抽取竞技场对手");
  std::vector<角色文档> 对手;
  core::DbLease 连接 = 游戏库连接池().acquire();
  const core::DbResult 总数 = 连接.run(core::GameSql::count_characters);
  const std::int32_t 行数 = 总数.has_row() ? core::text_to_int32(总数.text(0, 0)) : 0;
  if (行数 <= 2) return 对手;
  for (std::size_t i = 0; i < k竞技场对手数; ++i) {
    const std::int32_t 位置 = 取快速随机数(1, 行数) - 1;
    const core::DbResult 行 = 连接.run(core::GameSql::select_character_document_at, {位置});
    角色文档 文档;
    if (行.has_row() && 文档.parse(行.text(0, 0))) 对手.push_back(std::move(文档));
  }
  return 对手;
}

void 竞技场_打开(net::ConnectionId 连接) {
  TRACE_ROUTINE("竞技场_打开");
  发送竞技场面板(连接, true);
}

void 竞技场_刷新面板(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("竞技场_刷新面板");
  发送竞技场面板(连接, false);
}

void 竞技场_发起挑战(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("竞技场_发起挑战");
  读取.读字节();
  const std::int32_t 对手 = 读取.读字节();
  if (对手 == k挑战童子) {
    竞技场_战斗进入(连接, k挑战童子);
  } else if (对手 == k挑战玩家) {
    竞技场_战斗进入(连接, k挑战玩家);
    文本提示(连接, "抱歉！挑战玩家功能紧急修复中！请先挑战试炼童子！");
  }
}

void 竞技场_战斗进入(net::ConnectionId 连接, std::int32_t 对手) {
  TRACE_ROUTINE("竞技场_战斗进入");
  std::int32_t 队伍索引 = 0;
  if (索引表().取队伍索引(连接, 队伍索引)) return 文本提示(连接, "竞技场挑战无法组队!");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  if (看角色(角色ID)->integer("竞技场剩余次数") <= 0) return 组合提示(连接, "wpe？？？");
  // Both kinds fight the training boy's line-up (its builder's number 48); the kind keeps
  // the opponent picked. A fight that does not start costs no challenge.
  if (!进入战斗PVE(连接, "竞技场" + std::to_string(对手), 0, k挑战童子)) return;
  角色文档 文档 = 取角色(角色ID);
  文档.set_int("竞技场剩余次数", 文档.integer("竞技场剩余次数") - 1);
  置角色(文档);
}
