#include "social/friends/friend_requests.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "character/document.h"
#include "character/friend_store.h"
#include "character/save_cycle.h"
#include "core/db_pool.h"
#include "core/log.h"
#include "core/md5.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/mail_packet.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/friends/friend_list.h"
#include "social/teams/name_lookup.h"

namespace {

constexpr std::string_view k好友后缀 = "hy";
constexpr std::int32_t k申请中 = 1;

// (requester, target) of every request not answered yet. Logic executor only.
std::set<std::pair<std::int32_t, std::int32_t>>& 待答申请() {
  static std::set<std::pair<std::int32_t, std::int32_t>> 表;
  return 表;
}

std::string 申请附件(std::int32_t 等级, std::int32_t 头像, std::string_view 帮派) {
  return std::to_string(等级) + ";" + std::to_string(头像) + ";" + std::string(帮派) + ";3";
}

// The entry of X in the list of the owner, as an acceptance makes it.
好友记录 新好友(const 角色文档& X, std::int32_t 主人ID) {
  好友记录 记录;
  记录.id = X.integer("ID");
  记录.名称 = X.text("名字");
  记录.门派 = 门派取门派全名(X.integer("门派"));
  记录.帮派 = X.text("帮派名字");
  记录.外观 = X.integer("头像");
  记录.等级 = X.integer("等级");
  记录.ssid = 主人ID;
  记录.fzid = k好友分组;
  记录.友好度 = 0;
  记录.在线 = 1;
  return 记录;
}

// Writes a friend list to the character's row, then 然后 with the outcome on the logic
// executor. A text kept for a failed save goes the same way, after it, so no older list
// lands over this one; any other list is written by the worker pool, the session held.
void 写好友库(net::ConnectionId 连接, std::int32_t 角色ID, std::string 文本, std::function<void(bool)> 然后) {
  if (待写文本(角色ID, k好友后缀) && 交给待写(角色ID, k好友后缀, 文本)) {
    然后(true);
    return;
  }
  auto 写成 = std::make_shared<bool>(false);
  net::读库后回复(
      连接,
      [角色ID, 文本 = std::move(文本), 写成] {
        const core::DbResult 结果 = 游戏库连接池().run(core::GameSql::update_friend_store, {文本, 角色ID});
        if (!结果.ok) 输出系统日志("好友写入失败:" + std::to_string(角色ID) + " " + 结果.error);
        *写成 = 结果.ok;
      },
      [写成, 然后 = std::move(然后)] { 然后(*写成); });
}

// Adds the entry to the cached list of the owner: the list as the cache holds it now, as
// any writer of it left it, to be written to the row. Nothing when the list is not cached
// (nothing changes then).
std::optional<std::string> 加入缓存好友(std::int32_t 主人ID, const 好友记录& 记录) {
  好友类 好友们;
  if (!好友们.打开好友(主人ID)) return std::nullopt;
  好友们.置键值表(记录.id, 记录);
  好友们.保存好友();
  const std::optional<std::string> 文本 = 文档缓存().get(std::to_string(主人ID) + std::string(k好友后缀));
  配置表 列表;
  if (!文本 || !列表.parse(*文本)) return std::string();
  return 列表.dump();
}

// Adds the entry to the owner's cached list and writes the list to its row; 然后 gets
// whether both happened. Nothing is done, and 然后 not called, when the list is not cached.
bool 加入好友(net::ConnectionId 连接, std::int32_t 主人ID, const 好友记录& 记录, std::function<void(bool)> 然后) {
  std::optional<std::string> 文本 = 加入缓存好友(主人ID, 记录);
  if (!文本) return false;
  if (文本->empty()) {
    然后(false);
  } else {
    写好友库(连接, 主人ID, std::move(*文本), std::move(然后));
  }
  return true;
}

// The entry of the friend in a stored list, and the list without it; an empty entry when
// the list does not hold it. Worker pool: it reads the row, and leaves the entry's 在线 as
// stored for the reply to settle (the client table is not the worker's to ask).
std::pair<好友记录, std::string> 读库移除(std::int32_t 主人ID, std::int32_t 好友ID) {
  好友记录 记录;
  std::optional<std::string> 文本 = 待写文本(主人ID, k好友后缀);
  if (!文本) {
    const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_friend_store, {主人ID});
    if (!行.ok || !行.has_row()) return {记录, {}};
    文本 = 行.text(0, std::size_t{0});
  }
  配置表 列表;
  const std::string 键 = std::to_string(好友ID);
  if (!列表.parse(*文本) || !列表.is_object(键)) return {记录, {}};
  json映射好友_存储(列表.object(键), 记录);
  列表.remove(键);
  return {记录, 列表.dump()};
}

