#include "character/panel_packet.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "character/growth.h"
#include "core/trace.h"
#include "net/field_code.h"
#include "net/packet_writer.h"

namespace {

enum class 取法 : std::uint8_t {
  固定,        // the fixed number
  键,          // the document's number under the key
  键加等级,    // the attribute points plus the level
  文本,        // the document's text under the key
  空文本,      // a fixed empty text
  储备,        // the pool value while its reserve (the key) is above 0, else 1
  帮派编号,    // 帮派ID as eight upper-case hex digits
  满经验,      // 取满经验 of the level under the key
  悟道消耗,    // 取悟道消耗 of 悟道层数 and 悟道阶段
};

struct 面板项 {
  std::string_view 代码;  // field id and value type, six hex digits
  取法 方式;
  std::string_view 键 = {};
  std::int32_t 值 = 0;
  std::string_view 储备值键 = {};
};

constexpr 面板项 固定(std::string_view 代码, std::int32_t 值) { return {代码, 取法::固定, {}, 值}; }
constexpr 面板项 键(std::string_view 代码, std::string_view 名) { return {代码, 取法::键, 名}; }
constexpr 面板项 加等级(std::string_view 代码, std::string_view 名) { return {代码, 取法::键加等级, 名}; }
constexpr 面板项 文本(std::string_view 代码, std::string_view 名) { return {代码, 取法::文本, 名}; }
constexpr 面板项 空文本(std::string_view 代码) { return {代码, 取法::空文本}; }

// The client reads these by position as well as by field id: the order, the fixed values
// and the two repeated ids (0025 and 03ED) are what it expects.
constexpr 面板项 kPanel[] = {
    固定("01C001", 1),
    文本("000104", "名字"),
    加等级("000202", "力量"),
    键("000303", "物伤"),
    加等级("000502", "体质"),
    {"000603", 取法::储备, "气血储备", 0, "气血"},
    键("000703", "最大气血"),
    键("000803", "防御"),
    加等级("000902", "灵力"),
    键("000A03", "法伤"),
    {"000B03", 取法::储备, "法力储备", 0, "法力"},
    键("000C03", "最大法力"),
    加等级("000D02", "敏捷"),
    键("000E02", "速度"),
    固定("000F02", 0),
    键("002C02", "门派"),
    键("002D02", "金"),
    键("002E02", "木"),
    键("002F02", "水"),
    键("003002", "火"),
    键("003102", "土"),
    固定("003202", 0),
    固定("003302", 0),
    固定("003402", 0),
    固定("003502", 0),
    固定("003602", 0),
    键("001002", "剩余属性"),
    键("001102", "剩余相性"),
    固定("001202", 100),
    固定("001302", 100),
    键("001403", "道行"),
    键("00AF03", "道行点"),
    固定("01CE03", 0),
    固定("01CF03", 0),
    固定("01D003", 154),
    固定("01D103", 0),
    固定("001702", 0),
    固定("001802", 0),
    键("001903", "经验"),
    键("001A03", "潜能"),
    键("001B03", "游戏币"),
    键("001C03", "仓库币"),
    固定("007C03", 2000000000),
    固定("007D03", 2000000000),
    键("001D01", "性别"),
    空文本("001E04"),
    键("001F02", "等级"),
    文本("002104", "帮派名称"),
    {"03AB04", 取法::帮派编号, "帮派ID"},
    键("002203", "帮贡"),
    文本("006104", "帮派职位"),
    空文本("002304"),
    文本("002404", "称谓"),
    固定("002503", 0),
    键("002603", "声望"),
    空文本("002704"),
    键("002807", "头像"),
    {"003703", 取法::满经验, "等级"},
    键("004B03", "战绩"),
    固定("005303", 0),
    键("005607", "头像"),
    空文本("005104"),
    固定("006E02", 0),
    固定("010402", 0),
    固定("010703", 0),
    键("007703", "银元宝"),
    键("007803", "金元宝"),
    键("007903", "气血储备"),
    键("007A03", "法力储备"),
    键("00D602", "装备页"),
    键("00B203", "忠诚储备"),
    固定("00BE02", 100),
    键("00BF02", "双倍点"),
    键("00C001", "双倍开关"),
    键("036B02", "神木鼎"),
    键("036C01", "神木鼎开关"),
    固定("00C102", 0),
    固定("013401", 1),
    固定("00C302", 1),
    键("013503", "代金券"),
    键("013601", "代金券开关"),
    键("013701", "经验锁"),
    固定("017703", 0),
    固定("017803", 0),
    固定("014A01", 0),
    固定("00C703", 0),
    键("013803", "急急如律令"),
    键("002503", "好心值"),
    固定("013903", 10),
    键("036403", "抽奖"),
    固定("013A03", 0),
    固定("00C807", 0),
    固定("036501", 0),
    固定("07D001", 0),
    固定("00D803", 1570106225),
    空文本("0BB804"),
    键("0BBA03", "宠物双倍"),
    键("038403", "紫气鸿蒙"),
    键("039603", "如意刷道"),
    固定("0BC102", 35),
    空文本("0BC204"),
    固定("0BC302", 0),
    固定("037202", 20),
    固定("00D903", 0),
    固定("00DA02", 0),
    固定("0BC503", 0),
    固定("0BC603", 0),
    固定("0BC803", 0),
    固定("0BC903", 0),
    固定("0BCA03", 0),
    固定("0BCB03", 0),
    固定("0BCC03", 0),
    固定("0BCD03", 0),
    空文本("039504"),
    键("015501", "元婴类型"),
    键("015401", "元婴状态"),
    键("015602", "元婴等级"),
    键("015703", "元婴经验"),
    固定("015901", 0),
    {"015803", 取法::满经验, "元婴等级"},
    键("039F03", "元婴仙魔点"),
    键("039D03", "元婴仙点"),
    键("039E03", "元婴魔点"),
    空文本("00FA04"),
    固定("00FB01", 0),
    固定("039701", 0),
    固定("00FC01", 0),
    固定("00FD03", 0),
    空文本("0BCE04"),
    空文本("01C904"),
    固定("07D202", 0),
    键("01B701", "内丹层数"),
    键("01B801", "内丹介数"),
    键("01B903", "现有内丹精气点"),
    固定("01BA03", 10000),
    键("01BB02", "内丹属性点"),
    键("01BC02", "内丹相性点"),
    键("01BF03", "今日内丹精气点"),
    固定("01BE01", 1),
    键("01C203", "首饰精华"),
    固定("01C701", 0),
    固定("01C801", 0),
    固定("01CA03", 0),
    固定("03B201", 0),
    固定("016603", 0),
    固定("016703", 0),
    固定("016803", 0),
    固定("016901", 0),
    固定("016A01", 0),
    固定("03BB01", 0),
    固定("03BC03", 0),
    固定("03BF01", 0),
    键("03C003", "鬼气"),
    键("01D501", "悟道层数"),
    键("01D601", "悟道阶段"),
    键("01D703", "悟道灵气"),
    {"01D803", 取法::悟道消耗},
    键("01D903", "太阴之尘"),
    固定("03D402", 100),
    固定("03D503", 100),
    固定("03D601", 1),
    键("013301", "自动战斗开关"),
    固定("03ED01", 0),
    键("03ED01", "附灵"),
    固定("03EE03", 10),
};
static_assert(std::size(kPanel) == 165);

std::string 八位十六进制(std::int32_t 值) {
  char 文本[9];
  std::snprintf(文本, sizeof 文本, "%08X", static_cast<unsigned>(static_cast<std::uint32_t>(值)));
  return 文本;
}

// Sums are formed over whole numbers and only then cut to the field's width.
std::int32_t 低位(std::int64_t 和) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(和)); }

}  // namespace

