#include "social/gangs/gang_applications.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "character/document.h"
#include "character/misc_tip.h"
#include "character/save_cycle.h"
#include "character/title_packet.h"
#include "character/titles.h"
#include "console/character_changes.h"
#include "core/json_table.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/gangs/gang_members.h"
#include "social/gangs/gang_table.h"
#include "social/teams/request_packets.h"
#include "world/appearance_packets.h"

namespace {

// The list as the column holds it; a column that holds no object counts as no application.
core::JsonTable 申请列表(const std::string& 文本) {
  core::JsonTable 列表 = core::JsonTable::from_text(文本);
  return 列表.root().is_object() ? 列表 : core::JsonTable{};
}

core::JsonTable 申请条目(const 帮派角色& 申请人) {
  core::JsonTable 条目;
  条目.set_text("name", 申请人.名字);
  条目.set_int("道行", 申请人.道行);
  条目.set_int("门派", 申请人.门派);
  条目.set_int("等级", 申请人.等级);
  条目.set_int("性别", 申请人.性别);
  return 条目;
}

constexpr std::string_view k帮派申请 = "party";
constexpr std::string_view k帮众 = "帮众";
constexpr std::int32_t k入帮活力值 = 100;
// A gang lists no more applicants than this; a new one makes room by the oldest.
constexpr std::size_t k申请上限 = 100;

// How a change of a gang's application list ended.
enum class 列表改写 { 已写, 无帮派, 不改, 失败 };

// Worker: the list of the gang that 锁行 (lock_gang, lock_gang_by_name) finds by 键,
// changed by 改 and written back in one transaction that holds that gang's row alone, so
// no two changes of one list interleave and no other gang waits for them. 改 gets the
// gang and its list and says whether to write it.
列表改写 改申请列表(core::GameSql 锁行, const core::DbValue& 键,
                    const std::function<bool(const 帮派类型&, core::JsonTable&)>& 改) {
  core::DbLease 库 = 游戏库连接池().acquire();
  if (!库.begin()) return 列表改写::失败;
  const core::DbResult 行 = 库.run(锁行, {键});
  if (!行.ok) return 列表改写::失败;
  if (!行.has_row()) return 列表改写::无帮派;
  帮派类型 帮派;
  json映射帮派类型(行, 帮派);
  core::JsonTable 列表 = 申请列表(帮派.帮派申请列表);
  if (!改(帮派, 列表)) return 列表改写::不改;
  if (!库.run(core::GameSql::update_gang_applications, {列表.dump(), 帮派.SQLID()}).ok) return 列表改写::失败;
  // A commit whose answer was lost counts as failed: at worst the list holds an entry
  // that its applicant was told is not there, or keeps one already answered.
  return 库.commit() == core::DbLease::Commit::committed ? 列表改写::已写 : 列表改写::失败;
}

// Room for one more applicant: the oldest entries go.
void 留出空位(core::JsonTable& 列表) {
  const std::vector<std::string> 键 = 列表.member_names();
  for (std::size_t i = 0; i + k申请上限 <= 键.size(); ++i) 列表.remove(键[i]);
}

// The answer a gang's leader or deputy gives one applicant, as the worker finds it.
struct 申请答复 {
  帮派类型 帮派;
  std::int32_t 申请者ID = 0;  // 0: nothing to answer
  std::string 申请者名字;
};

// Worker: the gang of row 帮派ID when 答者 leads it or is its deputy, and the applicant of
// that name in its list. With 删除, the entry is also taken out of the list; when that
// write fails there is nothing to answer.
void 查找申请(std::int32_t 帮派ID, const std::string& 答者, const std::string& 名字, bool 删除, 申请答复& 答复) {
  const auto 找 = [&](const 帮派类型& 帮派, core::JsonTable& 列表) {
    if (答者.empty() || (答者 != 帮派.帮主 && 答者 != 帮派.副帮主)) return false;
    std::string 键;
    for (const std::string& 候选 : 列表.member_names()) {
      if (列表.text("//" + 候选 + ".name") == 名字) {
        键 = 候选;
        break;
      }
    }
    const std::optional<std::int32_t> 申请者 = core::exact_int32(键);
    if (!申请者 || *申请者 <= 0) return false;
    答复.帮派 = 帮派;
    答复.申请者ID = *申请者;
    答复.申请者名字 = 名字;
    if (删除) 列表.remove(键);
    return 删除;
  };
  if (删除) {
    if (改申请列表(core::GameSql::lock_gang, 帮派ID, 找) != 列表改写::已写) 答复 = 申请答复{};
    return;
  }
  帮派类型 帮派;
  if (!ID取帮派(帮派ID, 帮派)) return;
  core::JsonTable 列表 = 申请列表(帮派.帮派申请列表);
  找(帮派, 列表);
}

// Worker: the applicant's entry out of the gang's list.
void 删除申请(std::int32_t 帮派ID, std::int32_t 申请者ID) {
  改申请列表(core::GameSql::lock_gang, 帮派ID,
             [申请者ID](const 帮派类型&, core::JsonTable& 列表) { return 列表.remove(std::to_string(申请者ID)); });
}

// Reads the answer on a worker for the sender, who answers for its own gang, then 继续
// with it on the logic executor when there is an applicant to answer.
void 答复申请(net::ConnectionId 连接, std::string_view 名字, bool 删除,
              std::function<void(const 申请答复&)> 继续) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  const std::int32_t 帮派ID = 文档.integer("帮派ID");
  if (帮派ID == 0) return;
  auto 答复 = std::make_shared<申请答复>();
  net::读库后回复(
      连接,
      [帮派ID, 答者 = 文档.text("名字"), 名字 = std::string(名字), 删除, 答复] {
        查找申请(帮派ID, 答者, 名字, 删除, *答复);
      },
      [答复, 继续 = std::move(继续)] {
        if (答复->申请者ID != 0) 继续(*答复);
      },
      删除 ? 帮派车道(帮派ID) : k帮派读车道);
}

