#include "console/gm_rights.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

#include "console/character_changes.h"
#include "console/gm_items.h"
#include "console/gm_request.h"
#include "core/clock.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "life/login.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/packet_reader.h"
#include "net/tips.h"
#include "social/chat/chat_packet.h"

namespace console {
namespace {

// The channel of GM and punishment notices.
constexpr std::int32_t k惩罚频道 = 7;
// An account ban by a GM lasts this many seconds.
constexpr std::int64_t k封号秒数 = 99999999;
// A mute from the window has no end: its 禁言时间 is one the six-second check never reaches.
constexpr std::int32_t k永久 = std::numeric_limits<std::int32_t>::max();

constexpr std::string_view k没有角色 = "没有这个角色";
constexpr std::string_view k权限操作失败 = "操作失败，请稍后再试";
constexpr std::string_view k禁言失败 = "#Y禁言失败,请稍后再试";
constexpr std::string_view k封号成功 = "封号成功!封号成功!封号成功!封号成功!封号成功!";
constexpr std::string_view k封号失败 = "封号失败!封号失败!封号失败!封号失败!封号失败!";
constexpr std::string_view kSID标记 = "SID：";
constexpr std::string_view k全角冒号 = "：";

constexpr std::array<std::string_view, 15> k道具种类{"枪",   "爪",   "剑", "扇",   "锤",   "男帽", "女帽", "男衣",
                                                  "女衣", "鞋",   "玉佩", "项链", "手镯", "魂器", "法宝"};

std::int32_t 从现在起(std::int32_t 秒) {
  const std::int64_t 时刻 = static_cast<std::int64_t>(取时间戳()) + 秒;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(时刻, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string 玩家(std::string_view 名字) { return "玩家#Y" + std::string(名字) + "#n"; }

// The character a ban names and the account it bans, as the worker found them.
struct 封号目标 {
  std::string sid;
  bool 有账号 = false;
  std::int32_t 角色ID = 0;
  std::string 名字;
  bool 已更新 = false;
};

std::string 角色名(core::DbLease& 库, std::int32_t 角色ID) {
  return 库.run(core::GameSql::select_character_name, {角色ID}).text(0, std::size_t{0});
}

// On a worker: the sid's account, and the character the ban names.
void 查找封号目标(封号目标& 目标, std::string_view 文本) {
  core::DbLease 账号库 = 账号库连接池().acquire();
  core::DbLease 游戏库 = 游戏库连接池().acquire();
  if (const std::size_t 标记 = 文本.find(kSID标记); 标记 != std::string_view::npos) {
    const std::string_view 值 = 文本.substr(文本.rfind(k全角冒号) + k全角冒号.size());
    const std::size_t 竖线 = 值.find('|');
    目标.sid = std::string(值.substr(0, 竖线));
    目标.角色ID = 竖线 == std::string_view::npos ? 0 : core::text_to_int32(值.substr(竖线 + 1));
    目标.有账号 = !目标.sid.empty() && 账号库.run(core::AccountSql::select_account_by_sid, {目标.sid}).has_row();
  } else {
    const core::DbResult 账号 = 账号库.run(core::AccountSql::select_sid_by_account, {文本});
    目标.有账号 = 账号.has_row();
    目标.sid = 账号.text(0, std::size_t{0});
    // The account's first character, by creation.
    const core::DbResult 角色们 =
        目标.有账号 ? 游戏库.run(core::GameSql::select_character_names_of_sid, {目标.sid}) : core::DbResult{};
    目标.角色ID = core::text_to_int32(角色们.text(0, std::size_t{0}));
  }
  // An account row with an empty sid would name every account without one.
  目标.有账号 = 目标.有账号 && !目标.sid.empty();
  if (目标.角色ID != 0) 目标.名字 = 角色名(游戏库, 目标.角色ID);
}

// The row the window's box names, as the worker found it.
struct 窗口目标 {
  bool 找到 = false;
  std::int32_t 角色ID = 0;
  std::string 名字;  // as the notices name it
  std::string sid;
  bool 已更新 = false;
};

void 查找窗口目标(窗口目标& 目标, const std::string& 文本, bool 按ID) {
  core::DbResult 行;
  if (!按ID) {
    行 = 游戏库连接池().run(core::GameSql::select_character_account_by_name, {文本});
  } else if (const std::optional<std::int32_t> ID = core::exact_int32(文本)) {
    行 = 游戏库连接池().run(core::GameSql::select_character_account_by_id, {*ID});
  }
  目标.找到 = 行.has_row();
  if (!目标.找到) return;
  目标.角色ID = core::text_to_int32(行.text(0, std::size_t{0}));
  // The notices use the name as typed; a lookup by id names the stored one.
  目标.名字 = 按ID ? 行.text(0, std::size_t{1}) : 文本;
  目标.sid = 行.text(0, std::size_t{2});
}

struct 账号按钮 {
  core::AccountSql 语句;
  std::string_view 值;
  std::string_view 告知;  // B054 to the player in the game; empty: none
  std::string_view 公告;  // behind "玩家#Y<name>#n"
};

账号按钮 账号按钮的(客服操作 操作) {
  switch (操作) {
    case 客服操作::封角色:
      return {core::AccountSql::update_ban_by_sid, "1", "账号被GM封闭", "被客服永久封闭"};
    case 客服操作::解封角色:
      return {core::AccountSql::update_ban_by_sid, "0", "", "被客服解封角色"};
    case 客服操作::设为GM:
      return {core::AccountSql::update_quanxian_by_sid, "1000", "账号被设置为本区客服，重新登录！",
              "被GM设置为本区客服！#33m"};
    default:
      return {core::AccountSql::update_quanxian_by_sid, "0", "取消客服资格，请重新登录！", "被GM取消客服资格！"};
  }
}

void 账号操作(客服操作 操作, const std::shared_ptr<窗口目标>& 目标, std::function<void(std::string)> 完成) {
  const 账号按钮 按钮 = 账号按钮的(操作);
  // A character of no account: an update by its empty sid would reach every such account.
  if (目标->sid.empty()) return 完成(std::string(k权限操作失败));
  if (const net::ConnectionId 连接 = 客户表().ID取客户(目标->角色ID); 连接 != 0 && !按钮.告知.empty()) {
    登陆提示(连接, 按钮.告知);
  }
  core::post_worker_then_logic(
      [目标, 按钮] { 目标->已更新 = 账号库连接池().run(按钮.语句, {std::string(按钮.值), 目标->sid}).ok; },
      [目标, 按钮, 完成 = std::move(完成)] {
        if (!目标->已更新) return 完成(std::string(k权限操作失败));
        系统_喊话(k惩罚频道, 玩家(目标->名字) + std::string(按钮.公告));
        完成("");
      });
}

void 禁言操作(bool 禁言, const std::shared_ptr<窗口目标>& 目标, std::function<void(std::string)> 完成) {
  修改角色文档(
      0, 目标->角色ID,
      [禁言](角色文档& 文档) {
        文档.set_int("禁言", 禁言 ? 1 : 0);
        if (禁言) 文档.set_int("禁言时间", k永久);
      },
      [禁言, 目标, 完成 = std::move(完成)](改动结果 结果) {
        if (结果 == 改动结果::没有角色) return 完成(std::string(k没有角色));
        if (结果 == 改动结果::失败) return 完成(std::string(k权限操作失败));
        系统_喊话(k惩罚频道, 玩家(目标->名字) + (禁言 ? "被客服永久禁言" : "被客服解除禁言"));
        完成("");
      });
}

}  // namespace

bool 判断是否账号(std::string_view 文本) {
  return std::find(k道具种类.begin(), k道具种类.end(), 文本) != k道具种类.end();
}

std::string 小时文本(std::int32_t 秒) {
  char 文本[32];
  std::snprintf(文本, sizeof 文本, "%.13g", 秒 / 3600.0);
  return 文本;
}

void GM_角色禁言(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("GM_角色禁言");
  const std::string 名字 = 读取.读文本();
  读取.读文本();  // not used
  const std::int32_t 秒 = 读取.读整数();
  读取.读文本();  // not used
  const std::string 邮件文本 = 读取.读文本();
  GM审计(连接, 0x4AF4, "GM_角色禁言", {名字, std::to_string(秒), 邮件文本});
  auto 角色ID = std::make_shared<std::int32_t>(0);
  net::读库后回复(连接, [名字, 角色ID] { *角色ID = 名字取ID(名字); }, [连接, 名字, 秒, 邮件文本, 角色ID] {
    if (*角色ID == 0) return 文本提示(连接, k没有角色);
    const std::int32_t 到期 = 从现在起(秒);
    const std::int32_t 目标ID = *角色ID;
    修改角色文档(
        连接, 目标ID,
        [到期](角色文档& 文档) {
          文档.set_int("禁言", 1);
          文档.set_int("禁言时间", 到期);
        },
        [连接, 名字, 秒, 邮件文本, 目标ID](改动结果 结果) {
          if (结果 == 改动结果::没有角色) return 文本提示(连接, k没有角色);
          if (结果 == 改动结果::失败) return 文本提示(连接, k禁言失败);
          const std::string 小时 = 小时文本(秒);
          系统_喊话(k惩罚频道, 玩家(名字) + "被GM禁言#R" + 小时 + "#n小时");
          文本提示(连接, "禁言成功!");
          投递邮件(连接, 目标ID, "GM禁言公告", 邮件文本 + "\r\n#R你的禁言时间：" + 小时 + "小时", "", 1,
                 [目标ID](改动结果 邮件) {
                   if (邮件 != 改动结果::成功) 输出系统日志("禁言邮件未送达:" + std::to_string(目标ID));
                 });
        });
  });
}

void GM_封闭角色(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("GM_封闭角色");
  读取.读文本();  // not used
  const std::string 角色ID文本 = 读取.读文本();
  const std::int32_t 秒 = 读取.读整数();
  读取.读文本();  // not used
  GM审计(连接, 0xD03A, "GM_封闭角色", {角色ID文本, std::to_string(秒)});
  const std::int32_t 角色ID = 十六进制到整数(角色ID文本);
  const std::int32_t 到期 = 从现在起(秒);
  修改角色文档(
      连接, 角色ID,
      [到期](角色文档& 文档) {
        文档.set_int("封闭角色", 1);
        文档.set_int("封闭时长", 到期);
      },
      [角色ID](改动结果 结果) {
        // The sender hears nothing either way; the player keeps his connection.
        if (结果 == 改动结果::成功) 登陆提示(客户表().ID取客户(角色ID), "#n角色被GM封闭!");
      });
}

void GM_封闭账号(net::ConnectionId 连接, 封包读取类& 读取, std::uint16_t 命令) {
  TRACE_ROUTINE("GM_封闭账号");
  const std::string 文本 = 读取.读文本();
  // An item kind carries the item's fields after it instead of the ban's.
  if (判断是否账号(文本)) return GM生成物品(连接, 读取, 命令, 文本);
  const std::int32_t 数 = 读取.读整数();
  const std::string 备注 = 读取.读文本();
  GM审计(连接, 命令, "GM_封闭账号", {文本, std::to_string(数), 备注});
  if (文本.empty()) return;
  auto 目标 = std::make_shared<封号目标>();
  net::读库后回复(连接, [目标, 文本] { 查找封号目标(*目标, 文本); }, [连接, 目标] {
    if (!目标->有账号) return 文本提示(连接, k封号失败);
    // The named character hears of it before the update, whatever its outcome.
    登陆提示(客户表().ID取客户(目标->角色ID), "账号被gm封闭!");
    net::读库后回复(
        连接,
        [目标] {
          const std::string 值 = "1|" + std::to_string(static_cast<std::int64_t>(取时间戳()) + k封号秒数);
          目标->已更新 = 账号库连接池().run(core::AccountSql::update_ban_by_sid, {值, 目标->sid}).ok;
        },
        [连接, 目标] {
          if (!目标->已更新) return 文本提示(连接, k封号失败);
          const std::string 到 = core::long_date_time_text(core::clock::now() + std::chrono::seconds(k封号秒数));
          系统_喊话(k惩罚频道, 玩家(目标->名字) + "被客服封闭到：" + 到);
          文本提示(连接, k封号成功);
        });
  });
}

void 执行客服操作(客服操作 操作, std::string 名字, std::string_view 模式, std::function<void(std::string 消息)> 完成) {
  TRACE_ROUTINE("执行客服操作");
  const bool 按ID = 模式 == k按ID;
  auto 目标 = std::make_shared<窗口目标>();
  core::post_worker_then_logic([目标, 名字, 按ID] { 查找窗口目标(*目标, 名字, 按ID); },
                               [操作, 目标, 完成 = std::move(完成)]() mutable {
                                 if (!目标->找到) return 完成(std::string(k没有角色));
                                 switch (操作) {
                                   case 客服操作::禁言:
                                   case 客服操作::解禁:
                                     return 禁言操作(操作 == 客服操作::禁言, 目标, std::move(完成));
                                   default:
                                     return 账号操作(操作, 目标, std::move(完成));
                                 }
                               });
}

}  // namespace console
