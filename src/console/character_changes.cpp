#include "console/character_changes.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "character/mail_store.h"
#include "character/save_cycle.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
#include "core/log.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/mail_packet.h"
#include "net/send.h"

namespace console {
namespace {

改动结果 投递在线邮件(net::ConnectionId 目标, std::int32_t 角色ID, std::string_view 标题, std::string_view 内容,
                 std::string_view 附件, std::int32_t 天数) {
  邮件类 邮箱;
  邮件记录 邮件;
  if (!邮箱.打开(角色ID)) return 改动结果::失败;
  邮箱.快速添加邮件(附件, 天数, 邮件, 标题, 内容);
  if (!邮箱.保存()) return 改动结果::失败;
  发送缓冲 缓冲;
  邮件包_单一_快速_Vey(缓冲, 邮件);
  服务_Send_快速(目标, 缓冲);
  return 改动结果::成功;
}

// On the worker pool: no game state, only the database and the cache. While the
// character's documents are cached (logged out with the save still on its way) the cache
// holds the mailbox and the save writes it; only once the keys are gone is the stored
// mailbox the one to change.
改动结果 投递离线邮件(std::int32_t 角色ID, std::string_view 标题, std::string_view 内容, std::string_view 附件,
                 std::int32_t 天数) {
  core::DbLease 库 = 游戏库连接池().acquire();
  const core::DbResult 角色行 = 库.run(core::GameSql::select_character_document, {角色ID});
  if (!角色行.ok) return 改动结果::失败;
  if (!角色行.has_row()) return 改动结果::没有角色;

  邮件类 邮箱;
  邮件记录 邮件;
  // A failed cache read is no absent key: the cache may hold the newer mailbox.
  const core::CacheRead 缓存 = 文档缓存().read(std::to_string(角色ID) + "邮件");
  if (缓存.failed()) return 改动结果::失败;
  if (缓存.found()) {
    邮箱.打开(角色ID);
    邮箱.快速添加邮件(附件, 天数, 邮件, 标题, 内容);
    return 邮箱.保存() ? 改动结果::成功 : 改动结果::失败;
  }
  // A character that has never entered the game has no row of stores yet.
  const core::DbResult 存储行 = 库.run(core::GameSql::select_store_row, {角色ID});
  if (!存储行.ok) return 改动结果::失败;
  if (!存储行.has_row() && !库.run(core::GameSql::insert_store_row, {角色ID}).ok) return 改动结果::失败;
  // A stored mailbox that does not parse is left as it is, not replaced by the new mail.
  if (!邮箱.打开_离线(角色ID, 库) && !邮箱.可写()) {
    输出系统日志("邮件箱无法读取,未投递:" + std::to_string(角色ID));
    return 改动结果::失败;
  }
  邮箱.快速添加邮件(附件, 天数, 邮件, 标题, 内容);
  return 邮箱.保存_mysql(库) ? 改动结果::成功 : 改动结果::失败;
}

// The same for the character document: the cache entry while there is one, else the row.
// A write of the document that failed and waits in this process is newer than the row
// and is not ours to replace: the change is refused then.
改动结果 离线修改角色(std::int32_t 角色ID, const std::function<void(角色文档&)>& 改) {
  const std::string 键 = 角色文档键(角色ID);
  const core::CacheRead 缓存 = 文档缓存().read(键);
  if (缓存.failed()) return 改动结果::失败;
  角色文档 文档;
  if (缓存.found()) {
    if (!文档.parse(缓存.value) || !文档.has("ID")) return 改动结果::失败;
    改(文档);
    return 文档缓存().replace(键, 文档.dump()).stored() ? 改动结果::成功 : 改动结果::失败;
  }
  if (待写文本(角色ID, "角色")) return 改动结果::失败;
  const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_character_document, {角色ID});
  if (!行.ok) return 改动结果::失败;
  if (!行.has_row() || !文档.parse(行.text(0, std::size_t{0})) || !文档.has("ID")) return 改动结果::没有角色;
  改(文档);
  return Mysql_置角色(文档) ? 改动结果::成功 : 改动结果::失败;
}

// Runs a write to a character out of the game on the worker pool, with the character's
// loads kept off its rows meanwhile.
void 直写(net::ConnectionId 请求者, std::int32_t 角色ID, std::function<改动结果()> 写,
        std::function<void(改动结果)> 完成) {
  if (载入进行中(角色ID)) return 完成(改动结果::失败);
  开始直写(角色ID);
  auto 结果 = std::make_shared<改动结果>(改动结果::失败);
  net::读库后回复(
      请求者, [写 = std::move(写), 结果] { *结果 = 写(); },
      [角色ID, 结果, 完成 = std::move(完成)] {
        结束直写(角色ID);
        完成(*结果);
      });
}

// The state of one 投递多人邮件 between its logic tasks.
struct 多人投递 {
  std::vector<std::int32_t> 角色IDs;
  std::string 标题, 内容, 附件;
  std::int32_t 天数 = 0;
  std::function<void(std::int32_t, std::vector<std::int32_t>)> 完成;
  std::size_t 下一个 = 0;
  std::int32_t 送达 = 0;
  std::vector<std::int32_t> 稍后;
  std::vector<std::int32_t> 直写们;
};

// Characters looked at per logic task. A mail into a held mailbox costs some 15-50 µs
// (the copy, the new snapshot, the packet): a slice whose every character is online
// would hold the executor for tens of milliseconds in one task.
constexpr std::size_t k每批角色 = 50;

// On the logic executor: the next characters of the list, each checked as it stands now;
// then the next task, or once all are seen, the stored mailboxes on one worker step.
void 投递一批(std::shared_ptr<多人投递> 投递) {
  const std::size_t 尾 = std::min(投递->角色IDs.size(), 投递->下一个 + k每批角色);
  for (; 投递->下一个 < 尾; ++投递->下一个) {
    const std::int32_t 角色ID = 投递->角色IDs[投递->下一个];
    if (在游戏中(角色ID)) {
      if (投递在线邮件(客户表().ID取客户(角色ID), 角色ID, 投递->标题, 投递->内容, 投递->附件, 投递->天数) ==
          改动结果::成功) {
        ++投递->送达;
      } else {
        输出系统日志("邮件未投递:" + std::to_string(角色ID));
      }
    } else if (载入进行中(角色ID)) {
      投递->稍后.push_back(角色ID);
    } else {
      开始直写(角色ID);
      投递->直写们.push_back(角色ID);
    }
  }
  if (投递->下一个 < 投递->角色IDs.size()) {
    core::post_logic([投递 = std::move(投递)]() mutable { 投递一批(std::move(投递)); });
    return;
  }
  auto 离线送达 = std::make_shared<std::int32_t>(0);
  core::post_worker_then_logic(
      [投递, 离线送达] {
        for (const std::int32_t 角色ID : 投递->直写们) {
          if (投递离线邮件(角色ID, 投递->标题, 投递->内容, 投递->附件, 投递->天数) == 改动结果::成功) {
            ++*离线送达;
          } else {
            输出系统日志("邮件未投递:" + std::to_string(角色ID));
          }
        }
      },
      [投递, 离线送达] {
        for (const std::int32_t 角色ID : 投递->直写们) 结束直写(角色ID);
        投递->完成(投递->送达 + *离线送达, std::move(投递->稍后));
      });
}

}  // namespace

