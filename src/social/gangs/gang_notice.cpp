#include "social/gangs/gang_notice.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_set>

#include "character/document.h"
#include "character/save_cycle.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/position.h"
#include "core/text.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/chat/sensitive.h"
#include "social/gangs/gang_members.h"
#include "social/gangs/gang_table.h"
#include "world/appearance_packets.h"

namespace {

constexpr std::string_view k无权更改帮派 = "该操作必须由帮主或副帮主亲自操作，你没有权力更改帮派信息";
constexpr std::string_view k帮派库繁忙 = "#R数据库繁忙!";
// The panel's notice field holds no more than this many bytes (GBK, as the client sends it).
constexpr std::size_t k公告最长 = 1000;
// A new icon costs the gang this much 建设度, and cannot be bought on credit.
constexpr std::int32_t k换图标建设度 = 10000;
// Clients load the icon by its file name: a plain name, no path and nothing to escape.
constexpr std::size_t k图标最长 = 64;

bool 是帮派官员(const 角色文档& 文档) {
  const std::string 职位 = 文档.text("帮派职位");
  return 职位 == "帮主" || 职位 == "副帮主";
}

bool 图标名合法(std::span<const std::uint8_t> 名字) {
  if (名字.empty() || 名字.size() > k图标最长) return false;
  return std::all_of(名字.begin(), 名字.end(), [](std::uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

enum class 存档写入 { 已写, 不必, 待写 };

// Worker: the icon into a member's row, as long as the row still names the gang. A row
// that changed between the read and the write is a newer save and stays as it is; a
// character whose last save still waits is left to the logic executor, where 置角色 queues
// the text behind the waiting one.
存档写入 写存档图标(std::int32_t 角色ID, std::int32_t SQLID, const std::string& 图标) {
  if (待写文本(角色ID, "角色")) return 存档写入::待写;
  const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_character_document, {角色ID});
  if (!行.has_row()) return 存档写入::不必;
  const std::string 原文 = 行.text(0, std::size_t{0});
  角色文档 文档;
  if (!文档.parse(原文) || 文档.integer("帮派ID") != SQLID || 文档.text("帮派图标") == 图标) return 存档写入::不必;
  文档.set_text("帮派图标", 图标);
  游戏库连接池().run(core::GameSql::update_character_document_unchanged, {文档.dump(), 角色ID, 原文});
  return 存档写入::已写;
}

}  // namespace

void 更新帮派公告(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("更新帮派公告");
  const std::string 公告 = 读取.读文本_短长度();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  const std::int32_t 帮派ID = 文档.integer("帮派ID");
  if (帮派ID == 0 || !是帮派官员(文档)) {
    文本提示(连接, k无权更改帮派);
    return;
  }
  // Only a changed client sends more than the notice field takes.
  if (core::gbk_length(公告) > k公告最长) return;
  if (是否敏感(公告) != 0) {
    文本提示(连接, "聊天内容包含非法字符!");
    return;
  }
  struct 结果 {
    bool 有帮派 = false;
    bool 已写 = false;
  };
  auto 写入 = std::make_shared<结果>();
  net::读库后回复(
      连接,
      [写入, 帮派ID, 公告] {
        // The notice is set whole: nothing read is written back.
        帮派类型 帮派;
        if (!ID取帮派(帮派ID, 帮派)) return;
        写入->有帮派 = true;
        写入->已写 = ID更新帮派sql(帮派ID, 帮派列::介绍, 公告);
      },
      [连接, 写入] {
        if (!写入->有帮派) {
          文本提示(连接, k无权更改帮派);
        } else if (!写入->已写) {
          文本提示(连接, k帮派库繁忙);
        } else {
          文本提示(连接, "帮派公告修改成功。");
        }
      },
      帮派车道(帮派ID));
}

void 帮派更改图标(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("帮派更改图标");
  const 字节集 名字 = 读取.读字节集_短长度();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  const std::int32_t 帮派ID = 文档.integer("帮派ID");
  if (帮派ID == 0) return;
  if (!是帮派官员(文档)) {
    文本提示(连接, k无权更改帮派);
    return;
  }
  if (!图标名合法(名字)) return;
  struct 结果 {
    bool 有帮派 = false;
    bool 不足 = false;
    bool 已换 = false;
    std::vector<std::int32_t> 存档成员;
    std::vector<std::int32_t> 留给逻辑;
  };
  auto 换 = std::make_shared<结果>();
  const std::string 图标(名字.begin(), 名字.end());
  // Who plays now: their rows are not written (their live document is, and their save
  // carries it to the row).
  auto 在线 = std::make_shared<std::unordered_set<std::int32_t>>();
  for (const auto& [在线ID, 在线连接] : 客户表().ID表()) {
    if (在线连接 != 0) 在线->insert(在线ID);
  }
  net::读库后回复(
      连接,
      [换, 在线, 帮派ID, 图标] {
        // The purchase is one statement that pays only from 建设度 that covers it, whatever
        // changed since the read.
        帮派类型 帮派;
        if (!ID取帮派(帮派ID, 帮派)) return;
        换->有帮派 = true;
        if (帮派.建设度 < k换图标建设度) {
          换->不足 = true;
          return;
        }
        const core::DbResult 写 = 游戏库连接池().run(core::GameSql::update_gang_icon_paid,
                                                   {k换图标建设度, 图标, 帮派ID, k换图标建设度});
        if (!写.ok || 写.affected_rows != 1) return;
        换->已换 = true;
        for (const 存档帮派成员& 员 : 读存档帮派成员()) {
          if (员.帮派ID != 帮派ID) continue;
          换->存档成员.push_back(员.角色ID);
          if (在线->contains(员.角色ID)) continue;
          if (写存档图标(员.角色ID, 帮派ID, 图标) == 存档写入::待写) 换->留给逻辑.push_back(员.角色ID);
        }
      },
      [连接, 换, 在线, 帮派ID, 图标] {
        if (!换->有帮派) return;
        if (换->不足) {
          文本提示(连接, "#Y帮派建设度不足!");
          return;
        }
        if (!换->已换) {
          文本提示(连接, k帮派库繁忙);
          return;
        }
        // Rows the worker left: of members who left the game meanwhile, and of those whose
        // last save still waits. Rare; 置角色 puts each behind its save.
        std::vector<std::int32_t> 补写 = std::move(换->留给逻辑);
        for (std::int32_t 角色ID : 换->存档成员) {
          if (在线->contains(角色ID) && 客户表().ID取客户(角色ID) == 0) 补写.push_back(角色ID);
        }
        帮派成员更新图标(帮派ID, 图标, 补写);
        文本提示(连接, "#G【提示】#Y更换成功");
      },
      帮派车道(帮派ID));
}

void 帮派成员更新图标(std::int32_t SQLID, const std::string& 图标, std::span<const std::int32_t> 离线成员) {
  TRACE_ROUTINE("帮派成员更新图标");
  发送缓冲 缓冲;
  for (const 在线帮派成员& 员 : 取在线帮派成员(SQLID)) {
    角色文档 文档 = 取角色(员.角色ID);
    if (文档.integer("ID") != 员.角色ID) continue;
    文档.set_text("帮派图标", 图标);
    帮派_置角色(文档);
    坐标记录 坐标;
    状态记录 状态;
    客户表().取坐标_ID_状态(员.连接, 坐标, 状态);
    缓冲.清空();
    帮派图标包(员.角色ID, 缓冲, 图标);
    群发_地图(坐标.地图, 缓冲);
    服务_Send_快速(员.连接, 缓冲);
  }
  for (std::int32_t 角色ID : 离线成员) {
    if (客户表().ID取客户(角色ID) != 0) continue;
    角色文档 文档 = 取角色(角色ID);
    if (文档.integer("ID") != 角色ID || 文档.integer("帮派ID") != SQLID || 文档.text("帮派图标") == 图标) continue;
    文档.set_text("帮派图标", 图标);
    帮派_置角色(文档);
  }
}
