#include "economy/trade_step.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/document_cache.h"
#include "character/mail_store.h"
#include "character/pet_store.h"
#include "character/save_cycle.h"
#include "character/save_order.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "economy/market/market_table.h"
#include "items/item_grant.h"
#include "net/mail_packet.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/pet_ids.h"
#include "session/client_table.h"
#include "session/held_work.h"

namespace economy {
namespace {

constexpr const char* k交易 = "交易";
constexpr const char* k已取 = "取";    // taken; the outcome not known here yet
constexpr const char* k已成 = "结";    // given what the trade recorded
constexpr const char* k已退 = "退";    // given back what was taken
constexpr std::int32_t k交易记录成交 = 1;
constexpr std::int32_t k记录取消 = 0;
// How long an unknown outcome waits before the database is asked again.
constexpr std::chrono::seconds k重问间隔{1};
// Places chosen again after the bag changed under a note, before the note waits for the
// next resolution: each pass writes and waits for the writer, on the logic executor.
constexpr int k最多重排 = 3;

std::atomic<std::int32_t> 在途{0};
std::string 中断点;

void 中断(std::string_view 写入) {
  if (!中断点.empty() && 中断点 == 写入) ::kill(::getpid(), SIGKILL);
}

// ---- documents

std::string 文档键(std::int32_t 角色ID, std::string_view 后缀) { return std::to_string(角色ID) + std::string(后缀); }

// A document as the cache holds it; nullopt when its key is gone (Memcached lost it, a
// save let it go) or unreadable. A step that finds a document gone stops where it stands
// and changes nothing more: the note and the record wait for the resolution at the
// character's next entry, which starts from what the database holds. Read as empty and
// written back, it would replace the character with the little the trade knows.
std::optional<core::JsonTable> 读文档(std::int32_t 角色ID, std::string_view 后缀) {
  const character::DocumentRead 读 = 文档缓存().read_document(文档键(角色ID, 后缀));
  if (!读.document) return std::nullopt;
  return *读.document;
}

// Replaces the document only while its key is there; false, writing nothing, when not.
bool 写文档(std::int32_t 角色ID, std::string_view 后缀, const core::JsonTable& 文档) {
  return 文档缓存().replace_document(文档键(角色ID, 后缀), 文档).stored();
}

// The bag for a step that has bag slots to bring to a note (要): a trade of currencies
// alone needs none, and an empty table stands in for it. nullopt when needed and gone.
std::optional<core::JsonTable> 读背包(std::int32_t 角色ID, bool 要) {
  if (!要) return core::JsonTable();
  return 读文档(角色ID, "背包");
}

core::JsonTable 取笔记(const core::JsonTable& 角色, const std::string& 键) {
  return 角色.object(std::string(k交易)).object(键);
}

// The 角色 document with the note of 键 replaced (or removed when 笔记 is empty).
void 置笔记(core::JsonTable& 角色, const std::string& 键, const core::JsonTable& 笔记) {
  core::JsonTable 全部 = 角色.object(k交易);
  if (笔记.empty()) {
    全部.remove(键);
  } else {
    全部.set_object(键, 笔记);
  }
  if (全部.empty()) {
    角色.remove(k交易);
  } else {
    角色.set_object(k交易, 全部);
  }
}

core::JsonTable 格内容(const core::JsonTable& 背包, std::int32_t 格) { return 背包.object(std::to_string(格)); }

bool 同内容(const core::JsonTable& 甲, const core::JsonTable& 乙) { return 甲.dump() == 乙.dump(); }

std::int32_t 数量之(const core::JsonTable& 物品) { return std::max(1, 物品.integer("//0.203")); }

// The slot's content is still the item the request named for it, the amount aside: a slot
// emptied and filled again between the request and the take holds another item, whatever
// its count. A slot the request named no item for takes nothing: the take needs what the
// request saw.
bool 仍是原物(const std::vector<std::pair<std::int32_t, core::JsonTable>>& 原物, std::int32_t 格,
              core::JsonTable 现) {
  for (const auto& [位, 物] : 原物) {
    if (位 != 格) continue;
    core::JsonTable 见 = 物;
    见.set_int("//0.203", 0);
    现.set_int("//0.203", 0);
    return 同内容(见, 现);
  }
  return false;
}

// Currencies of a trade into the 角色 document, each held within 0..cap.
void 加货币(core::JsonTable& 角色, const 交易物& 物, int 方向) {
  for (const auto& [字段, 数额] : 物.货币) {
    角色.set_int(字段, 封顶相加(角色.integer64(字段), static_cast<double>(方向 * 数额)));
  }
}

// Brings each slot the note names to its "后" content when it holds the "前" one. A slot
// that holds neither is left alone: it comes back with the units the place was to give
// ("物"), for the caller to place elsewhere.
std::vector<std::pair<std::string, core::JsonTable>> 落位(core::JsonTable& 背包, const core::JsonTable& 位置,
                                                         bool& 变了) {
  std::vector<std::pair<std::string, core::JsonTable>> 无处;
  for (const std::string& 格 : 位置.member_names()) {
    const core::JsonTable 记 = 位置.object(格);
    const core::JsonTable 前 = 记.object("前");
    const core::JsonTable 后 = 记.object("后");
    const core::JsonTable 现 = 背包.object(格);
    if (同内容(现, 后)) continue;
    if (同内容(现, 前)) {
      if (后.empty()) {
        背包.remove(格);
      } else {
        背包.set_object(格, 后);
      }
      变了 = true;
      continue;
    }
    输出系统日志("交易落位冲突:" + 格 + " " + 现.dump());
    无处.emplace_back(格, 记.object("物"));
  }
  return 无处;
}

// Puts the item into the opened bag (stacks of its name with room first, for a
// stackable name, then empty slots) and names each place in 位置 with its content before
// and after. What found no room stays in 物 (empty when all went in).
void 放入背包(背包类& 袋, core::JsonTable& 物, core::JsonTable& 位置) {
  if (!背包类::可置物品(物)) return;
  const std::string 名字 = 物.text("//0.1");
  const bool 叠加 = 可叠加(名字);
  std::int32_t 余 = 数量之(物);
  while (余 > 0) {
    std::int32_t 已有 = 0;
    const std::int32_t 格 =
        叠加 ? 袋.取背包空位叠加(名字, 物.integer("//0.270"), 已有, 物.integer("//0.31")) : 袋.取背包空位();
    if (格 == 0) break;
    const std::int32_t 放 = 叠加 ? std::min(余, 背包类::堆叠上限 - 已有) : 余;
    const core::JsonTable 前 = 已有 > 0 ? 袋.取物品(格) : core::JsonTable();
    core::JsonTable 后 = 已有 > 0 ? 前 : 物;
    后.set_int("//0.203", 已有 + 放);
    袋.置物品(格, 后);
    core::JsonTable 单位 = 物;
    单位.set_int("//0.203", 放);
    const std::string 位 = std::to_string(格);
    // A slot filled twice in one round keeps what it held before the first.
    core::JsonTable 记 = 位置.object(位);
    if (!记.has("前")) 记.set_object("前", 前);
    记.set_object("后", 后);
    记.set_object("物", 单位);
    位置.set_object(位, 记);
    余 -= 放;
  }
  if (余 == 0) {
    物 = core::JsonTable();
  } else {
    物.set_int("//0.203", 余);
  }
}

// ---- the per-character queue

struct 角色队列 {
  bool 忙 = false;
  std::deque<std::function<void(std::function<void()>)>> 等;
};

std::unordered_map<std::int32_t, 角色队列>& 队列表() {
  static auto* 表 = new std::unordered_map<std::int32_t, 角色队列>;
  return *表;
}

void 下一个(std::int32_t 角色ID) {
  auto 项 = 队列表().find(角色ID);
  if (项 == 队列表().end()) return;
  if (项->second.等.empty()) {
    队列表().erase(项);
    return;
  }
  项->second.忙 = true;
  auto 任务 = std::move(项->second.等.front());
  项->second.等.pop_front();
  任务([角色ID] {
    --在途;
    下一个(角色ID);
  });
}

void 排队(std::int32_t 角色ID, std::function<void(std::function<void()>)> 任务) {
  ++在途;
  角色队列& 队 = 队列表()[角色ID];
  队.等.push_back(std::move(任务));
  if (!队.忙) 下一个(角色ID);
}

// ---- settling one note

using 续 = std::function<void()>;

// Runs 然后 on the logic executor once k重问间隔 has passed. While the database is out,
// every character with a trade under way waits here, each asking again every second: a
// wait that slept on a worker would keep the lanes the logins and saves need asleep.
void 稍后(续 然后) { core::post_logic_after(k重问间隔, std::move(然后)); }

// The note is done: its row (recorded or cancelled) goes first, then the note. A DELETE
// that failed, or whose answer was lost, keeps the note and is asked again, alone: a row
// left without its note is a trade the next resolution pays again.
void 收笔记(std::int32_t 角色ID, const std::string& 键, 续 完成, int 次 = 0) {
  auto 错误 = std::make_shared<std::optional<std::string>>();
  core::post_worker_then_logic(
      [键, 角色ID, 错误] {
        const core::DbResult 删 = 游戏库连接池().run(core::GameSql::delete_trade_record, {键, 角色ID});
        if (!删.ok) *错误 = 删.error;
      },
      [角色ID, 键, 错误, 次, 完成 = std::move(完成)]() mutable {
        if (*错误) {
          // Once, and once a minute while the database keeps refusing.
          if (次 % 60 == 0) 输出系统日志("交易记录删除失败:" + std::to_string(角色ID) + " " + 键 + " " + **错误);
          return 稍后([角色ID, 键, 次, 完成 = std::move(完成)]() mutable { 收笔记(角色ID, 键, std::move(完成), 次 + 1); });
        }
        if (std::optional<core::JsonTable> 角色 = 读文档(角色ID, "角色")) {
          置笔记(*角色, 键, core::JsonTable());
          写文档(角色ID, "角色", *角色);
        }
        完成();
      },
      {core::WorkKind::trade});
}

// A note of state 结 or 退: its places brought to their content, what had no place given
// to empty slots where there are some; when nothing waits any more and the save holds
// it, the note goes.
struct 落处 {
  std::vector<std::pair<std::int32_t, core::JsonTable>> 格;
  std::vector<core::JsonTable> 宠;
};
using 落格表 = std::shared_ptr<落处>;

// Plans the pets a note gives ("宠": each by its ID, the record as it will be stored).
// A plan whose pet the document holds has landed; one whose place was taken meanwhile
// waits again. Waiting pets ("待宠") get the next free carrying position, and a new ID
// when the document holds theirs, while there is one; the rest keep waiting.
void 排宠(std::int32_t 角色ID, core::JsonTable& 笔记) {
  const core::JsonTable 旧计划 = 笔记.object("宠");
  const core::JsonTable 旧待 = 笔记.object("待宠");
  if (旧计划.empty() && 旧待.empty()) return;
  宠物仓库类 仓库;
  core::JsonTable 计划;
  std::vector<core::JsonTable> 待;
  // A pet document not in the cache: every pet waits, nothing is planned.
  if (!仓库.打开宠物(角色ID)) {
    core::JsonTable 仍待 = 旧待;
    for (const std::string& 号 : 旧计划.member_names()) {
      仍待.set_object(std::to_string(仍待.member_names().size()), 旧计划.object(号));
    }
    笔记.remove("宠");
    笔记.set_object("待宠", 仍待);
    return;
  }
  for (const std::string& 号 : 旧计划.member_names()) {
    const core::JsonTable 宠 = 旧计划.object(号);
    if (仓库.有宠物(宠.integer("ID")) || 仓库.位置取宠物(宠.integer("位置")).empty()) {
      if (!仓库.有宠物(宠.integer("ID"))) 仓库.置宠物(宠);
      计划.set_object(号, 宠);
    } else {
      待.push_back(宠);
    }
  }
  for (const std::string& 序 : 旧待.member_names()) 待.push_back(旧待.object(序));
  core::JsonTable 仍待;
  int 序 = 0;
  for (core::JsonTable 宠 : 待) {
    const std::int32_t 位置 = 仓库.取空位();
    if (位置 == 0) {
      仍待.set_object(std::to_string(序++), 宠);
      continue;
    }
    if (宠.integer("ID") == 0 || 仓库.有宠物(宠.integer("ID"))) 宠.set_int("ID", 新宠物ID(仓库));
    宠.set_int("位置", 位置);
    // Into the opened store only, so the next pet finds the next place.
    仓库.置宠物(宠);
    计划.set_object(std::to_string(宠.integer("ID")), 宠);
  }
  笔记.remove("宠");
  笔记.remove("待宠");
  if (!计划.empty()) 笔记.set_object("宠", 计划);
  if (!仍待.empty()) 笔记.set_object("待宠", 仍待);
}

enum class 放置 { 已放, 冲突, 文档不在 };

// The mail the mailbox holds under a planned id is that plan's own: the same record, its
// status aside (claimed since it landed). A mail that came in meanwhile (a send to all,
// an award) draws its id from the mailbox alone, so it may have taken the planned one.
bool 同一邮件(core::JsonTable 存, core::JsonTable 计划) {
  存.remove("status");
  计划.remove("status");
  return 同内容(存, 计划);
}

// Plans the mails a note gives: each waiting mail ("待邮") gets its id and record in
// "邮", as the mailbox will hold it. A planned id another mail holds by now gets a new id,
// drawn past the mailbox and the note's other plans alike.
void 排邮(std::int32_t 角色ID, core::JsonTable& 笔记) {
  const core::JsonTable 旧计划 = 笔记.object("邮");
  const core::JsonTable 待 = 笔记.object("待邮");
  if (旧计划.empty() && 待.empty()) return;
  // A mailbox not in the cache: the mails wait in the note.
  std::optional<core::JsonTable> 现 = 读文档(角色ID, "邮件");
  if (!现) return;
  core::JsonTable 计划;
  std::vector<core::JsonTable> 改号;
  for (const std::string& 号 : 旧计划.member_names()) {
    const core::JsonTable 邮 = 旧计划.object(号);
    if (现->has(号) && !同一邮件(现->object(号), 邮)) {
      输出系统日志("交易邮件号冲突:" + std::to_string(角色ID) + " " + 号);
      改号.push_back(邮);
      continue;
    }
    // Held in the copy the new ids are drawn past.
    现->set_object(号, 邮);
    计划.set_object(号, 邮);
  }
  邮件类 邮箱;
  if (!邮箱.打开_置(角色ID, 现->dump())) return;
  for (core::JsonTable& 邮 : 改号) 计划.set_object(std::to_string(邮箱.放入邮件(邮)), 邮);
  for (const std::string& 序 : 待.member_names()) {
    const core::JsonTable 邮 = 待.object(序);
    邮件记录 记录;
    const std::int32_t 号 = 邮箱.快速添加邮件(邮.text("附件"), 邮.integer("天数"), 记录, 邮.text("标题"), 邮.text("内容"));
    计划.set_object(std::to_string(号), 记录);
  }
  笔记.remove("待邮");
  笔记.set_object("邮", 计划);
}

// Puts each planned mail the mailbox does not hold yet, and announces it to a receiver
// in the game. 冲突 (nothing put) when a planned id holds another mail now, for the plan
// to draw again; 文档不在 when the mailbox is gone.
放置 放邮(std::int32_t 角色ID, const core::JsonTable& 计划) {
  if (计划.empty()) return 放置::已放;
  std::optional<core::JsonTable> 邮箱 = 读文档(角色ID, "邮件");
  if (!邮箱) return 放置::文档不在;
  std::vector<core::JsonTable> 新;
  for (const std::string& 号 : 计划.member_names()) {
    if (邮箱->has(号)) {
      if (同一邮件(邮箱->object(号), 计划.object(号))) continue;
      return 放置::冲突;
    }
    邮箱->set_object(号, 计划.object(号));
    新.push_back(计划.object(号));
  }
  if (新.empty()) return 放置::已放;
  if (!写文档(角色ID, "邮件", *邮箱)) return 放置::文档不在;
  const net::ConnectionId 连接 = 客户表().ID取客户(角色ID);
  if (连接 == 0) return 放置::已放;
  for (const core::JsonTable& 邮 : 新) {
    发送缓冲 缓冲;
    邮件包_单一_快速_Vey(缓冲, 邮);
    服务_Send_快速(连接, 缓冲);
    组合提示(连接, 邮.text("msg"));
  }
  return 放置::已放;
}

// Stores each planned pet the document does not hold yet. 冲突 (nothing stored) when a
// planned place holds another pet now; 文档不在 when the pet document is gone.
放置 放宠(std::int32_t 角色ID, const core::JsonTable& 计划) {
  if (计划.empty()) return 放置::已放;
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return 放置::文档不在;
  bool 改 = false;
  for (const std::string& 号 : 计划.member_names()) {
    const core::JsonTable 宠 = 计划.object(号);
    if (仓库.有宠物(宠.integer("ID"))) continue;
    if (!仓库.位置取宠物(宠.integer("位置")).empty()) return 放置::冲突;
    仓库.置宠物(宠);
    改 = true;
  }
  if (改 && !仓库.保存()) return 放置::文档不在;
  return 放置::已放;
}

// The note as it stands once its plans (or some of them) are in their documents, written
// over the planned one while that is still what the 角色 document holds, but only once
// Memcached has taken the writes that made them: the writer sends the keys of one task in
// no fixed order (a write of 角色 folded into one queued earlier goes first), and a crash
// that left the shorter note there without the bag, pet or mail it stands for would lose
// them. 然后(false) when it could not be written (the document gone, or the note changed
// under the step).
void 记下已落(std::int32_t 角色ID, const std::string& 键, core::JsonTable 计划的, core::JsonTable 落后,
              std::function<void(bool)> 然后) {
  if (同内容(计划的, 落后)) return 然后(true);
  文档缓存().after_written(角色ID, [角色ID, 键, 计划的 = std::move(计划的), 落后 = std::move(落后),
                                    然后 = std::move(然后)] {
    std::optional<core::JsonTable> 角色 = 读文档(角色ID, "角色");
    if (!角色 || !同内容(取笔记(*角色, 键), 计划的)) return 然后(false);
    置笔记(*角色, 键, 落后);
    然后(写文档(角色ID, "角色", *角色));
  });
}

void 完成笔记(std::int32_t 角色ID, const std::string& 键, 续 完成, 落格表 落格 = nullptr, int 重排 = 0) {
  std::optional<core::JsonTable> 角色 = 读文档(角色ID, "角色");
  if (!角色) return 完成();
  core::JsonTable 笔记 = 取笔记(*角色, 键);
  if (笔记.empty()) return 完成();
  std::optional<core::JsonTable> 背包 = 读背包(角色ID, !笔记.object("格").empty() || !笔记.object("待给").empty());
  if (!背包) return 完成();
  // Something keeps changing the bag (or the pets) under the note: it waits, with its
  // record, for the next resolution rather than holding the executor in a loop.
  if (重排 > k最多重排) {
    输出系统日志("交易落位重排过多:" + std::to_string(角色ID) + " " + 键);
    return 完成();
  }
  core::JsonTable 新格 = 笔记.object("格");
  bool 变了 = false;
  std::vector<core::JsonTable> 待给;
  // A place taken by something else since gives its units elsewhere, once.
  for (auto& [格, 物] : 落位(*背包, 新格, 变了)) {
    新格.remove(格);
    if (!物.empty()) 待给.push_back(std::move(物));
  }
  // Items that found no slot before wait in "待给" (a list kept as an object by index).
  const core::JsonTable 旧待给 = 笔记.object("待给");
  for (const std::string& 序 : 旧待给.member_names()) 待给.push_back(旧待给.object(序));
  core::JsonTable 仍待;
  if (!待给.empty()) {
    背包类 袋;
    袋.打开背包(角色ID);
    // The slots still free once the note's own places are filled.
    for (const std::string& 格 : 新格.member_names()) {
      const core::JsonTable 内容 = 背包->object(格);
      if (内容.empty()) {
        袋.删物品(core::text_to_int32(格));
      } else {
        袋.置物品(core::text_to_int32(格), 内容);
      }
    }
    int 序 = 0;
    for (core::JsonTable 物 : 待给) {
      放入背包(袋, 物, 新格);
      if (!物.empty()) 仍待.set_object(std::to_string(序++), 物);
    }
  }
  排宠(角色ID, 笔记);
  排邮(角色ID, 笔记);
  // The places it will fill are in the note before the bag and the pets change.
  笔记.set_object("格", 新格);
  笔记.remove("待给");
  if (!仍待.empty()) 笔记.set_object("待给", 仍待);
  置笔记(*角色, 键, 笔记);
  if (!写文档(角色ID, "角色", *角色)) return 完成();
  文档缓存().after_written(角色ID, [角色ID, 键, 笔记, 完成 = std::move(完成), 落格, 重排]() mutable {
    std::optional<core::JsonTable> 袋 = 读背包(角色ID, !笔记.object("格").empty());
    if (!袋) return 完成();
    bool 改 = false;
    // The bag changed under the note meanwhile: the places are chosen again.
    if (!落位(*袋, 笔记.object("格"), 改).empty()) return 完成笔记(角色ID, 键, std::move(完成), 落格, 重排 + 1);
    if (改 && !写文档(角色ID, "背包", *袋)) return 完成();
    // Each part of the plan that is in its document leaves the note, so that no later
    // resolution makes it again, whatever the character has done with it by then (an item
    // sold, a pet released, a mail claimed and deleted); the note is written also when a
    // later part stops the step.
    core::JsonTable 落后 = 笔记;
    落后.remove("格");
    if (落格) {
      const core::JsonTable 格 = 笔记.object("格");
      for (const std::string& 位 : 格.member_names()) 落格->格.emplace_back(core::text_to_int32(位), 格.object(位).object("后"));
    }
    const auto 停在 = [&](bool 重来) {
      记下已落(角色ID, 键, 笔记, 落后, [角色ID, 键, 重来, 完成 = std::move(完成), 落格, 重排](bool 记下) mutable {
        if (!记下 || !重来) return 完成();
        完成笔记(角色ID, 键, std::move(完成), 落格, 重排 + 1);
      });
    };
    switch (放宠(角色ID, 笔记.object("宠"))) {
      case 放置::已放: break;
      case 放置::冲突: return 停在(true);
      case 放置::文档不在: return 停在(false);
    }
    落后.remove("宠");
    if (落格) {
      const core::JsonTable 宠 = 笔记.object("宠");
      for (const std::string& 号 : 宠.member_names()) 落格->宠.push_back(宠.object(号));
    }
    switch (放邮(角色ID, 笔记.object("邮"))) {
      case 放置::已放: break;
      case 放置::冲突: return 停在(true);
      case 放置::文档不在: return 停在(false);
    }
    落后.remove("邮");
    记下已落(角色ID, 键, 笔记, 落后, [角色ID, 键, 落后, 完成 = std::move(完成), 落格](bool 记下) mutable {
      if (!记下) return 完成();
      文档缓存().after_written(角色ID, [角色ID, 键, 落后, 完成 = std::move(完成), 落格]() mutable {
        中断("settle");
        // What found no slot stays recorded, note and row, for the next resolution.
        if (落后.is_object("待给") || 落后.is_object("待宠") || 落后.is_object("待邮")) return 完成();
        if (落后.text("状态") == k已退) return 收笔记(角色ID, 键, std::move(完成));
        // The row goes only once a save that holds the settle has landed, judged by that
        // save's own answer. Until then the session stays held and the note is settled
        // again (it has nothing left to make) and saved again.
        存档角色(角色ID, [角色ID, 键, 完成 = std::move(完成), 落格](bool 存好) mutable {
          if (存好) return 收笔记(角色ID, 键, std::move(完成));
          稍后([角色ID, 键, 完成 = std::move(完成), 落格]() mutable { 完成笔记(角色ID, 键, std::move(完成), 落格); });
        });
      });
    });
  });
}

// The trade committed: the take is made where it did not land, then the note turns to 结
// with what the character receives.
void 转成(std::int32_t 角色ID, const std::string& 键, const 交易物& 收到, 续 完成, 落格表 落格 = nullptr) {
  std::optional<core::JsonTable> 角色 = 读文档(角色ID, "角色");
  if (!角色) return 完成();
  const std::string 原状态 = 取笔记(*角色, 键).text("状态");
  const core::JsonTable 取格 = 原状态 == k已取 ? 取笔记(*角色, 键).object("格") : core::JsonTable();
  std::optional<core::JsonTable> 背包 = 读背包(角色ID, !取格.empty());
  if (!背包) return 完成();
  bool 变了 = false;
  落位(*背包, 取格, 变了);
  if (变了 && !写文档(角色ID, "背包", *背包)) return 完成();
  core::JsonTable 新;
  新.set_text("状态", k已成);
  core::JsonTable 待给;
  for (std::size_t 序 = 0; 序 < 收到.物品.size(); ++序) 待给.set_object(std::to_string(序), 收到.物品[序]);
  if (!待给.empty()) 新.set_object("待给", 待给);
  core::JsonTable 待宠;
  for (std::size_t 序 = 0; 序 < 收到.宠物.size(); ++序) 待宠.set_object(std::to_string(序), 收到.宠物[序]);
  if (!待宠.empty()) 新.set_object("待宠", 待宠);
  const core::JsonTable 待邮 = 收到.转文档().object("邮件");
  if (!待邮.empty()) 新.set_object("待邮", 待邮);
  // The currencies and the note are one write, on the document as it is then; the bag
  // (when the take had to be made) is in Memcached before it.
  文档缓存().after_written(角色ID, [角色ID, 键, 收到, 新, 原状态, 完成 = std::move(完成), 落格]() mutable {
    std::optional<core::JsonTable> 角色 = 读文档(角色ID, "角色");
    if (!角色 || 取笔记(*角色, 键).text("状态") != 原状态) return 完成();
    加货币(*角色, 收到, 1);
    置笔记(*角色, 键, 新);
    if (!写文档(角色ID, "角色", *角色)) return 完成();
    完成笔记(角色ID, 键, std::move(完成), 落格);
  });
}

// The trade did not commit: what was taken goes back.
void 转退(std::int32_t 角色ID, const std::string& 键, 续 完成, 落格表 落格 = nullptr) {
  std::optional<core::JsonTable> 角色 = 读文档(角色ID, "角色");
  if (!角色) return 完成();
  core::JsonTable 笔记 = 取笔记(*角色, 键);
  if (笔记.empty()) return 完成();
  if (笔记.text("状态") != k已取) return 完成笔记(角色ID, 键, std::move(完成), 落格);
  core::JsonTable 新;
  新.set_text("状态", k已退);
  core::JsonTable 回格;
  const core::JsonTable 格 = 笔记.object("格");
  for (const std::string& 位 : 格.member_names()) {
    core::JsonTable 记;
    记.set_object("前", 格.object(位).object("后"));
    记.set_object("后", 格.object(位).object("前"));
    记.set_object("物", 格.object(位).object("物"));
    回格.set_object(位, 记);
  }
  新.set_object("格", 回格);
  加货币(*角色, 交易物::从文档(笔记.object("给出")), 1);
  置笔记(*角色, 键, 新);
  if (!写文档(角色ID, "角色", *角色)) return 完成();
  完成笔记(角色ID, 键, std::move(完成), 落格);
}

// ---- resolution

struct 查得 {
  交易结果::结局 结果 = 交易结果::结局::不明;
  交易物 收到;
};

// On a worker: the row of a note whose outcome is not known here. Absent, it is written
// cancelled first, so a commit still on its way can no longer land.
查得 查记录(const std::string& 键, std::int32_t 角色ID) {
  查得 得;
  core::DbLease 连接 = 游戏库连接池().acquire();
  for (int 次 = 0; 次 < 2; ++次) {
    const core::DbResult 行 = 连接.run(core::GameSql::select_trade_record, {键, 角色ID});
    if (!行.ok) return 得;
    if (行.has_row()) {
      const bool 成交 = core::text_to_int32(行.text(0, 0)) == k交易记录成交;
      得.结果 = 成交 ? 交易结果::结局::成交 : 交易结果::结局::拒绝;
      if (成交) 得.收到 = 交易物::从文档(core::JsonTable::from_text(行.text(0, 1)));
      return 得;
    }
    const core::DbResult 插 = 连接.run(core::GameSql::insert_trade_record, {键, 角色ID, "{}", k记录取消});
    if (插.ok) {
      得.结果 = 交易结果::结局::拒绝;
      return 得;
    }
    if (插.error_number != kDuplicateEntry) return 得;
  }
  return 得;
}

struct 恢复项 {
  std::string 键;
  std::string 状态;  // the note's; empty for a row recorded without a note
  查得 得;
};

void 逐项恢复(std::int32_t 角色ID, std::shared_ptr<std::vector<恢复项>> 项, std::size_t 序, 续 完成);

void 恢复一项(std::int32_t 角色ID, const 恢复项& 项, 续 完成) {
  if (项.状态 == k已成 || 项.状态 == k已退) return 完成笔记(角色ID, 项.键, std::move(完成));
  switch (项.得.结果) {
    case 交易结果::结局::成交: return 转成(角色ID, 项.键, 项.得.收到, std::move(完成));
    case 交易结果::结局::拒绝: return 转退(角色ID, 项.键, std::move(完成));
    case 交易结果::结局::不明: return 完成();
  }
}

void 逐项恢复(std::int32_t 角色ID, std::shared_ptr<std::vector<恢复项>> 项, std::size_t 序, 续 完成) {
  if (序 >= 项->size()) return 完成();
  恢复一项(角色ID, (*项)[序], [角色ID, 项, 序, 完成 = std::move(完成)]() mutable {
    逐项恢复(角色ID, 项, 序 + 1, std::move(完成));
  });
}

bool 有不明(const std::vector<恢复项>& 项) {
  return std::any_of(项.begin(), 项.end(), [](const 恢复项& 一) {
    return 一.状态 == k已取 && 一.得.结果 == 交易结果::结局::不明;
  });
}

// Resolves every note and recorded row; while an outcome stays unknown, asks again
// (when 等到底) or leaves it for the next resolution.
void 恢复(std::int32_t 角色ID, bool 等到底, 续 完成) {
  const std::optional<core::JsonTable> 角色 = 读文档(角色ID, "角色");
  if (!角色) return 完成();
  const core::JsonTable 全部 = 角色->object(k交易);
  auto 项 = std::make_shared<std::vector<恢复项>>();
  for (const std::string& 键 : 全部.member_names()) 项->push_back({键, 全部.object(键).text("状态"), {}});
  core::post_worker_then_logic(
      [角色ID, 项] {
        for (恢复项& 一 : *项) {
          if (一.状态 == k已取) 一.得 = 查记录(一.键, 角色ID);
        }
        // Rows recorded for a character that had no note: it only receives.
        const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_trade_records_of, {角色ID});
        for (std::size_t 序 = 0; 行.ok && 序 < 行.rows.size(); ++序) {
          const std::string 键 = 行.text(序, 0);
          if (std::any_of(项->begin(), 项->end(), [&](const 恢复项& 一) { return 一.键 == 键; })) continue;
          查得 得{交易结果::结局::成交, 交易物::从文档(core::JsonTable::from_text(行.text(序, 1)))};
          项->push_back({键, "", 得});
        }
      },
      [角色ID, 等到底, 项, 完成 = std::move(完成)]() mutable {
        const bool 再问 = 等到底 && 有不明(*项);
        逐项恢复(角色ID, 项, 0, [角色ID, 再问, 完成 = std::move(完成)]() mutable {
          if (!再问) return 完成();
          稍后([角色ID, 完成 = std::move(完成)]() mutable { 恢复(角色ID, true, std::move(完成)); });
        });
      },
      {core::WorkKind::trade});
}

// ---- one trade

struct 进行 {
  交易请求 请求;
  std::string 键;
  续 完成;
  落格表 落格 = std::make_shared<落处>();
};

void 结束(const std::shared_ptr<进行>& 这, 交易结果 结果) {
  结果.落格 = 这->落格->格;
  结果.落宠 = 这->落格->宠;
  if (这->请求.完成) 这->请求.完成(结果);
  net::放开会话(这->请求.连接);
  这->完成();
}

// Takes what the character gives, with the note; false (nothing taken) when the
// documents no longer hold it.
bool 取出(const std::shared_ptr<进行>& 这) {
  const std::int32_t 角色ID = 这->请求.角色ID;
  std::optional<core::JsonTable> 角色文档 = 读文档(角色ID, "角色");
  const std::optional<core::JsonTable> 背包文档 = 读背包(角色ID, !这->请求.给出.格数量.empty());
  if (!角色文档 || !背包文档) return false;
  core::JsonTable& 角色 = *角色文档;
  const core::JsonTable& 背包 = *背包文档;
  for (const auto& [字段, 数额] : 这->请求.给出.货币) {
    if (数额 < 0 || 角色.integer64(字段) < 数额) return false;
  }
  core::JsonTable 格;
  for (const auto& [位, 数] : 这->请求.给出.格数量) {
    const core::JsonTable 现 = 格内容(背包, 位);
    if (现.empty() || 数 < 1 || 数量之(现) < 数 || 格.has(std::to_string(位))) return false;
    if (!仍是原物(这->请求.格原物, 位, 现)) return false;
    core::JsonTable 后 = 现;
    if (数量之(现) == 数) {
      后 = core::JsonTable();
    } else {
      后.set_int("//0.203", 数量之(现) - 数);
    }
    core::JsonTable 物 = 现;
    物.set_int("//0.203", 数);
    core::JsonTable 记;
    记.set_object("前", 现);
    记.set_object("后", 后);
    记.set_object("物", 物);
    格.set_object(std::to_string(位), 记);
  }
  core::JsonTable 笔记;
  笔记.set_text("状态", k已取);
  笔记.set_object("给出", 这->请求.给出.转文档());
  if (!格.empty()) 笔记.set_object("格", 格);
  加货币(角色, 这->请求.给出, -1);
  置笔记(角色, 这->键, 笔记);
  return 写文档(角色ID, "角色", 角色);
}

void 落账(const std::shared_ptr<进行>& 这, 交易结果 结果);

void 事务(const std::shared_ptr<进行>& 这) {
  auto 结果 = std::make_shared<交易结果>();
  core::post_worker_then_logic(
      [这, 结果] {
        core::DbLease 连接 = 游戏库连接池().acquire();
        if (!连接.begin()) {
          结果->结果 = 交易结果::结局::拒绝;
          return;
        }
        *结果 = 这->请求.事务(连接);
        if (结果->结果 != 交易结果::结局::成交) {
          连接.rollback();
          return;
        }
        // The giver's row is there even when it receives nothing: a cancellation written
        // by a resolution meets it.
        const std::int32_t 给者 = 这->请求.角色ID;
        if (std::none_of(结果->收到.begin(), 结果->收到.end(), [&](const auto& 收) { return 收.first == 给者; })) {
          结果->收到.emplace_back(给者, 交易物{});
        }
        for (const auto& [收者, 物] : 结果->收到) {
          if (!连接.run(core::GameSql::insert_trade_record, {这->键, 收者, 物.转文档().dump(), k交易记录成交}).ok) {
            连接.rollback();
            结果->结果 = 交易结果::结局::拒绝;
            return;
          }
        }
        switch (连接.commit()) {
          case core::DbLease::Commit::committed: break;
          case core::DbLease::Commit::failed: 结果->结果 = 交易结果::结局::拒绝; break;
          case core::DbLease::Commit::unknown: 结果->结果 = 交易结果::结局::不明; break;
        }
      },
      [这, 结果] {
        if (结果->结果 == 交易结果::结局::成交) 中断("commit");
        落账(这, std::move(*结果));
      },
      {core::WorkKind::trade});
}

void 落账(const std::shared_ptr<进行>& 这, 交易结果 结果) {
  const std::int32_t 角色ID = 这->请求.角色ID;
  auto 共 = std::make_shared<交易结果>(std::move(结果));
  auto 收尾 = [这, 共] { 结束(这, *共); };
  switch (共->结果) {
    case 交易结果::结局::成交: {
      交易物 自己;
      std::vector<std::int32_t> 他人;
      for (const auto& [收者, 物] : 共->收到) {
        if (收者 == 角色ID) {
          自己 = 物;
        } else {
          他人.push_back(收者);
        }
      }
      // A receiver in the game gets its part now; one that is not, at its entry.
      for (std::int32_t 收者 : 他人) 交易恢复(收者);
      return 转成(角色ID, 这->键, 自己, std::move(收尾), 这->落格);
    }
    case 交易结果::结局::拒绝:
      return 转退(角色ID, 这->键, std::move(收尾), 这->落格);
    case 交易结果::结局::不明:
      // The note stays; the character's resolution asks until the database answers.
      return 恢复(角色ID, true, std::move(收尾));
  }
}

void 开始(const std::shared_ptr<进行>& 这) {
  const std::int32_t 角色ID = 这->请求.角色ID;
  // Whatever an earlier trade left is settled first, and the take waits for the writer,
  // so the note describes what Memcached holds.
  恢复(角色ID, false, [这, 角色ID] {
    文档缓存().after_written(角色ID, [这, 角色ID] {
      if (这->请求.检查 && !这->请求.检查()) {
        net::放开会话(这->请求.连接);
        return 这->完成();
      }
      if (!取出(这)) {
        交易结果 拒;
        return 结束(这, 拒);
      }
      文档缓存().after_written(角色ID, [这, 角色ID] {
        中断("note");
        const std::optional<core::JsonTable> 角色 = 读文档(角色ID, "角色");
        const core::JsonTable 笔记 = 角色 ? 取笔记(*角色, 这->键) : core::JsonTable();
        std::optional<core::JsonTable> 背包 = 读背包(角色ID, !笔记.object("格").empty());
        // Gone since the take: the trade does not run; the next resolution finds the
        // note without a record and gives back what it took.
        if (!角色 || !背包) return 结束(这, 交易结果{});
        bool 变了 = false;
        落位(*背包, 笔记.object("格"), 变了);
        if (变了 && !写文档(角色ID, "背包", *背包)) return 结束(这, 交易结果{});
        文档缓存().after_written(角色ID, [这, 角色ID, 变了] {
          if (变了) 中断("other");
          // Judged by the answer of this save alone.
          存档角色(角色ID, [这, 角色ID](bool 存好) {
            // Without the take in the database the trade must not run: what the
            // character gave goes back.
            if (!存好) return 转退(角色ID, 这->键, [这] { 结束(这, 交易结果{}); }, 这->落格);
            // Nor when the documents the save wrote no longer hold it: lost from the cache
            // meanwhile, or read again from an older row. A note that is gone took nothing
            // that is still there; a note the row holds is given back at the next entry.
            const std::optional<core::JsonTable> 角色 = 读文档(角色ID, "角色");
            if (!角色 || 取笔记(*角色, 这->键).text("状态") != k已取) return 结束(这, 交易结果{});
            事务(这);
          });
        });
      });
    });
  });
}

}  // namespace

