#include <chrono>
#include <memory>
#include <string>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/identity.h"
#include "character/title_packet.h"
#include "core/db_pool.h"
#include "core/log.h"
#include "core/text.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "life/role_creation.h"
#include "net/network_events.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/chat/chat_packet.h"
#include "social/gangs/gang_table.h"

namespace {

constexpr std::string_view k改名卡 = "改头换面卡";
// GBK bytes: two to six Chinese characters, or four to twelve single-byte ones.
constexpr std::size_t k最短名字 = 4;
constexpr std::size_t k最长名字 = 12;

enum class 改名结果 { 成功, 名字已用, 数据库繁忙, 不明 };

struct 改名请求 {
  net::ConnectionId 连接;
  std::int32_t 角色ID;
  std::string 名字;
  std::string 文档文本;  // the document with its new name, as the row stores it
  std::string 旧名;
  std::string 旧文档文本;  // as it was: what an undone rename writes back
  // The gang the character leads or deputises for keeps its names in its row.
  std::int32_t 帮派ID = 0;
  std::string 帮派名称;
  std::string 帮派职位;
  改名结果 结果 = 改名结果::数据库繁忙;
};

constexpr std::string_view k帮主 = "帮主";
constexpr std::string_view k副帮主 = "副帮主";

// Between two questions to a database that did not say whether it took the update.
constexpr auto k重问间隔 = std::chrono::seconds(1);

bool 帮派留名(const 改名请求& 请求) {
  return 请求.帮派ID != 0 && (请求.帮派职位 == k帮主 || 请求.帮派职位 == k副帮主);
}

// The character's row, and the gang's names where the character leads or deputises, in
// one statement: the two never disagree, whatever fails.
core::DbResult 更新名字(core::DbLease& 连接, const 改名请求& 请求, const std::string& 名字, const std::string& 文档文本) {
  if (!帮派留名(请求)) {
    return 连接.run(core::GameSql::update_character_name, {名字, 文档文本, 请求.角色ID});
  }
  if (请求.帮派职位 == k帮主) {
    return 连接.run(core::GameSql::update_character_name_gang_leader,
                   {请求.帮派ID, 请求.帮派名称, 名字, 文档文本, 名字, 名字, 请求.角色ID});
  }
  return 连接.run(core::GameSql::update_character_name_gang_deputy,
                 {请求.帮派ID, 请求.帮派名称, 名字, 文档文本, 名字, 请求.角色ID});
}

bool 已更新(const core::DbResult& 更新, const 改名请求& 请求) {
  // The gang's row counts among the rows changed.
  return 更新.ok && 更新.affected_rows >= 1 && 更新.affected_rows <= (帮派留名(请求) ? 2u : 1u);
}

// The refusals a name earns before anything is looked up; empty when it may be tried.
// The characters are those a new character's name may have: the mark-up's "#", blanks
// and control characters would follow the name into every broadcast and log line.
std::string_view 名字不可用(const std::string& 名字) {
  if (!名字字符合法(名字)) return "角色中包含非法字符";
  if (名字敏感(名字)) return "名字中包含非法字符!!";
  const std::size_t 长度 = core::gbk_length(名字);
  if (长度 < k最短名字 || 长度 > k最长名字) return "名字长度非法!";
  return {};
}

bool 有改名卡(std::int32_t 角色ID) {
  背包类 背包;
  发送缓冲 不发;
  return 背包.打开背包(角色ID) && 背包.名字删除物品(k改名卡, 1, true, 不发);
}

// What the row's name says about an update whose answer was lost: 成功 when it holds the
// new name, 数据库繁忙 when it holds another, 不明 while the database does not answer.
改名结果 查行名(const 改名请求& 请求) {
  const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_character_name, {请求.角色ID});
  if (!行.ok) return 改名结果::不明;
  return 行.text(0, "name") == 请求.名字 ? 改名结果::成功 : 改名结果::数据库繁忙;
}

// Worker: the name check and the update. The unique index on 角色.name has the last word
// on a name taken between the two.
void 写入新名(改名请求& 请求) {
  core::DbLease 连接 = 游戏库连接池().acquire();
  const core::DbResult 查名 = 连接.run(core::GameSql::select_character_id_by_name, {请求.名字});
  if (查名.has_row()) {
    请求.结果 = 改名结果::名字已用;
    return;
  }
  if (!查名.ok) return;
  const core::DbResult 更新 = 更新名字(连接, 请求, 请求.名字, 请求.文档文本);
  if (已更新(更新, 请求)) {
    请求.结果 = 改名结果::成功;
    return;
  }
  if (更新.ok) return;
  // The update may have landed with its answer lost on the way back.
  请求.结果 = 查行名(请求);
  if (请求.结果 == 改名结果::数据库繁忙 &&
      连接.run(core::GameSql::select_character_id_by_name, {请求.名字}).has_row()) {
    请求.结果 = 改名结果::名字已用;
  }
}

