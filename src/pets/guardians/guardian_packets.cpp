/*
 * Turns guardian records into the packets a client shows them with. The unframed blocks, one per
 * record, gather in one writer, and a framing function then puts the opcode and, for the list, the
 * count in front. Skill lists are not read from the record: fixed tables picked by 门派 supply them,
 * at a level worked out from the one passed in.
 */
#include "pets/guardians/guardian_packets.h"

#include <array>
#include <string>
#include <vector>

#include "character/formula.h"
#include "character/skill_packets.h"
#include "character/store.h"
#include "core/trace.h"
#include "net/send.h"
#include "pets/panels/pet_fields.h"

namespace {

using namespace pets;

// The block's fields; the fixed ones the client expects as they stand.
constexpr std::array<宠物字段, 28> k守护字段 = {{
    文本(0x0001, "名字"),   值(0x002D, 0x02, "金"),     值(0x002E, 0x02, "木"),     值(0x002F, 0x02, "水"),
    值(0x0030, 0x02, "火"), 值(0x0031, 0x02, "土"),     值(0x001F, 0x02, "等级"),   值(0x0028, 0x07, "头像"),
    值(0x003F, 0x03, "亲密"), 值(0x0118, 0x03, "参战"), 值(0x006D, 0x01, "类型"),   值(0x002C, 0x02, "门派"),
    值(0x00B3, 0x01, "攻辅"), 固定(0x00D0, 0x03, 1),     固定(0x0018, 0x02, 0),     固定(0x00C6, 0x03, 0),
    固定(0x0355, 0x01, 1),   值(0x0009, 0x02, "灵力"),   值(0x000A, 0x03, "法伤"),   值(0x0002, 0x02, "力量"),
    值(0x0003, 0x03, "物伤"), 文本(0x010B, "原名"),      值(0x0005, 0x02, "体质"),   值(0x000E, 0x02, "速度"),
    值(0x0007, 0x03, "最大气血"), 值(0x0008, 0x03, "防御"), 值(0x0006, 0x03, "气血"), 值(0x000D, 0x02, "敏捷"),
}};

// A guardian's skills by school, in the order sent: skill ID and 目标.
struct 守护技能项 {
  std::int32_t ID;
  std::int32_t 目标;
};
constexpr std::array<守护技能项, 10> k金系{{{11, 1}, {12, 2}, {13, 5}, {14, 1}, {15, 5},
                                          {31, 1}, {32, 2}, {33, 5}, {34, 1}, {35, 7}}};
constexpr std::array<守护技能项, 10> k木系{{{61, 1}, {62, 2}, {63, 5}, {64, 1}, {65, 5},
                                          {81, 1}, {82, 2}, {83, 5}, {84, 1}, {85, 7}}};
constexpr std::array<守护技能项, 10> k水系{{{110, 1}, {111, 2}, {112, 5}, {113, 1}, {114, 5},
                                          {131, 1}, {132, 2}, {133, 5}, {134, 1}, {135, 7}}};
constexpr std::array<守护技能项, 6> k火系{{{501, 4}, {181, 1}, {182, 2}, {183, 5}, {184, 1}, {185, 7}}};
constexpr std::array<守护技能项, 6> k土系{{{501, 4}, {231, 1}, {232, 2}, {233, 5}, {234, 1}, {235, 7}}};
constexpr std::int32_t k守护技能类型 = 146;

// The spans point into the constexpr tables above, which live as long as the program, so they stay
// valid after the return. A 门派 outside 1 to 5 gives an empty span.
std::span<const 守护技能项> 技能表(std::int32_t 门派) {
  switch (门派) {
    case 1:
      return k金系;
    case 2:
      return k木系;
    case 3:
      return k水系;
    case 4:
      return k火系;
    case 5:
      return k土系;
    default:
      return {};
  }
}

}  // namespace

void 取守护包(封包写入类& 写入, const 守护记录& 守护, bool 无ID) {
  if (!无ID) 写入.写整数(守护.integer("ID"), true);
  写入.写十六进制("00 01 00 01");
  写字段组(写入, 守护, k守护字段);
}

// 数量 is written as given and not checked against 块, so the caller must pass the number of blocks
// it wrote.
void 组守护包(发送缓冲& 缓冲, std::span<const std::uint8_t> 块, std::int32_t 数量) {
  封包写入类 写入;
  写入.写十六进制("2E F0");
  写入.写整数(数量, true);
  写入.写字节集(块);
  写入.追加封包到(缓冲);
}

void 查守护包(发送缓冲& 缓冲, std::span<const std::uint8_t> 块) {
  封包写入类 写入;
  写入.写十六进制("B0 48");
  写入.写字节集(块);
  写入.追加封包到(缓冲);
}

std::int32_t 守护技能(std::int32_t 门派, std::int32_t 等级, 封包写入类& 写入) {
  const std::span<const 守护技能项> 表 = 技能表(门派);
  // One level serves the whole list: a guardian of level 100 sends its skills at 160.
  const std::int32_t 技能等级 = 截断取值(等级 * 1.6);
  for (const 守护技能项& 项 : 表) {
    技能记录 技能;
    技能.set_int("ID", 项.ID);
    技能.set_int("类型", k守护技能类型);
    技能.set_int("等级", 技能等级);
    技能.set_int("目标", 项.目标);
    写入.写字节集(取技能包(技能, 0, 0));
  }
  return static_cast<std::int32_t>(表.size());
}

void 守护技能包(发送缓冲& 缓冲, const 守护记录& 守护, std::int32_t 等级) {
  封包写入类 写入;
  const std::int32_t 数量 = 守护技能(守护.integer("门派"), 等级, 写入);
  组合技能包1(缓冲, 守护.integer("ID"), 数量, 写入.取字节集());
}

void 取守护列表(发送缓冲& 缓冲, const 守护文档& 文档, std::int32_t 等级) {
  const std::vector<std::string> IDs = 文档.member_names();
  if (IDs.empty()) return;
  封包写入类 块;
  // Skill packets gather apart from the blocks, since the list has to be framed with all its
  // blocks before the first skill packet follows it.
  发送缓冲 技能包;
  for (const std::string& ID : IDs) {
    守护记录 守护 = character::member_of(文档, ID);
    // Set before the block is written, so that its fields and the skill level below both use the
    // level shown.
    if (等级 != 0) 守护.set_int("等级", 等级);
    取守护包(块, 守护);
    守护技能包(技能包, 守护, 守护.integer("等级"));
  }
  // The loop skips no member, so the number of names is also the number of blocks.
  组守护包(缓冲, 块.取字节集(), static_cast<std::int32_t>(IDs.size()));
  缓冲.追加(技能包.取内容());
}

void 刷新守护(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 新等级) {
  TRACE_ROUTINE("刷新守护");
  守护类 守护;
  守护.打开(角色ID);
  发送缓冲 缓冲;
  取守护列表(缓冲, 守护.取所有守护(), 新等级);
  // An empty document leaves the buffer empty, and then nothing is sent.
  if (缓冲.取长度() != 0) 服务_Send_快速(连接, 缓冲);
}