void 发送清理包(net::ConnectionId 连接, std::string_view 名字) {
  发送缓冲 缓冲;
  取帮派申请清理包(缓冲, 名字);
  服务_Send_快速(连接, 缓冲);
}

// A new 帮众's gang fields, at the time given.
void 记入帮派(角色文档& 文档, const 帮派类型& 帮派, std::int64_t 入帮时间) {
  文档.set_int("帮派ID", 帮派.SQLID());
  文档.set_text("帮派名称", 帮派.name);
  文档.set_text("帮派职位", k帮众);
  文档.set_int("入帮时间", 入帮时间);
  文档.set_int("帮派活力值", k入帮活力值);
}

std::string 帮众称号(const 帮派类型& 帮派) { return 帮派.name + std::string(k帮众); }

// The applicant in the game becomes a 帮众: its document, then what its client shows.
void 加入帮派(const 申请答复& 答复) {
  const 帮派类型& 帮派 = 答复.帮派;
  角色文档 文档 = 取角色(答复.申请者ID);
  记入帮派(文档, 帮派, 取时间戳());
  帮派_置角色(文档);
  const net::ConnectionId 连接 = 客户表().ID取客户(答复.申请者ID);
  const std::string 提示 = "你成功加入了帮派#R" + 帮派.name;
  发送缓冲 缓冲;
  取组合提示(缓冲, 提示);
  取杂项提示(缓冲, 提示);
  初始化帮派信息(缓冲, 答复.申请者ID, 帮派.name, k帮众, 帮派.id);
  帮派图标包(答复.申请者ID, 缓冲, 帮派.帮派图标);
  服务_Send_快速(连接, 缓冲);

  const std::string 称号 = 帮众称号(帮派);
  角色_增加称谓(文档, 称号, "帮派");
  文档.set_text("称谓", 称号);
  帮派_置角色(文档);
  缓冲.清空();
  角色_取称号包(缓冲, 文档);
  更新角色面板包_文本型(缓冲, 答复.申请者ID, "002404", 称号);
  服务_Send_快速(连接, 缓冲);
}

void 告知已在帮派(net::ConnectionId 连接, const 申请答复& 答复) {
  发送缓冲 缓冲;
  取帮派申请清理包(缓冲, 答复.申请者名字);
  取组合提示(缓冲, "对方已经在一个帮派中了!");
  服务_Send_快速(连接, 缓冲);
}

void 移出申请列表(net::ConnectionId 连接, const 申请答复& 答复) {
  const std::int32_t 帮派ID = 答复.帮派.SQLID();
  net::读库后回复(
      连接, [帮派ID, 申请者ID = 答复.申请者ID] { 删除申请(帮派ID, 申请者ID); }, [] {}, 帮派车道(帮派ID));
}

