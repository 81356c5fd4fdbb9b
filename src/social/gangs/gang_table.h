// Gangs: one row of table 帮派 per gang, read afresh by every gang operation and written
// back by each in one statement that lands only on the row it read, or in a transaction
// that locks that row alone; no lock of the process is held across either, and nothing
// about a gang is kept in memory between requests. A
// character belongs to a gang through its own document (帮派ID, 帮派名称, 帮派职位,
// 入帮时间, 帮派活力值, 帮派图标), so the members of a gang are found among the documents
// (social/gangs/gang_members.h).
//
// Packets name a gang by its wire id, the row's id + 20000000, written as 8 upper-case hex
// digits; the document's 帮派ID holds the row's id itself.
//
// The database routines here may run on a worker (they touch no game state); the gang
// handlers run them there and go on on the logic executor.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "character/document.h"
#include "core/db_claim.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "net/send_buffer.h"

inline constexpr std::int32_t k帮派ID偏移 = 20000000;
// No more gangs than this exist at once.
inline constexpr std::int32_t k最多帮派 = 10;

// One gang as its row holds it. A record read from no row is empty: id 0, every number 0,
// every text empty.
struct 帮派类型 {
  std::int32_t id = 0;  // the wire id: the row's id + k帮派ID偏移
  std::string name;
  std::string 介绍;  // the notice
  std::int32_t 建设度 = 0;
  std::int32_t 帮派资金 = 0;
  std::int32_t 创建日期 = 0;
  std::int32_t 帮派俸禄 = 0;
  std::string 帮派创建人;
  std::string 帮派技能;  // {"天技技能": {"<skill id>": {"研发度", "等级", "名字", "研发消耗"}, …}}
  std::string 帮主;
  std::string 副帮主;  // empty when there is none
  std::int32_t 帮派阶数 = 0;  // the gang's level, 1 to 4
  std::string 帮派图标;
  std::string 帮派申请列表;  // {"<character id>": {"name", "道行", "门派", "等级", "性别"}, …}

  bool 存在() const { return id != 0; }
  std::int32_t SQLID() const { return id != 0 ? id - k帮派ID偏移 : 0; }
};

// A gang member as the member list shows it, from its document.
struct 帮派角色 {
  std::string 帮派名称;
  std::int32_t ID = 0;
  std::string 名字;
  std::string 帮派职位;
  std::int32_t 帮派ID = 0;
  std::int32_t 等级 = 0;
  std::int32_t 门派 = 0;
  std::int32_t 帮派活力值 = 0;
  std::int32_t 性别 = 0;
  std::int32_t 入帮时间 = 0;
  std::int32_t 道行 = 0;
};

// The columns a gang operation writes alone: the notice, and the application list in a
// transaction that holds the gang's row.
enum class 帮派列 { 介绍, 帮派申请列表 };

// The wire id of a gang as packets carry it (8 upper-case hex digits) and back: a text that
// names row id 0 or less reads as 0.
std::string 帮派线上ID文本(std::int32_t SQLID);
std::int32_t 帮派线上ID文本取SQLID(std::string_view 文本);

// The gang of that row id; false (and an empty record) when the row is missing or the
// database did not answer.
bool ID取帮派(std::int32_t SQLID, 帮派类型& 帮派);
// The gang of that name, the same way.
bool 名字取帮派(std::string_view 名字, 帮派类型& 帮派);
// Row 行 of a result of the gang statements into the record.
void json映射帮派类型(const core::DbResult& 结果, 帮派类型& 帮派, std::size_t 行 = 0);

// The eighteen gang skills, in the order a new gang lists them.
struct 帮派技能项 {
  std::int32_t ID;
  std::string_view 名字;
};
std::span<const 帮派技能项> 帮派技能表();

// A new gang's record: the name, its founder as 帮派创建人 and 帮主, the starting funds
// and the eighteen skills, level 4, the default icon, created 现在.
帮派类型 新帮派(std::string_view 名字, std::string_view 创建人, std::int32_t 现在);
// The eighteen skills of a new gang as 帮派技能 holds them.
std::string 新帮派技能();

enum class 添加帮派结果 { 成功, 名字已用, 已满, 失败 };
// Inserts the gang (its id is not used) while fewer than k最多帮派 gangs exist; on 成功
// 帮派.id is the new wire id. The unique name and the limit hold against creations that
// meet.
添加帮派结果 添加数据_帮派(帮派类型& 帮派);

// How a write of one column ended: it landed, it did not, or nobody can tell (its answer
// was lost, and so was the same write's again).
enum class 帮派写结果 { 已写, 未写, 不明 };
// One column of a gang, the value bound: 帮派阶数, 建设度 and 帮派资金 take numbers, the others
// texts. A write whose answer was lost is made once more: each sets the column whole, so
// a second lands the same value whatever the first did.
帮派写结果 更新帮派列(std::int32_t SQLID, 帮派列 列, const core::DbValue& 值);
// 更新帮派列, landed or not: false when it did not land, or nobody can tell.
bool ID更新帮派sql(std::int32_t SQLID, 帮派列 列, const core::DbValue& 值);

// A change of one gang made from one read of its row (research, a level-up, a donation):
// written in one statement that lands only while the row still holds what was read
// (core/db_claim.h), so its columns change together or not at all and a change made
// meanwhile, by anyone, is never written over. 变 gets the gang as read (an empty record
// when there is no row) and gives the change, or nothing when the gang as it stands
// refuses the request; the record it leaves is the gang as written. When another change
// came between the read and the write, the gang is read again and 变 asked again.
enum class 帮派改写结果 { 已写, 不改, 未写, 不明 };
帮派改写结果 读改帮派(std::int32_t SQLID, 帮派类型& 帮派,
                      const std::function<std::optional<core::DbClaim>(帮派类型&)>& 变);
// Adds to the gang's 建设度 and 帮派资金 in one statement, each held at k余额上限, so that
// increments made at the same time all count. False when the statement failed; a missing
// row changes nothing.
bool ID增加帮派建设资金(std::int32_t SQLID, std::int32_t 建设度, std::int32_t 帮派资金);

// The worker lane of a gang's change of its row (core::WorkLane), by the gang's id or by
// its name: one change of a gang runs at a time, so that changes waiting on a row another
// writer holds take one lane between them, and other gangs' changes run meanwhile. Work
// that only reads gangs takes k帮派读车道.
core::WorkLane 帮派车道(std::int32_t SQLID);
core::WorkLane 帮派车道(std::string_view 名字);
inline constexpr core::WorkLane k帮派读车道{core::WorkKind::gang, 0};

// The gang fields of the character panel (FF F7, four fields): 0021 the gang's name, 03AB
// the wire id as 8 hex digits ("00000000" for 0), 0061 the post, 0022 the fixed 489.
void 初始化帮派信息(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 帮派名称, std::string_view 帮派职位,
                  std::int32_t 线上ID);

帮派角色 json映射帮派角色(const 角色文档& 文档);
