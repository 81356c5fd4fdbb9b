#include "social/gangs/gang_table.h"

#include <array>

#include "core/db_statements.h"
#include "core/json_table.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "net/packet_writer.h"

namespace {

// What a new gang starts with: the top level, its funds and the default icon.
constexpr std::int32_t k初始建设度 = 10000000;
constexpr std::int32_t k初始资金 = 100000000;
constexpr std::int32_t k初始俸禄 = 100000000;
constexpr std::int32_t k初始阶数 = 4;
constexpr std::string_view k默认图标 = "default006.png";
// Each new skill stands at this level with this research cost factor.
constexpr std::int32_t k初始技能等级 = 261;
constexpr std::int32_t k初始研发消耗 = 5700;
// The 帮贡 field of the gang panel fields, the same for everyone.
constexpr std::int32_t k帮贡 = 489;

constexpr std::array<帮派技能项, 18> k帮派技能{{
    {260, "神龙罩"},   {264, "五色光环"}, {181, "十万火急"}, {81, "拔苗助长"},  {31, "天生神力"},  {263, "移花接木"},
    {131, "防微杜渐"}, {262, "法力护盾"}, {261, "死亡缠绵"}, {257, "漫天血舞"}, {255, "游说之舌"}, {252, "翻转乾坤"},
    {259, "乾坤罩"},   {265, "舍身取义"}, {253, "神圣之光"}, {231, "鞭长莫及"}, {258, "舍命一击"}, {254, "如意圈"},
}};

core::GameSql 更新语句(帮派列 列) {
  switch (列) {
    case 帮派列::介绍: return core::GameSql::update_gang_notice;
    case 帮派列::帮派申请列表: return core::GameSql::update_gang_applications;
  }
  return core::GameSql::update_gang_notice;
}

// Reads a change of a gang may take before it gives up: each read again follows a change
// another writer made between its read and its write.
constexpr int k改写次数 = 5;

}  // namespace

std::span<const 帮派技能项> 帮派技能表() { return k帮派技能; }

std::string 帮派线上ID文本(std::int32_t SQLID) { return 整数到十六进制文本(SQLID != 0 ? SQLID + k帮派ID偏移 : 0); }

std::int32_t 帮派线上ID文本取SQLID(std::string_view 文本) {
  const std::int64_t SQLID = std::int64_t{十六进制到整数(文本)} - k帮派ID偏移;
  return SQLID > 0 && SQLID <= INT32_MAX ? static_cast<std::int32_t>(SQLID) : 0;
}

void json映射帮派类型(const core::DbResult& 结果, 帮派类型& 帮派, std::size_t 行) {
  const auto 数 = [&](std::string_view 列) { return core::text_to_int32(结果.text(行, 列)); };
  帮派 = 帮派类型{};
  帮派.id = 数("id") + k帮派ID偏移;
  帮派.name = 结果.text(行, "name");
  帮派.介绍 = 结果.text(行, "介绍");
  帮派.建设度 = 数("建设度");
  帮派.帮派资金 = 数("帮派资金");
  帮派.创建日期 = 数("创建日期");
  帮派.帮派俸禄 = 数("帮派俸禄");
  帮派.帮派创建人 = 结果.text(行, "帮派创建人");
  帮派.帮派技能 = 结果.text(行, "帮派技能");
  帮派.帮主 = 结果.text(行, "帮主");
  帮派.副帮主 = 结果.text(行, "副帮主");
  帮派.帮派阶数 = 数("帮派阶数");
  帮派.帮派图标 = 结果.text(行, "帮派图标");
  帮派.帮派申请列表 = 结果.text(行, "帮派申请列表");
}

bool ID取帮派(std::int32_t SQLID, 帮派类型& 帮派) {
  TRACE_ROUTINE("ID取帮派");
  帮派 = 帮派类型{};
  if (SQLID <= 0) return false;
  const core::DbResult 结果 = 游戏库连接池().run(core::GameSql::select_gang, {SQLID});
  if (!结果.has_row()) return false;
  json映射帮派类型(结果, 帮派);
  return true;
}

bool 名字取帮派(std::string_view 名字, 帮派类型& 帮派) {
  TRACE_ROUTINE("名字取帮派");
  帮派 = 帮派类型{};
  if (名字.empty()) return false;
  const core::DbResult 结果 = 游戏库连接池().run(core::GameSql::select_gang_by_name, {名字});
  if (!结果.has_row()) return false;
  json映射帮派类型(结果, 帮派);
  return true;
}

std::string 新帮派技能() {
  core::JsonTable 技能表;
  for (const 帮派技能项& 项 : k帮派技能) {
    core::JsonTable 一项;
    一项.set_int("研发度", 0);
    一项.set_int("等级", k初始技能等级);
    一项.set_text("名字", 项.名字);
    一项.set_int("研发消耗", k初始研发消耗);
    技能表.root().as_object()[std::to_string(项.ID)] = 一项.root();
  }
  core::JsonTable 文档;
  文档.set_object("天技技能", 技能表);
  return 文档.dump();
}

帮派类型 新帮派(std::string_view 名字, std::string_view 创建人, std::int32_t 现在) {
  帮派类型 帮派;
  帮派.name = 名字;
  帮派.建设度 = k初始建设度;
  帮派.帮派资金 = k初始资金;
  帮派.创建日期 = 现在;
  帮派.帮派俸禄 = k初始俸禄;
  帮派.帮派创建人 = 创建人;
  帮派.帮派技能 = 新帮派技能();
  帮派.帮主 = 创建人;
  帮派.帮派阶数 = k初始阶数;
  帮派.帮派图标 = k默认图标;
  return 帮派;
}