void 快速_角色面板(发送缓冲& 缓冲, const 角色文档& 文档, [[maybe_unused]] net::ConnectionId 连接) {
  TRACE_ROUTINE("快速_角色面板");
  封包写入类 写入;
  const std::int32_t 等级 = 文档.integer("等级");
  写入.写短整数(0xFFF7, true);
  写入.写整数(文档.integer("ID"), true);
  写入.写短整数(static_cast<std::int32_t>(std::size(kPanel)), true);
  for (const 面板项& 项 : kPanel) {
    std::int32_t 数值 = 0;
    switch (项.方式) {
      case 取法::文本:
        写入.写十六进制(项.代码);
        写入.写文本(文档.text(项.键));
        continue;
      case 取法::空文本:
        写入.写十六进制(项.代码);
        写入.写文本("");
        continue;
      case 取法::帮派编号:
        写入.写十六进制(项.代码);
        写入.写文本(八位十六进制(文档.integer(项.键)));
        continue;
      case 取法::固定: 数值 = 项.值; break;
      case 取法::键: 数值 = 文档.integer(项.键); break;
      case 取法::键加等级: 数值 = 低位(static_cast<std::int64_t>(文档.integer(项.键)) + 等级); break;
      // A character without reserves is shown a pool of 1, whatever it holds.
      case 取法::储备: 数值 = 文档.integer(项.键) > 0 ? 文档.integer(项.储备值键) : 1; break;
      case 取法::满经验: 数值 = 低位(取满经验(文档.integer(项.键))); break;
      case 取法::悟道消耗: 数值 = 取悟道消耗(文档.integer("悟道层数"), 文档.integer("悟道阶段")); break;
    }
    写类型字段码(写入, 项.代码, 数值);
  }
  写入.追加封包到(缓冲);
  // TODO(net): when 连接 is not 0, send the buffer's whole content there with 服务_Send_快速
}