// The applicant's document is read and written where it lives: in memory for a character
// in the game, else (its cache entry or its row) on a worker with the leader's session
// held, as every change to a character out of the game is made. A leader who accepts an
// applicant out of the game again and again never has everyone wait on that row.
void 接纳申请者(net::ConnectionId 连接, const 申请答复& 答复) {
  const std::int32_t 申请者ID = 答复.申请者ID;
  if (客户表().ID取客户(申请者ID) != 0) {
    const 角色文档 申请者 = 取角色(申请者ID);
    // A document that cannot be read now leaves the entry for another try.
    if (申请者.integer("ID") != 申请者ID) return;
    if (申请者.integer("帮派ID") != 0) {
      告知已在帮派(连接, 答复);
    } else {
      加入帮派(答复);
      发送清理包(连接, 答复.申请者名字);
    }
    return 移出申请列表(连接, 答复);
  }
  // A load under way may bring the applicant into the game: it is answered as it stands
  // once the load has ended.
  if (载入进行中(申请者ID)) {
    return 载入后执行(申请者ID, [连接, 答复] { 接纳申请者(连接, 答复); });
  }
  auto 已在帮派 = std::make_shared<bool>(false);
  console::修改角色文档(
      连接, 申请者ID,
      [已在帮派, 帮派 = 答复.帮派, 入帮时间 = 取时间戳()](角色文档& 文档) {
        if (文档.integer("帮派ID") != 0) {
          *已在帮派 = true;
          return;
        }
        记入帮派(文档, 帮派, 入帮时间);
        记入称谓(文档, 帮众称号(帮派), "帮派");
        文档.set_text("称谓", 帮众称号(帮派));
      },
      [连接, 答复, 已在帮派](console::改动结果 结果) {
        switch (结果) {
          case console::改动结果::成功:
            if (*已在帮派) {
              告知已在帮派(连接, 答复);
            } else {
              发送清理包(连接, 答复.申请者名字);
            }
            break;
          case console::改动结果::没有角色:
            // Deleted since it applied: its entry goes, or every accept would look again.
            发送清理包(连接, 答复.申请者名字);
            break;
          case console::改动结果::失败:
            return;  // the entry stays for another try
        }
        移出申请列表(连接, 答复);
      });
}

}  // namespace

void 取帮派申请清理包(发送缓冲& 缓冲, std::string_view 名字) { 缓冲.追加(取清理列表包(k帮派申请, 名字, false)); }

void 同意帮派申请(net::ConnectionId 连接, std::string_view 名字) {
  TRACE_ROUTINE("同意帮派申请");
  答复申请(连接, 名字, false, [连接](const 申请答复& 答复) { 接纳申请者(连接, 答复); });
}

void 拒绝帮派申请(net::ConnectionId 连接, std::string_view 名字) {
  TRACE_ROUTINE("拒绝帮派申请");
  答复申请(连接, 名字, true, [连接](const 申请答复& 答复) {
    const net::ConnectionId 申请者 = 客户表().ID取客户(答复.申请者ID);
    const std::string 提示 = "#R" + 答复.帮派.name + "#n拒绝你加入帮派!";
    if (申请者 != 0) {
      发送缓冲 缓冲;
      取组合提示(缓冲, 提示);
      取杂项提示(缓冲, 提示);
      服务_Send_快速(申请者, 缓冲);
    }
    发送清理包(连接, 答复.申请者名字);
  });
}

void 提交帮派申请(net::ConnectionId 连接, std::string_view 帮派名) {
  TRACE_ROUTINE("提交帮派申请");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  if (文档.integer("帮派ID") != 0) {
    组合提示(连接, "你已经加入了一个帮派。可在帮派使者清理当前角色帮派数据，重新加入帮派");
    return;
  }
  struct 结果 {
    bool 有帮派 = false;
    bool 已申请 = false;
    bool 已在列表 = false;  // the gang lists the applicant already: its leader was told then
    std::int32_t 帮主ID = 0;
  };
  auto 写入 = std::make_shared<结果>();
  net::读库后回复(
      连接,
      [名字 = std::string(帮派名), 条目 = 申请条目(json映射帮派角色(文档)), 角色ID, 写入] {
        const std::string 键 = std::to_string(角色ID);
        std::string 帮主;
        const 列表改写 改 =
            改申请列表(core::GameSql::lock_gang_by_name, 名字, [&](const 帮派类型& 帮派, core::JsonTable& 列表) {
              写入->已在列表 = 列表.has(键);
              if (!写入->已在列表) 留出空位(列表);
              列表.set_object(键, 条目);
              帮主 = 帮派.帮主;
              return true;
            });
        写入->有帮派 = 改 != 列表改写::无帮派;
        写入->已申请 = 改 == 列表改写::已写;
        if (写入->已申请) 写入->帮主ID = 名字取ID(帮主);
      },
      [连接, 写入, 申请人 = 文档.text("名字")] {
        if (!写入->有帮派) return;
        // An application that is not stored is never lost without a word.
        if (!写入->已申请) return 文本提示(连接, "#R数据库繁忙!");
        if (写入->已在列表) return;
        const net::ConnectionId 帮主 = 客户表().ID取客户(写入->帮主ID);
        if (帮主 == 0) return;
        服务_Send(帮主, 十六进制到字节集(k帮派申请通知包));
        组合提示(帮主, "#Y" + 申请人 + "#n申请#Y加入帮派！#n");
      },
      帮派车道(帮派名));
}