添加帮派结果 添加数据_帮派(帮派类型& 帮派) {
  TRACE_ROUTINE("添加数据_帮派");
  // 帮派人数 is written once, with the level, and never read again.
  core::DbLease 连接 = 游戏库连接池().acquire();
  const core::DbResult 插入 = 连接.run(
      core::GameSql::insert_gang,
      {帮派.name, 帮派.介绍, 帮派.建设度, 帮派.帮派资金, 帮派.创建日期, 帮派.帮派俸禄, 帮派.帮派创建人, 帮派.帮派技能,
       帮派.帮主, 帮派.副帮主, 帮派.帮派阶数, 帮派.帮派阶数, 帮派.帮派图标, k最多帮派});
  if (插入.ok && 插入.affected_rows == 1 && 插入.insert_id != 0) {
    帮派.id = static_cast<std::int32_t>(插入.insert_id) + k帮派ID偏移;
    return 添加帮派结果::成功;
  }
  if (插入.ok) return 添加帮派结果::已满;
  // A failure is the unique index exactly when a gang of that name is there now.
  const core::DbResult 查名 = 连接.run(core::GameSql::select_gang_by_name, {帮派.name});
  return 查名.has_row() ? 添加帮派结果::名字已用 : 添加帮派结果::失败;
}

帮派写结果 更新帮派列(std::int32_t SQLID, 帮派列 列, const core::DbValue& 值) {
  TRACE_ROUTINE("更新帮派列");
  const core::DbResult 结果 = 游戏库连接池().run(更新语句(列), {值, SQLID});
  if (结果.ok) return 帮派写结果::已写;
  if (!结果.may_have_run()) return 帮派写结果::未写;
  // Its connection went after it was sent: it may have landed. The column set whole again
  // ends with the same value either way; only a failure of that one leaves it unknown.
  const core::DbResult 再写 = 游戏库连接池().run(更新语句(列), {值, SQLID});
  return 再写.ok ? 帮派写结果::已写 : 帮派写结果::不明;
}

bool ID更新帮派sql(std::int32_t SQLID, 帮派列 列, const core::DbValue& 值) {
  TRACE_ROUTINE("ID更新帮派sql");
  return 更新帮派列(SQLID, 列, 值) == 帮派写结果::已写;
}

帮派改写结果 读改帮派(std::int32_t SQLID, 帮派类型& 帮派,
                      const std::function<std::optional<core::DbClaim>(帮派类型&)>& 变) {
  TRACE_ROUTINE("读改帮派");
  for (int 次 = 0; 次 < k改写次数; ++次) {
    ID取帮派(SQLID, 帮派);
    const std::optional<core::DbClaim> 改 = 变(帮派);
    if (!改) return 帮派改写结果::不改;
    const core::ClaimResult 结果 = core::run_claim(游戏库连接池(), *改);
    switch (结果.outcome) {
      case core::ClaimOutcome::landed: return 帮派改写结果::已写;
      case core::ClaimOutcome::unknown: return 帮派改写结果::不明;
      case core::ClaimOutcome::refused:
        // A statement that failed wrote nothing; one that ran found the row changed.
        if (!结果.error.empty()) return 帮派改写结果::未写;
        break;
    }
  }
  return 帮派改写结果::未写;
}

bool ID增加帮派建设资金(std::int32_t SQLID, std::int32_t 建设度, std::int32_t 帮派资金) {
  TRACE_ROUTINE("ID增加帮派建设资金");
  const core::DbResult 结果 = 游戏库连接池().run(core::GameSql::update_gang_add_construction_funds,
                                              {建设度, k余额上限, 帮派资金, k余额上限, SQLID});
  return 结果.ok;
}

core::WorkLane 帮派车道(std::int32_t SQLID) { return {core::WorkKind::gang, SQLID}; }

core::WorkLane 帮派车道(std::string_view 名字) {
  // Below 0, apart from every id: a gang named in a request is one key, whatever its id.
  return {core::WorkKind::gang, -1 - static_cast<std::int64_t>(std::hash<std::string_view>{}(名字) >> 2)};
}

void 初始化帮派信息(发送缓冲& 缓冲, std::int32_t 角色ID, std::string_view 帮派名称, std::string_view 帮派职位,
                  std::int32_t 线上ID) {
  封包写入类 写入;
  写入.写十六进制("FF F7");
  写入.写整数(角色ID, true);
  写入.写短整数(4, true);
  写入.写十六进制("00 21 04");
  写入.写文本(帮派名称);
  写入.写十六进制("03 AB 04");
  写入.写文本(整数到十六进制文本(线上ID));
  写入.写十六进制("00 61 04");
  写入.写文本(帮派职位);
  写入.写十六进制("00 22 03");
  写入.写整数(k帮贡, true);
  写入.追加封包到(缓冲);
}

帮派角色 json映射帮派角色(const 角色文档& 文档) {
  return 帮派角色{
      .帮派名称 = 文档.text("帮派名称"),
      .ID = 文档.integer("ID"),
      .名字 = 文档.text("名字"),
      .帮派职位 = 文档.text("帮派职位"),
      .帮派ID = 文档.integer("帮派ID"),
      .等级 = 文档.integer("等级"),
      .门派 = 文档.integer("门派"),
      .帮派活力值 = 文档.integer("帮派活力值"),
      .性别 = 文档.integer("性别"),
      .入帮时间 = 文档.integer("入帮时间"),
      .道行 = 文档.integer("道行"),
  };
}
