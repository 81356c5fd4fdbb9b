#include "pets/panels/panel.h"

#include <array>
#include <cstdint>

#include "core/text_helpers.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "pets/panels/partial_panels.h"
#include "pets/panels/pet_fields.h"
#include "pets/panels/pet_rows.h"

namespace {

using pets::值;
using pets::和;
using pets::固定;
using pets::文本;
using pets::积;

// The values of group 0 that the record alone does not hold, by number.
enum 外值序号 : std::int32_t {
  k所示武学,  // the 武学 shown: the symbiosis partner's for a linked ghost pet
};

// Group 0, in the order the client reads it.
constexpr auto k面板组 = pets::拼接(
    std::array{
        值(0x03ED, 0x01, "附灵"),
        固定(0x03EE, 0x03, 10),
    },
    pets::k名字到寿命,
    std::array{
        固定(0x0040, 0x03, 0),
        pets::外值(0x003E, 0x03, k所示武学),
    },
    pets::k忠诚到头像,
    std::array{
        // Each growth shown is the sum of all its layers.
        和(0x0068, pets::k气血成长键),
        和(0x0069, pets::k法力成长键),
        和(0x006A, pets::k速度成长键),
        和(0x006B, pets::k物攻成长键),
        和(0x006C, pets::k法攻成长键),
    },
    pets::k训练进度,
    std::array{
        值(0x039B, 0x03, "亲密"),
        值(0x03B8, 0x03, "变色"),
        固定(0x03B9, 0x03, 0),
        固定(0x03BA, 0x03, 0),
        值(0x03C1, 0x01, "培元级"),
        值(0x03C2, 0x01, "培元介"),
        固定(0x03C4, 0x01, 1),
        固定(0x03C3, 0x01, 1),
        // The partner's ID as it is stored: a text, or the number 0 after a cancelled
        // symbiosis.
        文本(0x03CF, "共生ID"),
    },
    pets::k名号);
static_assert(k面板组.size() == 134);

// A ghost pet in a symbiosis: its panel shows its partner's 武学.
bool 是共生鬼宠(const 宠物记录& 宠物) {
  return pets::是鬼宠(宠物.integer("类型")) && core::text_to_int32(宠物.text("共生ID")) != 0;
}

}  // namespace

void 快速_宠物面板(发送缓冲& 缓冲, const 宠物记录& 宠物) {
  宠物仓库类 主人宠物;
  if (是共生鬼宠(宠物)) 主人宠物.打开宠物(宠物.integer("主人ID"));
  快速_宠物面板(缓冲, 宠物, 主人宠物);
}

void 快速_宠物面板(发送缓冲& 缓冲, const 宠物记录& 宠物, const 宠物仓库类& 主人宠物) {
  TRACE_ROUTINE("快速_宠物面板");
  const std::int64_t 武学 = 是共生鬼宠(宠物) ? 主人宠物.取宠物(core::text_to_int32(宠物.text("共生ID"))).integer("武学")
                                             : 宠物.integer("武学");
  const std::array<std::int64_t, 1> 外值{武学};

  封包写入类 妖石组;
  const std::int32_t 妖石数 = pets::写妖石组(妖石组, 宠物);

  封包写入类 写入;
  pets::写面板头(写入, 宠物, 妖石数 + 3);
  写入.写十六进制("00 01");
  pets::写字段组(写入, 宠物, k面板组, 外值);
  写入.写字节集(妖石组.取字节集());

  缓冲.追加(快速坐骑界面(宠物));
  写入.追加封包到(缓冲);
}