core::JsonTable 交易物::转文档() const {
  core::JsonTable 文档;
  core::JsonTable 币;
  for (const auto& [字段, 数额] : 货币) 币.set_int(字段, 数额);
  if (!币.empty()) 文档.set_object("货币", 币);
  core::JsonTable 物;
  for (std::size_t 序 = 0; 序 < 物品.size(); ++序) 物.set_object(std::to_string(序), 物品[序]);
  if (!物.empty()) 文档.set_object("物品", 物);
  core::JsonTable 宠;
  for (std::size_t 序 = 0; 序 < 宠物.size(); ++序) 宠.set_object(std::to_string(序), 宠物[序]);
  if (!宠.empty()) 文档.set_object("宠物", 宠);
  core::JsonTable 邮;
  for (std::size_t 序 = 0; 序 < 邮件.size(); ++序) {
    core::JsonTable 记;
    记.set_text("标题", 邮件[序].标题);
    记.set_text("内容", 邮件[序].内容);
    记.set_text("附件", 邮件[序].附件);
    记.set_int("天数", 邮件[序].天数);
    邮.set_object(std::to_string(序), 记);
  }
  if (!邮.empty()) 文档.set_object("邮件", 邮);
  core::JsonTable 格;
  for (const auto& [位, 数] : 格数量) 格.set_int(std::to_string(位), 数);
  if (!格.empty()) 文档.set_object("格", 格);
  return 文档;
}