void 完成改名(const std::shared_ptr<改名请求>& 请求);

// The card went while the name was stored (nothing of the session can take it then, but
// an operator can): the old name goes back, so no name is ever had without a card.
void 撤回改名(const std::shared_ptr<改名请求>& 请求) {
  auto 撤回了 = std::make_shared<bool>(false);
  net::读库后回复(
      请求->连接,
      [请求, 撤回了] {
        core::DbLease 连接 = 游戏库连接池().acquire();
        *撤回了 = 已更新(更新名字(连接, *请求, 请求->旧名, 请求->旧文档文本), *请求);
      },
      [请求, 撤回了] {
        if (!*撤回了) 输出系统日志("改名未扣卡:" + std::to_string(请求->角色ID) + " " + 请求->名字);
        文本提示(请求->连接, "你背包中没有#R改头换面卡");
      });
}

void 完成改名(const std::shared_ptr<改名请求>& 请求) {
  const net::ConnectionId 连接 = 请求->连接;
  switch (请求->结果) {
    case 改名结果::名字已用:
      文本提示(连接, "该名称已存在!");
      return;
    case 改名结果::数据库繁忙:
      文本提示(连接, "#R数据库繁忙!");
      return;
    case 改名结果::不明:
      // Asked again, the session held meanwhile, until the database says: the card is
      // taken only for a name it holds.
      net::稍后读库后回复(连接, k重问间隔, [请求] { 请求->结果 = 查行名(*请求); }, [请求] { 完成改名(请求); });
      return;
    case 改名结果::成功:
      break;
  }
  // The row holds the new name now: the card goes, as the one thing that pays for it.
  发送缓冲 缓冲;
  背包类 背包;
  if (!背包.打开背包(请求->角色ID) || !背包.名字删除物品(k改名卡, 1, true, 缓冲)) return 撤回改名(请求);
  背包.保存();
  // The cached document must carry the new name too, or the next save would write the old
  // one back into the row's document.
  角色文档 文档 = 取角色(请求->角色ID);
  文档.set_text("名字", 请求->名字);
  if (帮派留名(*请求)) {
    初始化帮派信息(缓冲, 请求->角色ID, 请求->帮派名称, 请求->帮派职位, 请求->帮派ID + k帮派ID偏移);
    服务_Send_快速(连接, 缓冲);
    缓冲.清空();
  }
  置角色(文档);
  更新角色面板包_文本型(缓冲, 请求->角色ID, "000104", 请求->名字);
  取组合提示(缓冲, "改名成功!");
  服务_Send_快速(连接, 缓冲);
  系统_喊话(喊话频道::公告, "中州真是人才辈出啊,玩家#Y" + 请求->旧名 + "#n使用了道具#R改头换面卡#n成功将自己的姓名改成了#Y" +
                              请求->名字);
  // Every client learns the new name when the player enters again.
  if (客户表().取ID(连接) == 请求->角色ID) 客户表().踢出(连接);
}

}  // namespace

// The card and the name's rules are checked first, on what the session holds in memory:
// a request without a card never reaches the database. The name check and the update run
// on a worker with the session held, so the session's later packets (a second rename, a
// drop of the card) and its close wait for the reply, which takes the card.
void 角色_改头换面(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("角色_改头换面");
  const std::string 名字 = 读取.读文本();
  // A session already being thrown out (a rename just done) renames nothing more.
  if (net::session_closed(连接)) return;
  if (const std::string_view 拒绝 = 名字不可用(名字); !拒绝.empty()) {
    文本提示(连接, 拒绝);
    return;
  }
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("ID") != 角色ID) return;
  if (!有改名卡(角色ID)) {
    文本提示(连接, "你背包中没有#R改头换面卡");
    return;
  }
  auto 请求 = std::make_shared<改名请求>();
  请求->连接 = 连接;
  请求->角色ID = 角色ID;
  请求->名字 = 名字;
  请求->旧名 = 文档.text("名字");
  请求->旧文档文本 = 文档.dump();
  请求->帮派ID = 文档.integer("帮派ID");
  请求->帮派名称 = 文档.text("帮派名称");
  请求->帮派职位 = 文档.text("帮派职位");
  文档.set_text("名字", 名字);
  请求->文档文本 = 文档.dump();
  net::读库后回复(连接, [请求] { 写入新名(*请求); }, [请求] { 完成改名(请求); });
}
