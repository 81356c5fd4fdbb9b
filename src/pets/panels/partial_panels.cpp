/*
 * Builds four one-group packets from a pet record: mount, symbiosis, concentration and
 * cultivation. Each starts with the shared head, given a group count of 1, then adds its group
 * number, kind and body. The mount block is returned as bytes, so the caller decides where it
 * goes; the other three are appended to the batch.
 */
#include "pets/panels/partial_panels.h"

#include <array>
#include <string>
#include <string_view>

#include "core/trace.h"
#include "pets/panels/pet_fields.h"

namespace {

using pets::值;
using pets::固定;
using pets::积;

constexpr std::uint8_t k坐骑组 = 0x17;
constexpr std::uint8_t k共生组 = 0x1A;
constexpr std::uint8_t k凝神组 = 0x19;
constexpr std::uint8_t k培元组 = 0x18;
constexpr std::uint8_t k组类 = 0x02;

// The rank's bonuses, under the panel's field ids of 法伤, 物伤 and 防御.
constexpr pets::宠物字段 k坐骑字段[] = {
    积(0x000A, 0x03, {"介数", "等级"}, 3),
    积(0x0003, 0x03, {"介数", "等级"}, 4),
    固定(0x039D, 0x03, 0),
    固定(0x039E, 0x03, 0),
    积(0x0008, 0x03, {"介数", "等级"}, 3),
    值(0x01C0, 0x01, "双飞"),
    积(0x00DC, 0x02, {"介数"}, 2),
};

constexpr std::int32_t k凝神层数 = 5;
constexpr std::int32_t k凝神等级上限 = 5;
constexpr std::int32_t k培元满值 = 1000;

// The maximum is only sent along; a stored value above it goes out unchanged.
struct 培元项 {
  std::string_view 名;
  std::int32_t 上限;
};
// In the order the client lists them.
constexpr std::array<培元项, 5> k培元项 = {{
    {"max_life", 500},
    {"speed", 10},
    {"mag_power", 50},
    {"phy_power", 80},
    {"def", 200},
}};

void 写组头(封包写入类& 写入, const 宠物记录& 宠物, std::uint8_t 组号) {
  pets::写面板头(写入, 宠物, 1);
  写入.写字节(组号);
  写入.写字节(k组类);
}

}  // namespace

namespace pets {

void 写面板头(封包写入类& 写入, const 宠物记录& 宠物, std::int32_t 组数) {
  写入.写十六进制("FF E3 00 01");
  写入.写字节(宠物.integer("位置"));
  写入.写整数(宠物.integer("ID"), true);
  写入.写短整数(组数, true);
}

}  // namespace pets

字节集 快速坐骑界面(const 宠物记录& 宠物) {
  TRACE_ROUTINE("快速坐骑界面");
  封包写入类 写入;
  写组头(写入, 宠物, k坐骑组);
  // A pet of 介数 3 and 等级 50 sends 450, 600, 0, 0, 450, its 双飞 and 6.
  pets::写字段组(写入, 宠物, k坐骑字段);
  return 写入.取封包();
}

void 快速共生界面(发送缓冲& 缓冲, const 宠物记录& 宠物) {
  TRACE_ROUTINE("快速共生界面");
  封包写入类 写入;
  写组头(写入, 宠物, k共生组);
  写入.写文本(宠物.text("共生名"));
  写入.写空白(22);
  写入.追加封包到(缓冲);
}

void 快速凝神界面(发送缓冲& 缓冲, const 宠物记录& 宠物) {
  TRACE_ROUTINE("快速凝神界面");
  封包写入类 写入;
  写组头(写入, 宠物, k凝神组);
  写入.写字节(k凝神层数);
  for (std::int32_t 层 = 1; 层 <= k凝神层数; ++层) {
    const 配置表 层表 = 宠物.object("//凝神." + std::to_string(层));
    const auto& 成员 = 层表.root().get_object();
    写入.写字节(层);
    写入.写字节(static_cast<std::int32_t>(成员.size()));
    for (const auto& 项 : 成员) {
      写入.写文本(项.key());
      // These three zeros and the level byte after them read as one big-endian int32, so level 3
      // goes out as 00 00 00 03.
      写入.写十六进制("00 00 00");
      写入.写字节(配置表::value_integer(项.value()));
      写入.写整数(k凝神等级上限, true);
    }
  }
  写入.追加封包到(缓冲);
}

void 快速培元界面(发送缓冲& 缓冲, const 宠物记录& 宠物) {
  TRACE_ROUTINE("快速培元界面");
  const 配置表 培元 = 宠物.object("培元");
  封包写入类 写入;
  写组头(写入, 宠物, k培元组);
  写入.写字节(static_cast<std::int32_t>(k培元项.size()));
  // The names, the values and the maximums are all listed from one table, so their order and
  // counts agree.
  for (const 培元项& 项 : k培元项) 写入.写文本(项.名);
  写入.写字节(static_cast<std::int32_t>(k培元项.size()));
  for (const 培元项& 项 : k培元项) {
    写入.写文本(项.名);
    写入.写整数(培元.integer(项.名), true);
  }
  写入.写字节(static_cast<std::int32_t>(k培元项.size()));
  for (const 培元项& 项 : k培元项) {
    写入.写文本(项.名);
    写入.写整数(项.上限, true);
  }
  写入.写整数(k培元满值, true);
  写入.追加封包到(缓冲);
}
