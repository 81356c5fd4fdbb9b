/*
 * Answers gang requests by reading the gang table in the background and building a packet from the
 * result. The request handlers take their arguments and stop without a reply when these name no
 * gang or carry the wrong marker. Reads go through 读库后回复 with two callbacks: the first queries the
 * database, the second writes and sends, and a shared_ptr result carries the data between them.
 * The panel goes through 读帮派, which other code can also call with its own completion, while the
 * directory and the details card build their packets in place.
 */
#include "social/gangs/gang_views.h"

#include <memory>
#include <vector>

#include "character/document.h"
#include "core/json_table.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "social/gangs/gang_creation.h"
#include "social/gangs/gang_members.h"

namespace {

constexpr std::string_view k目录标记 = "order";
constexpr std::string_view k详情标记 = "brief";
// The directory and the details card show every gang at this level.
constexpr std::int32_t k显示阶数 = 4;

// Accepts 64 bits so that wider values need no cast at the call; only the low 32 bits reach the
// packet.
void 写i32(封包写入类& 写入, std::int64_t 值) { 写入.写整数(static_cast<std::int32_t>(值), true); }
void 写i16(封包写入类& 写入, std::int32_t 值) { 写入.写短整数(值, true); }

// One skill as the panel and the details card list it: the progress needed for the next
// level is the research cost factor times the level.
void 写技能(封包写入类& 写入, std::string_view 名字, std::int32_t ID, std::int32_t 等级, std::int32_t 研发度,
          std::int32_t 所需) {
  写入.写文本(名字);
  写i16(写入, ID);
  写i16(写入, 等级);
  写i32(写入, 研发度);
  写i32(写入, 所需);
}

// The research progress a level needs, from the stored cost factor, cut toward zero and
// held within 32 bits.
std::int32_t 研发所需(std::int32_t 研发消耗, std::int32_t 等级) {
  // The product is formed in double because an int32 product could overflow. A factor of 50000 at
  // level 50000 gives 2500000000, which comes back as INT32_MAX. The range checks must precede the
  // cast, as converting an out-of-range double is undefined.
  const double 所需 = static_cast<double>(研发消耗) * 等级;
  if (所需 >= 2147483647.0) return INT32_MAX;
  if (所需 <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(所需);
}

// The text is JSON whose member 天技技能 maps each skill id, kept as the key, to that skill's record.
// The count goes out first, then one record per member.
void 写帮派技能(封包写入类& 写入, std::string_view 技能文本) {
  const core::JsonTable 技能 = core::JsonTable::from_text(技能文本).object("天技技能");
  const boost::json::object& 表 = 技能.root().as_object();
  写i16(写入, static_cast<std::int32_t>(表.size()));
  for (const auto& 项 : 表) {
    // A member that is not an object becomes an empty record instead of being skipped, because the
    // count already written includes it.
    const core::JsonTable 一项(项.value().is_object() ? 项.value() : boost::json::object());
    const std::int32_t 等级 = 一项.integer("等级");
    写技能(写入, 一项.text("名字"), core::text_to_int32(项.key()), 等级, 一项.integer("研发度"),
          研发所需(一项.integer("研发消耗"), 等级));
  }
}

// The details card shows these levels, whatever the gang has researched.
struct 固定技能 {
  std::int32_t 等级;
  std::int32_t 所需;
};
固定技能 详情技能(std::int32_t ID) {
  switch (ID) {
    case 263: return {112, 94976};
    case 262: return {123, 109716};
    default: return {206, 570088};
  }
}

void 发送面板(net::ConnectionId 连接, std::int32_t SQLID) {
  读帮派(连接, SQLID, [连接](const 帮派类型& 帮派, std::int32_t 人数) {
    发送缓冲 缓冲;
    组帮派面板消息(缓冲, 帮派, 人数);
    服务_Send_快速(连接, 缓冲);
  });
}

}  // namespace

void 组帮派面板消息(发送缓冲& 缓冲, const 帮派类型& 帮派, std::int32_t 人数) {
  TRACE_ROUTINE("组帮派面板消息");
  封包写入类 写入;
  写入.写十六进制("F0 A1");
  写入.写文本(整数到十六进制文本(帮派.id));
  写入.写文本(帮派.name);
  写入.写十六进制("00 00");
  写入.写文本(帮派.介绍);
  写入.写十六进制("00 01");
  写i32(写入, 帮派.建设度);
  写i32(写入, 帮派.帮派资金);
  写i32(写入, 帮派.创建日期);
  写i32(写入, 帮派.帮派俸禄);
  写入.写十六进制("00 26 2A AB");
  写i32(写入, 0);
  写入.写文本(帮派.帮派创建人);
  写帮派技能(写入, 帮派.帮派技能);
  写i16(写入, 人数);
  写i16(写入, 人数);
  写i16(写入, 帮派.帮派阶数);
  写入.写十六进制("00 01 00");
  写i32(写入, 帮派.创建日期);
  写入.写十六进制("00 00 00 02");
  写入.写文本("副帮主");
  // The name field is filled even when the post is vacant, since the title before it has already
  // been written.
  写入.写文本(帮派.副帮主.empty() ? "暂无" : 帮派.副帮主);
  写入.写文本("帮主");
  写入.写文本(帮派.帮主);
  写入.追加封包到(缓冲);
}

void 读帮派(net::ConnectionId 连接, std::int32_t SQLID, std::function<void(const 帮派类型&, std::int32_t 人数)> 完成) {
  struct 读取结果 {
    帮派类型 帮派;
    std::vector<存档帮派成员> 存档;
  };
  auto 结果 = std::make_shared<读取结果>();
  net::读库后回复(
      连接,
      [结果, SQLID] {
        // The stored members are loaded only when the gang was found; otherwise the count below is
        // 0 without them.
        if (ID取帮派(SQLID, 结果->帮派)) 结果->存档 = 读存档帮派成员();
      },
      [结果, SQLID, 完成 = std::move(完成)] {
        // Counted in the second callback, on the logic executor, because the count also looks at
        // the live documents of members in the game.
        const std::int32_t 人数 = 结果->帮派.存在() ? 取帮派人数(SQLID, 结果->存档) : 0;
        完成(结果->帮派, 人数);
      },
      k帮派读车道);
}

void 打开帮派列表(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("打开帮派列表");
  const std::int32_t 帮派ID = 取角色(客户表().取ID(连接)).integer("帮派ID");
  if (帮派ID == 0) return;
  发送面板(连接, 帮派ID);
}

void 创建时载入帮派信息(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("创建时载入帮派信息");
  // Another question waiting for its answer stays pending.
  const std::int32_t SQLID = 创建帮派确定取SQLID(连接, 客户表().看确定(连接));
  if (SQLID == 0) return;
  // Removed only after the check above has shown that it belongs to a gang creation and its row id
  // has been read out.
  客户表().取确定(连接);
  发送面板(连接, SQLID);
}

void 初始帮派所有信息(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("初始帮派所有信息");
  const std::string 标记 = 读取.读文本();
  读取.读文本();
  if (标记 == k目录标记) 初始化帮派目录(连接);
}

void 初始化帮派目录(net::ConnectionId 连接) {
  TRACE_ROUTINE("初始化帮派目录");
  struct 目录 {
    core::DbResult 帮派们;
    std::vector<存档帮派成员> 存档;
  };
  auto 结果 = std::make_shared<目录>();
  net::读库后回复(
      连接,
      [结果] {
        结果->帮派们 = 游戏库连接池().run(core::GameSql::select_gangs);
        // Read once for the whole directory: the count of every gang below is taken from this same
        // list. Without gangs the query is skipped.
        if (结果->帮派们.has_row()) 结果->存档 = 读存档帮派成员();
      },
      [连接, 结果] {
        const std::size_t 数量 = 结果->帮派们.has_row() ? 结果->帮派们.rows.size() : 0;
        if (数量 == 0) return;
        封包写入类 写入;
        写入.写十六进制("A0 11");
        写入.写文本(k目录标记);
        写i16(写入, static_cast<std::int32_t>(数量));
        for (std::size_t 行 = 0; 行 < 数量; ++行) {
          帮派类型 帮派;
          json映射帮派类型(结果->帮派们, 帮派, 行);
          写入.写文本(整数到十六进制文本(帮派.id));
          写入.写文本(帮派.name);
          写i16(写入, k显示阶数);
          写i16(写入, 取帮派人数(帮派.SQLID(), 结果->存档));
          写i32(写入, 帮派.建设度);
        }
        服务_Send(连接, 写入.取封包());
      },
      k帮派读车道);
}

void 查看帮派详细信息(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("查看帮派详细信息");
  // Read only to move past it to the wire id.
  读取.读文本();
  const std::string 线上ID = 读取.读文本();
  const std::string 标记 = 读取.读文本();
  if (标记 == k详情标记) 查看详细信息(连接, 线上ID);
}

void 查看详细信息(net::ConnectionId 连接, std::string_view 线上ID文本) {
  TRACE_ROUTINE("查看详细信息");
  const std::int32_t SQLID = 帮派线上ID文本取SQLID(线上ID文本);
  if (SQLID == 0) return;
  auto 帮派 = std::make_shared<帮派类型>();
  net::读库后回复(
      连接, [帮派, SQLID] { ID取帮派(SQLID, *帮派); },
      [连接, 帮派, 回显 = std::string(线上ID文本)] {
        封包写入类 写入;
        写入.写十六进制("A0 13");
        写入.写文本(回显);
        写入.写文本(帮派->name);
        写入.写文本(帮派->帮主);
        写i16(写入, k显示阶数);
        写i16(写入, 1);
        写i32(写入, 帮派->建设度);
        写入.写文本(帮派->帮派图标);
        写i32(写入, 帮派->帮派资金);
        写i32(写入, 帮派->创建日期);
        写入.写文本_短长度(帮派->介绍, true, true);
        // The skills come from the general skill table, not from this gang's 帮派技能. Each is written
        // with the level and requirement of 详情技能 and a progress of 0, so skill 263 shows level 112
        // and 94976.
        const auto 技能 = 帮派技能表();
        写i16(写入, static_cast<std::int32_t>(技能.size()));
        for (const 帮派技能项& 项 : 技能) {
          const 固定技能 固定 = 详情技能(项.ID);
          写技能(写入, 项.名字, 项.ID, 固定.等级, 0, 固定.所需);
        }
        // One title and name pair follows; unlike the panel, the card does not list the 副帮主.
        写i16(写入, 1);
        写入.写文本("帮主");
        写入.写文本(帮派->帮主);
        服务_Send(连接, 写入.取封包());
      },
      k帮派读车道);
}

void 帮派活动界面(net::ConnectionId, 封包读取类&) {}
