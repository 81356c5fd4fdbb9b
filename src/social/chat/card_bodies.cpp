/*
 * Builds the payload bytes of several kinds of chat card from a character's data. Each composer
 * looks up its source, writes the values in a fixed order and returns the bytes; where it checks
 * for its source first, a failed lookup returns an empty body before anything is written. The
 * layouts are positional apart from the coded fields of the character card, so reordering the
 * writes or keys changes the packet. The helpers above the composers sum bonus layers and cap
 * results to int32.
 */
#include "social/chat/card_bodies.h"

#include <array>
#include <chrono>
#include <limits>
#include <string>

#include "character/document.h"
#include "character/skill_store.h"
#include "character/task_store.h"
#include "core/clock.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/field_code.h"
#include "net/packet_writer.h"
#include "world/map_cache.h"

namespace {

卡片体 字节(const 封包写入类& 写入) {
  const 字节集 内容 = 写入.取字节集();
  return {内容.begin(), 内容.end()};
}

void 文本字段(封包写入类& 写入, std::string_view 代码, std::string_view 文本) {
  写入.写十六进制(代码);
  写入.写文本(文本);
}

// The document's values under the keys, added up as reals and truncated toward zero.
template <std::size_t N>
std::int32_t 合计(const 角色文档& 文档, const std::array<std::string_view, N>& 键) {
  // The fractions are kept until the end: 10.6 and 0.5 give 11, where truncating each value first
  // would give 10.
  double 和 = 0;
  for (std::string_view k : 键) 和 += 文档.number(k);
  return 封顶相加(0, 和, std::numeric_limits<std::int32_t>::max());
}

// One combat value of the card: its base layers, and the 附灵 and 真灵 layers only while
// the character's 附灵 is on.
std::int32_t 战斗合计(const 角色文档& 文档, std::string_view 名) {
  const std::string n(名);
  double 和 = 0;
  // For "物伤" this reads 物伤, 附加物伤, 附加物伤1, 悟道物伤 and 坐骑附加物伤.
  for (const std::string& k : {n, "附加" + n, "附加" + n + "1", "悟道" + n, "坐骑附加" + n}) 和 += 文档.number(k);
  if (文档.integer("附灵") != 0) {
    for (const std::string& k : {"附灵附加" + n, "真灵附加" + n}) 和 += 文档.number(k);
  }
  return 封顶相加(0, 和, std::numeric_limits<std::int32_t>::max());
}

void 写角色卡(封包写入类& 写入, std::int32_t 角色ID, const 角色文档& 文档) {
  // The count must equal the coded fields written below. The loop over five codes adds five, and
  // 001403 and 00AF03 count twice because each is written twice. The bytes after 012303 lie
  // outside the count.
  写入.写短整数(30, true);
  文本字段(写入, "013104", 整数到十六进制文本(角色ID));
  文本字段(写入, "000104", 文档.text("名字"));
  写类型字段码(写入, "001F02", 文档.integer("等级"));
  写类型字段码(写入, "002C02", 文档.integer("门派"));
  写类型字段码(写入, "001403", 文档.integer("道行"));
  写类型字段码(写入, "00AF03", 1284);
  写类型字段码(写入, "03ED03", 文档.integer("附灵"));
  写类型字段码(写入, "03EE03", 50);
  for (std::string_view 代码 : {"01CE03", "01CF03", "01D003", "01D103", "00D903"}) 写类型字段码(写入, 代码, 1);
  // With 等级 80 and 元婴等级 60, a nonzero 元婴状态 sends 80 and a zero one sends 60.
  写类型字段码(写入, "015602", 文档.integer(文档.integer("元婴状态") != 0 ? "等级" : "元婴等级"));
  写类型字段码(写入, "015501", 文档.integer("元婴类型"));
  写类型字段码(写入, "01B701", 文档.integer("内丹层数"));
  写类型字段码(写入, "01B801", 文档.integer("内丹介数"));
  写类型字段码(写入, "000303", 战斗合计(文档, "物伤"));
  写类型字段码(写入, "000A03", 战斗合计(文档, "法伤"));
  写类型字段码(写入, "000803", 战斗合计(文档, "防御"));
  写类型字段码(写入, "000E02", 战斗合计(文档, "速度"));
  写类型字段码(写入, "000C03",
           合计(文档, std::array<std::string_view, 4>{"法力", "修道术加成", "坐骑附加法力", "附加法力1"}));
  写类型字段码(写入, "000703",
           合计(文档, std::array<std::string_view, 5>{"气血", "悟道气血", "神体术加成", "坐骑附加气血", "附加气血1"}));
  写类型字段码(写入, "001403", 文档.integer("道行"));
  写类型字段码(写入, "007407", 文档.integer("时装"));
  写类型字段码(写入, "00AF03", 1);
  文本字段(写入, "0BD304", 地图缓存().ID取名(文档.integer("map")));
  写类型字段码(写入, "002807", 文档.integer("头像"));
  写类型字段码(写入, "012203", 文档.integer("武器"));
  写类型字段码(写入, "012303", 文档.integer("套装"));
  写入.写字节(0);
  写入.写文本(文档.text("zdy时装"));
  写入.写空白(4);
}

// The task's title line: its name, with the range it counts when both ends are set.
std::string 任务标题(const 任务记录& 任务) {
  const std::string 最小 = 任务.text("min");
  const std::string 最大 = 任务.text("max");
  if (最小.empty() || 最大.empty()) return 任务.text("名字");
  return 任务.text("名字") + " (" + 最小 + "/" + 最大 + ")";
}

// The time online as the card shows it: whole minutes, in seconds.
std::int32_t 在线秒数(net::ConnectionId 连接) {
  // Multiplied in 64 bits before the cap: 35,791,395 minutes make 2,147,483,700 seconds, which
  // would overflow int32.
  const std::int64_t 秒 = std::int64_t{客户表().取在线时长(连接)} * 60;
  return static_cast<std::int32_t>(std::min<std::int64_t>(秒, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

卡片体 组合_查看角色(std::int32_t 角色ID) {
  TRACE_ROUTINE("组合_查看角色");
  const character::DocumentRead 读 = 文档缓存().read_document(角色文档键(角色ID));
  if (!读.found() || !读.document) return {};
  封包写入类 写入;
  写角色卡(写入, 角色ID, *读.document);
  return 字节(写入);
}

卡片体 组合_查看任务(std::int32_t 角色ID, std::string_view 任务名) {
  TRACE_ROUTINE("组合_查看任务");
  任务类 任务们;
  任务们.打开(角色ID);
  // Both checks come before the task is fetched, so a missing document or name never yields a card
  // of blank texts.
  if (!任务们.opened() || !任务们.是否存在(任务名)) return {};
  const 任务记录 任务 = 任务们.取任务(任务名);
  const auto 现在 = std::chrono::duration_cast<std::chrono::seconds>(core::clock::now().time_since_epoch());
  封包写入类 写入;
  写入.写十六进制("D0 9B");
  写入.写文本(任务.text("名字"));
  写入.写文本_短长度(任务.text("介绍"), true, true);
  写入.写文本_短长度(任务.text("窗口"), true, true);
  写入.写短整数(1, true);
  写入.写整数(static_cast<std::int32_t>(现在.count()), true);
  写入.写短整数(1, true);
  写入.写文本_短长度(任务.text("奖励"), true, true);
  写入.写文本(任务标题(任务));
  // Progress travels as decimal text, unlike the time above, which is a binary integer.
  写入.写文本_短长度(std::to_string(任务.integer("进度")), true, true);
  写入.写文本_短长度(任务.text("奖励"), true, true);
  return 字节(写入);
}

卡片体 组合_今日统计(net::ConnectionId 连接) {
  TRACE_ROUTINE("组合_今日统计");
  const character::DocumentRead 读 = 文档缓存().read_document(角色文档键(客户表().取ID(连接)));
  if (!读.found() || !读.document) return {};
  const 角色文档& 文档 = *读.document;
  封包写入类 写入;
  // These integers carry no field codes, so the order of the keys is the layout.
  for (std::string_view 键 : {"统计经验", "统计道天", "统计道点", "统计月天", "统计月点", "统计潜能", "统计阵亡"}) {
    写入.写整数(文档.integer(键), true);
  }
  写入.写整数(在线秒数(连接), true);
  写入.写整数(文档.integer("统计道次"), true);
  // While the 元婴 shows, the card shows it: its figure (7008 for type 3, else 7009) and level.
  const bool 元婴 = 文档.integer("元婴状态") == 1;
  写入.写整数(元婴 ? (文档.integer("元婴类型") == 3 ? 7008 : 7009) : 文档.integer("头像"), true);
  // The same flag picks both icon and level, so they describe the same figure. It needs 元婴状态 to be
  // exactly 1, while the character card tests for nonzero.
  写入.写短整数(文档.integer(元婴 ? "元婴等级" : "等级"), true);
  写入.写文本(文档.text("名字"));
  写入.写文本(文档.text("帮派名称"));
  for (std::string_view 键 :
       {"统计耗双", "双倍点", "统计耗宠双", "宠物双倍", "统计耗急急", "急急如律令", "统计耗鸿蒙", "紫气鸿蒙"}) {
    写入.写整数(文档.integer(键), true);
  }
  return 字节(写入);
}

卡片体 组合_查看技能(std::int32_t 角色ID, std::int32_t 技能ID) {
  TRACE_ROUTINE("组合_查看技能");
  技能类 技能们;
  技能们.打开(角色ID);
  bool 存在 = false;
  const 技能记录 技能 = 技能们.取技能(技能ID, 存在);
  封包写入类 写入;
  写入.写十六进制("00 02");
  写入.写短整数(技能ID, true);
  写入.写整数(技能.integer("等级"), true);
  return 字节(写入);
}

卡片体 组合_查看附灵(std::int32_t 角色ID) {
  TRACE_ROUTINE("组合_查看附灵");
  const 配置表 结构 = 看角色(角色ID)->object("附灵结构");
  卡片体 体;
  for (std::string_view 键 : {"阶数", "附灵等级", "青龙", "白虎", "朱雀", "玄武"}) {
    // Only the low byte survives: 300 is sent as 44.
    体.push_back(static_cast<std::uint8_t>(结构.integer(键) & 0xFF));
  }
  return 体;
}

卡片体 组合_查看称号(std::string_view 称号) {
  封包写入类 写入;
  写入.写文本(称号);
  写入.写文本(称号);
  return 字节(写入);
}