交易物 交易物::从文档(const core::JsonTable& 文档) {
  交易物 物;
  const core::JsonTable 币 = 文档.object("货币");
  for (const std::string& 字段 : 币.member_names()) 物.货币.emplace_back(字段, 币.integer64(字段));
  const core::JsonTable 品 = 文档.object("物品");
  for (const std::string& 序 : 品.member_names()) 物.物品.push_back(品.object(序));
  const core::JsonTable 宠 = 文档.object("宠物");
  for (const std::string& 序 : 宠.member_names()) 物.宠物.push_back(宠.object(序));
  const core::JsonTable 邮 = 文档.object("邮件");
  for (const std::string& 序 : 邮.member_names()) {
    const core::JsonTable 记 = 邮.object(序);
    物.邮件.push_back({记.text("标题"), 记.text("内容"), 记.text("附件"), 记.integer("天数")});
  }
  const core::JsonTable 格 = 文档.object("格");
  for (const std::string& 位 : 格.member_names()) 物.格数量.emplace_back(core::text_to_int32(位), 格.integer(位));
  return 物;
}

void 交易(交易请求 请求) {
  TRACE_ROUTINE("交易");
  net::保持会话(请求.连接);
  const std::int32_t 角色ID = 请求.角色ID;
  排队(角色ID, [请求 = std::move(请求)](续 完成) mutable {
    auto 这 = std::make_shared<进行>(进行{std::move(请求), 新集市键(), std::move(完成)});
    开始(这);
  });
}

void 交易恢复(std::int32_t 角色ID, std::function<void()> 完成) {
  TRACE_ROUTINE("交易恢复");
  // Out of the game (a logout still saving among it): the entry settles it, from the rows
  // and the documents as saved.
  const net::ConnectionId 连接 = 客户表().ID取客户(角色ID);
  if (连接 == 0) {
    if (完成) 完成();
    return;
  }
  // Held as a trade holds its giver's: a kick or a hangup of the receiver waits for the
  // settle, so its logout saves what the settle gave.
  net::保持会话(连接);
  排队(角色ID, [角色ID, 连接, 完成 = std::move(完成)](续 下一个) mutable {
    恢复(角色ID, false, [连接, 完成 = std::move(完成), 下一个 = std::move(下一个)] {
      if (完成) 完成();
      net::放开会话(连接);
      下一个();
    });
  });
}

std::int32_t 进行中交易数() { return 在途.load(); }

bool 等待交易完成(std::chrono::milliseconds 限时) {
  const auto 截止 = std::chrono::steady_clock::now() + 限时;
  while (在途.load() > 0) {
    if (std::chrono::steady_clock::now() >= 截止) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void 设置交易中断点(std::string 写入) { 中断点 = std::move(写入); }

}  // namespace economy