bool 在游戏中(std::int32_t 角色ID) { return 客户表().ID取客户(角色ID) != 0 || 文档缓存().held(角色ID); }

void 投递邮件(net::ConnectionId 请求者, std::int32_t 角色ID, std::string 标题, std::string 内容, std::string 附件,
          std::int32_t 天数, std::function<void(改动结果)> 完成) {
  if (角色ID <= 0) return 完成(改动结果::没有角色);
  if (const net::ConnectionId 目标 = 客户表().ID取客户(角色ID); 目标 != 0) {
    return 完成(投递在线邮件(目标, 角色ID, 标题, 内容, 附件, 天数));
  }
  直写(
      请求者, 角色ID,
      [角色ID, 标题 = std::move(标题), 内容 = std::move(内容), 附件 = std::move(附件), 天数] {
        return 投递离线邮件(角色ID, 标题, 内容, 附件, 天数);
      },
      std::move(完成));
}

void 投递多人邮件(const std::vector<std::int32_t>& 角色IDs, std::string 标题, std::string 内容, std::string 附件,
              std::int32_t 天数, std::function<void(std::int32_t 送达, std::vector<std::int32_t> 稍后)> 完成) {
  auto 投递 = std::make_shared<多人投递>();
  投递->角色IDs = 角色IDs;
  投递->标题 = std::move(标题);
  投递->内容 = std::move(内容);
  投递->附件 = std::move(附件);
  投递->天数 = 天数;
  投递->完成 = std::move(完成);
  投递一批(std::move(投递));
}

void 修改角色文档(net::ConnectionId 请求者, std::int32_t 角色ID, std::function<void(角色文档&)> 改,
              std::function<void(改动结果)> 完成) {
  if (角色ID <= 0) return 完成(改动结果::没有角色);
  // A load under way may have read the row already: the change waits for it and then
  // reaches the copy it made.
  if (载入进行中(角色ID)) {
    return 载入后执行(角色ID, [请求者, 角色ID, 改 = std::move(改), 完成 = std::move(完成)]() mutable {
      修改角色文档(请求者, 角色ID, std::move(改), std::move(完成));
    });
  }
  if (在游戏中(角色ID)) {
    角色文档 文档 = 取角色(角色ID);
    if (!文档.has("ID")) return 完成(改动结果::失败);
    改(文档);
    return 完成(置角色(文档) ? 改动结果::成功 : 改动结果::失败);
  }
  直写(请求者, 角色ID, [角色ID, 改 = std::move(改)] { return 离线修改角色(角色ID, 改); }, std::move(完成));
}

角色文档 工作线程取角色(std::int32_t 角色ID) {
  character::DocumentRead 缓存 = 文档缓存().read_document(角色文档键(角色ID));
  if (缓存.found()) return 缓存.document ? *缓存.document : 角色文档{};
  if (缓存.failed()) return {};
  角色文档 文档;
  if (std::optional<std::string> 待写 = 待写文本(角色ID, "角色")) {
    文档.parse(*待写);
    return 文档;
  }
  const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_character_document, {角色ID});
  if (行.has_row()) 文档.parse(行.text(0, std::size_t{0}));
  return 文档;
}

}  // namespace console
