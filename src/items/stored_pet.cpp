#include "items/stored_pet.h"

#include <array>
#include <string>
#include <string_view>

#include "core/trace.h"
#include "items/store_list.h"
#include "net/packet_writer.h"
#include "pets/panels/pet_fields.h"
#include "pets/panels/pet_rows.h"

namespace {

using pets::和;
using pets::值;
using pets::固定;
using pets::宠物字段;
using pets::积;
using pets::文本;

// Group 0, in the order the client reads it: the pet panel's rows without its first
// two, with fixed values where the panel shows training and symbiosis, and the growths
// without the ghost pets' layers.
constexpr auto k基础组 = pets::拼接(
    pets::k名字到寿命,
    std::array{
        固定(0x0040, 0x03, 1),
        值(0x003E, 0x03, "武学"),
    },
    pets::k忠诚到头像,
    std::array{
        和(0x0068, {"气血成长", "点化气血", "羽化气血", "幻化气血", "飞升气血"}),
        和(0x0069, {"法力成长", "点化法力", "羽化法力", "幻化法力", "飞升法力"}),
        和(0x006A, {"速度成长", "点化速度", "羽化速度", "幻化速度", "飞升速度"}),
        和(0x006B, {"物攻成长", "点化物攻", "羽化物攻", "幻化物攻", "强化物攻", "飞升物攻"}),
        和(0x006C, {"法攻成长", "点化法攻", "羽化法攻", "幻化法攻", "强化法攻", "飞升法攻"}),
    },
    pets::k训练进度,
    std::array{
        固定(0x039B, 0x03, 0),
        固定(0x03B8, 0x03, 0),
        固定(0x03B9, 0x03, 0),
        固定(0x03BA, 0x03, 0),
        固定(0x03C1, 0x01, 1),
        固定(0x03C2, 0x01, 2),
        固定(0x03C4, 0x01, 3),
        固定(0x03C3, 0x01, 4),
        文本(0x03CF),
    },
    pets::k名号);
static_assert(k基础组.size() == 132);

// Group 23: the rank (介数) bonuses.
constexpr 宠物字段 k介数组[] = {
    积(0x000A, 0x03, {"介数", "等级"}, 3),
    积(0x0003, 0x03, {"介数", "等级"}, 4),
    固定(0x039D, 0x03, 0),
    固定(0x039E, 0x03, 0),
    积(0x0008, 0x03, {"介数", "等级"}, 3),
    固定(0x01C0, 0x01, 0),
    积(0x00DC, 0x02, {"介数"}, 2),
};

}  // namespace

void 快速_仓库宠物(发送缓冲& 缓冲, const 宠物记录& 记录) {
  TRACE_ROUTINE("快速_仓库宠物");
  封包写入类 妖石组;
  const std::int32_t 妖石数 = pets::写妖石组(妖石组, 记录);

  封包写入类 写入;
  写仓库列表头(写入, "pet_store", 1);
  写入.写字节(1);
  写入.写短整数(记录.integer("位置"), true);
  写入.写短整数(妖石数 + 3, true);

  写入.写十六进制("0001");
  pets::写字段组(写入, 记录, k基础组);

  写入.写字节集(妖石组.取字节集());

  写入.写十六进制("1702");
  pets::写字段组(写入, 记录, k介数组);

  // A group 26 of kind 02 without fields, then padding the client skips.
  写入.写十六进制("1A02");
  写入.写空白(27);
  写入.追加封包到(缓冲);
}
