/*
 * Spends a gang's 建设度 and 帮派资金, either on progress in one skill or on the gang's next level. Both
 * handlers check the sender's post, then pass a shared request to a database step, which decides
 * against a fresh read of the gang's row and leaves its verdict, the changed gang and the saved
 * members in that request. The reply step reads them only after that and sends either a tip with
 * the reason or the new panel. The amounts are judged in the database step, because the row can
 * change until the write lands.
 */
#include "social/gangs/gang_research.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "character/document.h"
#include "core/json_table.h"
#include "core/log.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/chat/chat_packet.h"
#include "social/gangs/gang_members.h"
#include "social/gangs/gang_table.h"
#include "social/gangs/gang_views.h"

namespace {

constexpr std::string_view k无权 = "该操作必须由帮主或者副帮主进行！！";

// The funds a research costs per point beyond the first: 421874 for every 5700 points.
constexpr double k研发资金 = 421874.0;
constexpr double k研发点数 = 5700.0;
// The cost is a double while the funds are whole, so a gang holding exactly the cost must not be
// refused over a rounding error.
constexpr double k误差 = 0.0000001;

struct 等级项 {
  std::int32_t 建设度;
  std::int32_t 资金;
  std::string_view 称号;
};
// Row n - 1 holds what leaving level n costs. The table needs k帮派最高阶数 rows, because 等级行 checks its
// index against that constant and not against the array.
constexpr 等级项 k等级表[] = {
    {100000, 10000, "初级"},
    {500000, 1000000, "中级"},
    {1000000, 3000000, "高级"},
    {0, 0, "顶级"},
};

const 等级项* 等级行(std::int32_t 阶数) {
  if (阶数 < 1 || 阶数 > k帮派最高阶数) return nullptr;
  return &k等级表[阶数 - 1];
}

// Gang funds and construction are spent by the gang's 帮主 and 副帮主 alone.
bool 管理帮派(const 角色文档& 文档) {
  const std::string 职位 = 文档.text("帮派职位");
  return 职位 == "帮主" || 职位 == "副帮主";
}

// The funds P points of research cost, unrounded.
double 研发资金(std::int32_t 点数) { return (static_cast<double>(点数) - 1.0) / k研发点数 * k研发资金; }

enum class 研发结果 { 成功, 建设度不足, 未设进度, 无此技能, 资金不足, 写入失败 };

struct 研发请求 {
  std::int32_t SQLID = 0;
  std::int32_t 点数 = 0;
  std::int32_t 技能ID = 0;
  研发结果 结果 = 研发结果::写入失败;
  帮派类型 帮派;
  std::vector<存档帮派成员> 存档;
};

// Worker: the research against the gang's row, written back when it is accepted: the
// three columns in one statement, only while the row is as read.
void 研发写入(研发请求& 请求) {
  const std::int32_t SQLID = 请求.SQLID;
  // 读改帮派 calls this again with a fresh record when another change came in between, up to five
  // times, so everything is worked out from the record passed in.
  const 帮派改写结果 写 = 读改帮派(SQLID, 请求.帮派, [&请求, SQLID](帮派类型& 帮派) -> std::optional<core::DbClaim> {
    // The copy keeps the values as read for the claim's condition, while 帮派 is changed below into
    // what gets written.
    const 帮派类型 原 = 帮派;
    const std::int32_t 点数 = 请求.点数;
    // A missing row reads as 0 建设度, so a positive request stops here. Zero or negative points pass
    // this test and are caught by the next one, before a subtraction could add 建设度.
    if (帮派.建设度 < 点数) {
      请求.结果 = 研发结果::建设度不足;
      return std::nullopt;
    }
    if (点数 <= 0) {
      请求.结果 = 研发结果::未设进度;
      return std::nullopt;
    }
    core::JsonTable 技能 = core::JsonTable::from_text(帮派.帮派技能);
    const std::string 路径 = "//天技技能." + std::to_string(请求.技能ID);
    // A skill the gang does not have, or one that needs no progress for a level, would
    // take the points and turn them into endless levels.
    const std::int64_t 级 = 技能.integer(路径 + ".等级");
    // A new gang's skill at level 261 with 研发消耗 5700 needs 1487700 points a level. The product is
    // taken in 64 bits because a high level would overflow 32.
    const std::int64_t 门槛 = std::int64_t{技能.integer(路径 + ".研发消耗")} * 级;
    if (!技能.is_object(路径) || 门槛 <= 0) {
      请求.结果 = 研发结果::无此技能;
      return std::nullopt;
    }
    // The funds may not go below zero for a research.
    const double 资金 = 研发资金(点数);
    if (资金 - 帮派.帮派资金 > k误差) {
      请求.结果 = 研发结果::资金不足;
      return std::nullopt;
    }
    帮派.建设度 -= 点数;
    帮派.帮派资金 = 封顶相加(帮派.帮派资金, -资金);
    std::int64_t 研发度 = std::int64_t{技能.integer(路径 + ".研发度")} + 点数;
    std::int64_t 新级 = 级;
    // Every level gained at once is priced at the old level: 3000000 points against 1487700 give 2
    // levels and leave 24600 as progress.
    if (研发度 >= 门槛) {
      新级 += 研发度 / 门槛;
      研发度 %= 门槛;
    }
    技能.set_int(路径 + ".等级", std::min<std::int64_t>(新级, INT32_MAX));
    技能.set_int(路径 + ".研发度", 研发度);
    帮派.帮派技能 = 技能.dump();
    // The values bind the new columns first, then the row's id, then the columns as read.
    return core::DbClaim{
        .update = core::GameSql::update_gang_research,
        .values = {帮派.建设度, 帮派.帮派资金, 帮派.帮派技能, SQLID, 原.建设度, 原.帮派资金, 原.帮派技能},
        .read = core::GameSql::select_gang_research,
        .read_values = {SQLID},
        .written = {std::to_string(帮派.建设度), std::to_string(帮派.帮派资金), 帮派.帮派技能}};
  });
  // The callback has already stored why it refused, so this returns before the next test can
  // replace the reason with 写入失败.
  if (写 == 帮派改写结果::不改) return;
  // An unknown outcome counts as a failure here too, so nothing is announced that may not have
  // been written.
  if (写 != 帮派改写结果::已写) {
    请求.结果 = 研发结果::写入失败;
    return;
  }
  请求.存档 = 读存档帮派成员();
  请求.结果 = 研发结果::成功;
}

enum class 升级结果 { 成功, 无帮派, 已最高, 建设度不足, 资金不足, 写入失败 };

struct 升级请求 {
  std::int32_t SQLID = 0;
  升级结果 结果 = 升级结果::写入失败;
  帮派类型 帮派;
  std::vector<存档帮派成员> 存档;
};

// Worker: one level up against the gang's row, its three columns in one statement, only
// while the row is as read.
void 升级写入(升级请求& 请求) {
  const std::int32_t SQLID = 请求.SQLID;
  const 帮派改写结果 写 = 读改帮派(SQLID, 请求.帮派, [&请求, SQLID](帮派类型& 帮派) -> std::optional<core::DbClaim> {
    const 帮派类型 原 = 帮派;
    // A gang that is gone has nothing to raise and nobody to announce.
    if (!帮派.存在()) {
      请求.结果 = 升级结果::无帮派;
      return std::nullopt;
    }
    // This must come before the costs: the top level's row is all zeros, so a level 4 gang would
    // otherwise rise to 5 for free.
    if (帮派.帮派阶数 >= k帮派最高阶数) {
      请求.结果 = 升级结果::已最高;
      return std::nullopt;
    }
    const std::int32_t 建设度 = 帮派等级取建设(帮派.帮派阶数);
    const std::int32_t 资金 = 帮派等级取资金(帮派.帮派阶数);
    if (帮派.建设度 < 建设度) {
      请求.结果 = 升级结果::建设度不足;
      return std::nullopt;
    }
    if (帮派.帮派资金 < 资金) {
      请求.结果 = 升级结果::资金不足;
      return std::nullopt;
    }
    // Both costs were looked up before the level changes. A level 2 gang with 600000 and 1500000
    // ends at level 3 with 100000 and 500000.
    帮派.建设度 -= 建设度;
    帮派.帮派资金 -= 资金;
    帮派.帮派阶数 += 1;
    return core::DbClaim{
        .update = core::GameSql::update_gang_level_paid,
        .values = {帮派.建设度, 帮派.帮派资金, 帮派.帮派阶数, SQLID, 原.建设度, 原.帮派资金, 原.帮派阶数},
        .read = core::GameSql::select_gang_level_paid,
        .read_values = {SQLID},
        .written = {std::to_string(帮派.建设度), std::to_string(帮派.帮派资金), std::to_string(帮派.帮派阶数)}};
  });
  if (写 == 帮派改写结果::不改) return;
  if (写 != 帮派改写结果::已写) {
    请求.结果 = 升级结果::写入失败;
    return;
  }
  请求.存档 = 读存档帮派成员();
  请求.结果 = 升级结果::成功;
}

void 写入失败(std::string_view 操作, std::int32_t SQLID, net::ConnectionId 连接) {
  记录日志(std::string(操作) + ": 帮派 " + std::to_string(SQLID) + " 写入失败");
  文本提示(连接, "#R数据库繁忙!");
}

}  // namespace

