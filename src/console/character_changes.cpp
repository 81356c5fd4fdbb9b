#include "console/character_changes.h"

#include <algorithm>
#include <chrono>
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

// Where a write that lost its answer went.
enum class 待查处 { 无, 库, 缓存 };

// What a mail written on the worker pool leaves for its reply step on the logic
// executor, which alone keeps the save cycle's books.
struct 离线投递 {
  改动结果 结果 = 改动结果::失败;
  // Written into a mailbox the cache held: the copy is noted for the save job.
  bool 缓存副本 = false;
  // Read from a write that waits: the mailbox with the mail goes to that save instead.
  std::optional<std::string> 交存档;
  // The write was sent and its answer lost, so it may have landed: 结果 is not known yet.
  // Reported failed, an operator's resend would mail the character twice. What tells:
  // the mail (its id and record), the mailbox written and the row text it replaced.
  待查处 待查 = 待查处::无;
  std::string 邮件ID, 邮件文本, 写后, 写前;
};

// A lost answer is asked after again at this interval, on a timer of the logic executor,
// at most this many times; the character's loads wait for the answer meanwhile.
constexpr std::chrono::seconds k查明间隔{1};
constexpr int k查明次数 = 30;

std::string 邮箱键(std::int32_t 角色ID) { return std::to_string(角色ID) + "邮件"; }

bool 含邮件(const 配置表& 邮箱, const 离线投递& 投递) {
  return character::has_member(邮箱, 投递.邮件ID) && character::member_of(邮箱, 投递.邮件ID).dump() == 投递.邮件文本;
}

// On the worker pool: whether a write whose answer was lost landed; 待查 stays while
// nobody can tell. A row still as it was read takes the mailbox again, over that text
// only: the lost write, should it still run, holds the row's lock ahead of this one, so
// that no row changed means it changed the row first. A row found changed holds the
// mail exactly when the write landed (nothing else writes it while the character's
// direct write is marked). The cache entry is read: a set that failed tells nothing of
// it; an entry gone meanwhile went to the row with a save.
void 查明投递(std::int32_t 角色ID, 离线投递& 投递) {
  const auto 已定 = [&](bool 到了) {
    投递.待查 = 待查处::无;
    投递.结果 = 到了 ? 改动结果::成功 : 改动结果::失败;
  };
  if (投递.待查 == 待查处::缓存) {
    const character::DocumentRead 缓存 = 文档缓存().read_document(邮箱键(角色ID));
    if (缓存.failed()) return;
    if (缓存.found()) {
      已定(缓存.document && 含邮件(*缓存.document, 投递));
      投递.缓存副本 = 投递.结果 == 改动结果::成功;
      return;
    }
  }
  core::DbLease 库 = 游戏库连接池().acquire();
  if (投递.待查 == 待查处::库) {
    const core::DbResult 再写 = 库.run(core::GameSql::update_mail_store_if, {投递.写后, 角色ID, 投递.写前});
    if (!再写.ok) return;
    if (再写.affected_rows == 1) {
      文档缓存().remove(邮箱键(角色ID));
      return 已定(true);
    }
  }
  const core::DbResult 行 = 库.run(core::GameSql::select_mail_store, {角色ID});
  if (!行.ok) return;
  const bool 到了 = 含邮件(配置表::from_text(行.text(0, std::size_t{0})), 投递);
  if (到了 && 投递.待查 == 待查处::库) 文档缓存().remove(邮箱键(角色ID));
  已定(到了);
}

// The write of 邮箱 (with 邮件 in it) lost its answer: it is asked after at once.
void 待查明(std::int32_t 角色ID, 离线投递& 投递, 待查处 处, const 邮件记录& 邮件, const 邮件类& 邮箱,
          std::string 写前) {
  投递.待查 = 处;
  投递.邮件ID = std::to_string(邮件.integer("id"));
  投递.邮件文本 = 邮件.dump();
  投递.写后 = 邮箱.文本();
  投递.写前 = std::move(写前);
  查明投递(角色ID, 投递);
}