// Removes the friend from the owner's list: the cached one, else the stored one (a
// friendship removed only on one side would come back from the row). 然后 gets the
// removed entry, empty when the list did not hold it, on the logic executor.
void 移除好友(net::ConnectionId 连接, std::int32_t 主人ID, std::int32_t 好友ID, std::function<void(好友记录)> 然后) {
  if (主人ID <= 0) return 然后(好友记录{});
  好友类 好友们;
  if (好友们.打开好友(主人ID)) {
    好友记录 记录;
    if (好友们.是否存在(好友ID)) {
      好友们.取好友(好友ID, 记录);
      好友们.删除好友(好友ID);
      好友们.保存好友();
    }
    return 然后(记录);
  }
  auto 读到 = std::make_shared<std::pair<好友记录, std::string>>();
  net::读库后回复(
      连接, [主人ID, 好友ID, 读到] { *读到 = 读库移除(主人ID, 好友ID); },
      [连接, 主人ID, 读到, 然后 = std::move(然后)] {
        校正好友在线(读到->first);
        if (读到->first.id == 0) return 然后(读到->first);
        写好友库(连接, 主人ID, std::move(读到->second), [读到, 然后](bool) { 然后(读到->first); });
      });
}

void 移除包(发送缓冲& 缓冲, const 好友记录& 记录) {
  封包写入类 写入;
  写入.写短整数(0x306B, true);
  写入.写短整数(1, true);
  写入.写短整数(记录.fzid, true);
  写入.写文本(记录.名称);
  写入.写文本(整数到十六进制文本(记录.id));
  写入.追加封包到(缓冲);
}

}  // namespace

void 申请确定包(发送缓冲& 缓冲, std::string_view 名字, std::string_view 十六进制ID, std::string_view 附件,
              std::string_view 记录ID, std::int32_t 状态) {
  const std::int32_t 现在 = 取时间戳();
  配置表 记录;
  记录.set_text("id", 记录ID);
  记录.set_text("sender", 名字);
  记录.set_text("title", 十六进制ID);
  记录.set_text("msg", "");
  记录.set_text("attachment", 附件);
  记录.set_int("create_time", 现在);
  记录.set_int("expired_time", static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{现在} + 100000, INT32_MAX)));
  封包写入类 写入;
  写入.写短整数(0xA001, true);
  写入.写短整数(1, true);
  写邮件记录(写入, 记录, k邮件记录_好友申请, 状态);
  写入.追加封包到(缓冲);
}

void 忘记好友申请(std::int32_t 角色ID) {
  auto& 表 = 待答申请();
  std::erase_if(表, [&](const auto& 申请) { return 申请.first == 角色ID || 申请.second == 角色ID; });
}

void 好友_准备添加(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("好友_准备添加");
  const std::string 方式 = 读取.读文本();
  std::string 名字 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  // The name is looked up by the worker pool: a request never waits on the database here.
  auto 对方ID = std::make_shared<std::int32_t>(0);
  net::读库后回复(
      连接, [名字, 对方ID] { MySQL名字取ID(名字, *对方ID); },
      [连接, 角色ID, 方式, 名字, 对方ID] {
        if (*对方ID == 0 || *对方ID == 角色ID) return;
        好友类 好友们;
        if (好友们.打开好友(角色ID) && 好友们.是否存在(*对方ID)) {
          文本提示(连接, "对方已经是你的好友了!");
          return;
        }
        if (方式 != "1") return;
        封包写入类 写入;
        写入.写短整数(0xA028, true);
        写入.写文本(名字);
        写入.写文本(std::to_string(*对方ID));
        写入.写整数(123456, true);
        写入.写字节(0);
        服务_Send(连接, 写入.取封包());
      });
}