std::int32_t 帮派等级取建设(std::int32_t 阶数) {
  const 等级项* 项 = 等级行(阶数);
  return 项 != nullptr ? 项->建设度 : 0;
}

std::int32_t 帮派等级取资金(std::int32_t 阶数) {
  const 等级项* 项 = 等级行(阶数);
  return 项 != nullptr ? 项->资金 : 0;
}

std::string_view 等级取帮派称号(std::int32_t 阶数) {
  const 等级项* 项 = 等级行(阶数);
  return 项 != nullptr ? 项->称号 : std::string_view();
}

void 帮派技能升级(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("帮派技能升级");
  auto 请求 = std::make_shared<研发请求>();
  // The points come before the skill id in the packet, and both are the client's own numbers,
  // checked only in 研发写入.
  请求->点数 = 读取.读整数();
  请求->技能ID = 读取.读短整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  if (!管理帮派(文档)) {
    文本提示(连接, k无权);
    return;
  }
  请求->SQLID = 文档.integer("帮派ID");
  // The gang's lane is shared with 帮派升级, so changes to one gang queue up instead of colliding on
  // its row.
  net::读库后回复(
      连接, [请求] { 研发写入(*请求); },
      [连接, 请求] {
        switch (请求->结果) {
          case 研发结果::建设度不足: return 文本提示(连接, "#Y帮派建设度不足以研发技能！");
          case 研发结果::未设进度: return 文本提示(连接, "请先拖动滚动条设置研发进度！");
          case 研发结果::无此技能: return 文本提示(连接, "#Y该帮派技能无法研发！");
          case 研发结果::资金不足: return 文本提示(连接, "#Y帮派资金不足以研发技能！");
          case 研发结果::写入失败: return 写入失败("帮派技能升级", 请求->SQLID, 连接);
          case 研发结果::成功: break;
        }
        发送缓冲 缓冲;
        组帮派面板消息(缓冲, 请求->帮派, 取帮派人数(请求->SQLID, 请求->存档));
        群发_帮派(缓冲, 请求->SQLID);
      },
      帮派车道(请求->SQLID));
}