// On the worker pool: no game state, only the database and the cache. While the
// character's documents are cached (logged out with the save still on its way) the cache
// holds the mailbox and the save writes it; only once the keys are gone is the stored
// mailbox the one to change. A mailbox that cannot be read, wherever it is, is left as it
// is: the mail saved into an empty one would replace every mail it holds.
离线投递 投递离线邮件(std::int32_t 角色ID, std::string_view 标题, std::string_view 内容, std::string_view 附件,
                 std::int32_t 天数) {
  离线投递 投递;
  core::DbLease 库 = 游戏库连接池().acquire();
  const core::DbResult 角色行 = 库.run(core::GameSql::select_character_document, {角色ID});
  if (!角色行.ok) return 投递;
  if (!角色行.has_row()) {
    投递.结果 = 改动结果::没有角色;
    return 投递;
  }

  邮件类 邮箱;
  邮件记录 邮件;
  // One read decides: a key read twice may be gone the second time (the logout's save
  // removing it), and a failed read is no absent key, the cache may hold the newer mailbox.
  const character::DocumentRead 缓存 = 文档缓存().read_document(std::to_string(角色ID) + "邮件");
  if (缓存.failed()) return 投递;
  if (缓存.found()) {
    if (!邮箱.打开_读(角色ID, 缓存)) {
      输出系统日志("邮件箱无法读取,未投递:" + std::to_string(角色ID));
      return 投递;
    }
    邮箱.快速添加邮件(附件, 天数, 邮件, 标题, 内容);
    if (!邮箱.写入缓存()) {
      待查明(角色ID, 投递, 待查处::缓存, 邮件, 邮箱, {});
      return 投递;
    }
    投递.缓存副本 = true;
    投递.结果 = 改动结果::成功;
    return 投递;
  }
  // A character that has never entered the game has no row of stores yet.
  const core::DbResult 存储行 = 库.run(core::GameSql::select_store_row, {角色ID});
  if (!存储行.ok) return 投递;
  if (!存储行.has_row() && !库.run(core::GameSql::insert_store_row, {角色ID}).ok) return 投递;
  // A stored mailbox that does not parse is left as it is, not replaced by the new mail.
  if (!邮箱.打开_离线(角色ID, 库) && !邮箱.可写()) {
    输出系统日志("邮件箱无法读取,未投递:" + std::to_string(角色ID));
    return 投递;
  }
  邮箱.快速添加邮件(附件, 天数, 邮件, 标题, 内容);
  if (邮箱.交给存档()) {
    投递.交存档 = 邮箱.文本();
    投递.结果 = 改动结果::成功;
    return 投递;
  }
  if (邮箱.保存_mysql(库)) {
    投递.结果 = 改动结果::成功;
  } else if (邮箱.写入不明()) {
    待查明(角色ID, 投递, 待查处::库, 邮件, 邮箱, 邮箱.行文本());
  }
  return 投递;
}

// The reply step of 投递离线邮件, on the logic executor, before the loads that waited for
// the write start: they read what it leaves.
改动结果 记下离线投递(std::int32_t 角色ID, 离线投递& 投递) {
  if (投递.缓存副本) 记下离线缓存(角色ID);
  if (投递.交存档) 留待写入(角色ID, "邮件", std::move(*投递.交存档));
  return 投递.结果;
}