void 好友_确定添加(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("好友_确定添加");
  读取.读文本();
  const std::string 对方ID文本 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const std::optional<std::int32_t> 对方ID = core::exact_int32(对方ID文本);
  if (对方ID && *对方ID == 角色ID) return;
  const net::ConnectionId 对方 = 对方ID && *对方ID > 0 ? 客户表().ID取客户(*对方ID) : 0;
  if (对方 == 0) {
    文本提示(连接, "对方不在线,无法添加好友!");
    return;
  }
  // The target holds this request unanswered: it gets no second card of it.
  if (待答申请().contains({角色ID, *对方ID})) return;
  const 角色文档 文档 = 取角色(角色ID);
  发送缓冲 缓冲;
  申请确定包(缓冲, 文档.text("名字"), 整数到十六进制文本(角色ID),
            申请附件(文档.integer("等级"), 文档.integer("头像"), 文档.text("帮派名字")), core::md5_hex(对方ID文本),
            k申请中);
  待答申请().insert({角色ID, *对方ID});
  服务_Send_快速(对方, 缓冲);
}

void 确定添加好友(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("确定添加好友");
  const std::string 记录ID = 读取.读文本();
  const std::string 申请人名字 = 读取.读文本();
  const std::string 申请人十六进制 = 读取.读文本();
  const std::int32_t 回答 = 读取.读字节();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  const std::int32_t 申请人ID = 十六进制到整数(申请人十六进制);
  if (角色ID == 0 || (回答 != 0 && 回答 != 1)) return;
  // Only a request the requester made to this character is answered, and only once.
  if (待答申请().erase({申请人ID, 角色ID}) == 0) return;

  if (回答 == 0) {
    发送缓冲 缓冲;
    申请确定包(缓冲, 申请人名字, 申请人十六进制, "", 记录ID, k邮件状态_已去);
    服务_Send_快速(连接, 缓冲);
    文本提示(连接, "你拒绝了#R" + 申请人名字 + "#n的好友申请");
    文本提示(客户表().ID取客户(申请人ID), "#Y" + 取角色(角色ID).text("名字") + "#n拒绝了你的好友请求");
    return;
  }

  const 角色文档 申请人 = 取角色(申请人ID);
  const 角色文档 本人 = 取角色(角色ID);
  const 好友记录 给本人 = 新好友(申请人, 角色ID);
  const 好友记录 给申请人 = 新好友(本人, 申请人ID);

  // The answerer's side, then the requester's: each list is written to its row before its
  // owner is told.
  const auto 告知申请人 = [申请人ID, 给申请人, 名字 = 本人.text("名字")](bool 已写) {
    发送缓冲 对方缓冲;
    单个好友包(给申请人, 对方缓冲);
    if (已写) 取文本提示(对方缓冲, "#R" + 名字 + "#n已经成为了你好友！");
    服务_Send_快速(客户表().ID取客户(申请人ID), 对方缓冲);
  };
  const auto 告知本人 = [=](bool 已写) {
    发送缓冲 缓冲;
    申请确定包(缓冲, 申请人名字, 申请人十六进制, 申请附件(给本人.等级, 给本人.外观, 给本人.帮派), 记录ID,
              k邮件状态_已去);
    单个好友包(给本人, 缓冲);
    if (已写) 取文本提示(缓冲, "你成功添加#R" + 申请人.text("名字") + "#n为好友！");
    服务_Send_快速(连接, 缓冲);
    加入好友(连接, 申请人ID, 给申请人, 告知申请人);
  };
  if (!加入好友(连接, 角色ID, 给本人, 告知本人)) 告知本人(false);
}

void 删除好友(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("删除好友");
  读取.读短整数();
  const std::string 名字 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  auto 好友ID = std::make_shared<std::int32_t>(0);
  net::读库后回复(
      连接, [名字, 好友ID] { *好友ID = 名字取ID(名字); },
      [连接, 角色ID, 好友ID] {
        移除好友(连接, 角色ID, *好友ID, [连接, 角色ID, 好友ID = *好友ID](好友记录 本方) {
          const auto 告知 = [连接, 好友ID, 本方](好友记录 对方) {
            发送缓冲 缓冲;
            移除包(缓冲, 本方);
            取文本提示(缓冲, "你已经与#R" + 本方.名称 + "#n解除了好友关系!");
            服务_Send_快速(连接, 缓冲);

            const net::ConnectionId 好友连接 = 好友ID > 0 ? 客户表().ID取客户(好友ID) : 0;
            if (好友连接 == 0 || 对方.id == 0) return;
            发送缓冲 对方缓冲;
            移除包(对方缓冲, 对方);
            取文本提示(对方缓冲, "#R" + 对方.名称 + "#n与你已经解除了好友关系!");
            服务_Send_快速(好友连接, 对方缓冲);
          };
          if (好友ID == 角色ID) return 告知(好友记录{});
          移除好友(连接, 好友ID, 角色ID, 告知);
        });
      });
}