void 帮派升级(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("帮派升级");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  if (文档.integer("ID") != 角色ID) return;
  if (!管理帮派(文档)) {
    文本提示(连接, k无权);
    return;
  }
  auto 请求 = std::make_shared<升级请求>();
  请求->SQLID = 文档.integer("帮派ID");
  net::读库后回复(
      连接, [请求] { 升级写入(*请求); },
      [连接, 请求] {
        switch (请求->结果) {
          case 升级结果::无帮派: return;
          case 升级结果::已最高: return 文本提示(连接, "你的帮派等级已达最高");
          case 升级结果::建设度不足: return 文本提示(连接, "帮派建设度不足，无法升级帮派");
          case 升级结果::资金不足: return 文本提示(连接, "帮派资金不足，无法升级帮派");
          case 升级结果::写入失败: return 写入失败("帮派升级", 请求->SQLID, 连接);
          case 升级结果::成功: break;
        }
        const 帮派类型& 帮派 = 请求->帮派;
        发送缓冲 缓冲;
        组帮派面板消息(缓冲, 帮派, 取帮派人数(请求->SQLID, 请求->存档));
        // The record is the gang as written, so this tests the level just reached: going from 3 to
        // 4 takes the top-level message.
        if (帮派.帮派阶数 == k帮派最高阶数) {
          系统_喊话(喊话频道::帮派, "恭喜帮派#Y" + 帮派.name + "#n的帮主#R" + 帮派.帮主 +
                                       "#n已将自己的帮派升级至#R顶级#n，成为本服顶级大帮！！！！");
        } else {
          系统_喊话(喊话频道::帮派,
                    "帮派#Y" + 帮派.name + "#n已被管理人员升级至#R" + std::string(等级取帮派称号(帮派.帮派阶数)));
        }
        服务_Send_快速(连接, 缓冲);
      },
      帮派车道(请求->SQLID));
}