// On the logic executor, with the character's direct write still marked, so that its
// loads wait: a mail whose write lost its answer is asked after again every k查明间隔
// until the database or the cache tells. 完成 gets what 记下离线投递 makes of the
// outcome; one that k查明次数 asks did not tell is logged and not reported 失败, since
// the mail may be in the mailbox and an operator would send it again.
void 查明后(std::int32_t 角色ID, std::shared_ptr<离线投递> 投递, int 次, std::function<void(改动结果)> 完成) {
  if (投递->待查 != 待查处::无) {
    if (次 < k查明次数) {
      core::post_logic_after(k查明间隔, [角色ID, 投递, 次, 完成 = std::move(完成)]() mutable {
        core::post_worker_then_logic(
            [角色ID, 投递] { 查明投递(角色ID, *投递); },
            [角色ID, 投递, 次, 完成 = std::move(完成)]() mutable {
              查明后(角色ID, std::move(投递), 次 + 1, std::move(完成));
            });
      });
      return;
    }
    输出系统日志("邮件投递结果不明:" + std::to_string(角色ID) + " 邮件" + 投递->邮件ID);
    投递->待查 = 待查处::无;
    投递->结果 = 改动结果::成功;
  }
  完成(记下离线投递(角色ID, *投递));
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
// loads kept off its rows meanwhile. 记账, on the logic executor, turns what the write
// left into its result before those loads may start. A write that finds another of the
// character's under way waits for its turn (each reads the document it writes whole), with
// the requester's session held meanwhile as during the write. 记账 may take its time (a
// lost answer asked after): the write stays marked and the session held until it hands
// on the result.
using 记账步 = std::function<void(改动结果, std::function<void(改动结果)>)>;
void 直写(net::ConnectionId 请求者, std::int32_t 角色ID, std::function<改动结果()> 写,
        std::function<void(改动结果)> 完成, 记账步 记账 = {}) {
  if (载入进行中(角色ID)) return 完成(改动结果::失败);
  net::保持会话(请求者);
  开始直写(角色ID, [请求者, 角色ID, 写 = std::move(写), 完成 = std::move(完成), 记账 = std::move(记账)] {
    auto 结果 = std::make_shared<改动结果>(改动结果::失败);
    net::读库后回复(
        请求者, [写, 结果] { *结果 = 写(); },
        [请求者, 角色ID, 结果, 记账, 完成] {
          if (!记账) {
            结束直写(角色ID);
            return 完成(*结果);
          }
          net::保持会话(请求者);
          记账(*结果, [请求者, 角色ID, 完成](改动结果 记下) {
            结束直写(角色ID);
            完成(记下);
            net::放开会话(请求者);
          });
        });
    net::放开会话(请求者);
  });
}

// A mail to a character out of the game, on the worker pool as 直写 runs it.
void 投递离线(net::ConnectionId 请求者, std::int32_t 角色ID, std::string 标题, std::string 内容, std::string 附件,
          std::int32_t 天数, std::function<void(改动结果)> 完成) {
  auto 留下 = std::make_shared<离线投递>();
  直写(
      请求者, 角色ID,
      [角色ID, 标题 = std::move(标题), 内容 = std::move(内容), 附件 = std::move(附件), 天数, 留下] {
        *留下 = 投递离线邮件(角色ID, 标题, 内容, 附件, 天数);
        return 留下->结果;
      },
      std::move(完成), [角色ID, 留下](改动结果, std::function<void(改动结果)> 接着) {
        查明后(角色ID, 留下, 0, std::move(接着));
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
  std::vector<离线投递> 离线们;  // what each of 直写们 left, in its order
  // Characters another direct write held: each mailed alone in its turn. 完成 runs once
  // the worker step and all of these are over.
  std::int32_t 单写未完 = 0;
  bool 批已写 = false;
};

void 收尾(const std::shared_ptr<多人投递>& 投递) {
  if (!投递->批已写 || 投递->单写未完 > 0 || !投递->完成) return;
  auto 完成 = std::exchange(投递->完成, nullptr);
  完成(投递->送达, std::move(投递->稍后));
}

// A character of the list whose mail ends apart from the worker step: counted, or logged
// as not delivered, once its outcome is known.
std::function<void(改动结果)> 单写收尾(std::shared_ptr<多人投递> 投递, std::int32_t 角色ID) {
  ++投递->单写未完;
  return [投递 = std::move(投递), 角色ID](改动结果 结果) {
    if (结果 == 改动结果::成功) {
      ++投递->送达;
    } else {
      输出系统日志("邮件未投递:" + std::to_string(角色ID));
    }
    --投递->单写未完;
    收尾(投递);
  };
}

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
    } else if (直写中(角色ID)) {
      投递离线(0, 角色ID, 投递->标题, 投递->内容, 投递->附件, 投递->天数, 单写收尾(投递, 角色ID));
    } else {
      开始直写(角色ID);
      投递->直写们.push_back(角色ID);
    }
  }
  if (投递->下一个 < 投递->角色IDs.size()) {
    core::post_logic([投递 = std::move(投递)]() mutable { 投递一批(std::move(投递)); });
    return;
  }
  core::post_worker_then_logic(
      [投递] {
        for (const std::int32_t 角色ID : 投递->直写们) {
          投递->离线们.push_back(投递离线邮件(角色ID, 投递->标题, 投递->内容, 投递->附件, 投递->天数));
        }
      },
      [投递] {
        for (std::size_t i = 0; i < 投递->直写们.size(); ++i) {
          const std::int32_t 角色ID = 投递->直写们[i];
          if (i >= 投递->离线们.size()) {
            结束直写(角色ID);
            输出系统日志("邮件未投递:" + std::to_string(角色ID));
            continue;
          }
          // One whose write lost its answer ends apart, once it is known.
          查明后(角色ID, std::make_shared<离线投递>(std::move(投递->离线们[i])), 0,
                 [角色ID, 收 = 单写收尾(投递, 角色ID)](改动结果 结果) {
                   结束直写(角色ID);
                   收(结果);
                 });
        }
        投递->批已写 = true;
        收尾(投递);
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
  投递离线(请求者, 角色ID, std::move(标题), std::move(内容), std::move(附件), 天数, std::move(完成));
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

}  // namespace console
