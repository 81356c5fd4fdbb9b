/*
 * Builds one pet's detail record by running a fixed field table over it, adding the stone groups
 * and the closing groups, and either framing the bytes or leaving them bare. The lookup by
 * character and pet ID goes through the same builder, with a temporary batch whose content it
 * copies out.
 */
#include "pets/panels/detail_record.h"

#include <array>

#include "core/trace.h"
#include "net/packet_writer.h"
#include "pets/panels/pet_fields.h"
#include "pets/panels/pet_rows.h"

namespace {

using pets::值;
using pets::固定;

// A pet whose colour was changed shows the changed look wherever others see it.
std::int64_t 所示头像(const 宠物记录& 宠物) {
  const std::int32_t 变色 = 宠物.integer("变色");
  return 变色 != 0 ? 变色 : 宠物.integer("头像");
}

// Only the 0x0028 row is replaced; the 0x0056 row still carries the stored portrait.
constexpr auto k变色展示组 = [] {
  auto 行们 = pets::k展示组;
  for (pets::宠物字段& 行 : 行们) {
    if (行.码 == 0x0028) 行 = pets::算(0x0028, 0x07, 所示头像);
  }
  return 行们;
}();

constexpr auto k详情组 = pets::拼接(
    std::array{
        值(0x03ED, 0x03, "附灵"),
        固定(0x03EE, 0x03, 50),
    },
    k变色展示组);
static_assert(k详情组.size() == 134);

constexpr auto k介数组 = pets::介数组(值(0x01C0, 0x01, "双飞"));

}  // namespace

void 快速_查看宠物(发送缓冲& 缓冲, const 宠物记录& 宠物, bool 载荷) {
  TRACE_ROUTINE("快速_查看宠物");
  // The stones go to a buffer of their own first, because their number precedes them in the
  // record.
  封包写入类 妖石组;
  const std::int32_t 妖石数 = pets::写妖石组(妖石组, 宠物);

  封包写入类 写入;
  if (!载荷) 写入.写十六进制("9017");
  写入.写短整数(妖石数 + 3, true);
  写入.写十六进制("0001");
  pets::写字段组(写入, 宠物, k详情组);
  写入.写字节集(妖石组.取字节集());
  pets::写介数组与收尾(写入, 宠物, k介数组);
  if (载荷) {
    缓冲.追加(写入.取字节集());
  } else {
    写入.追加封包到(缓冲);
  }
}

std::vector<std::uint8_t> 组合_查看宠物(std::int32_t 角色ID, std::int32_t 宠物ID) {
  TRACE_ROUTINE("组合_查看宠物");
  宠物仓库类 宠物们;
  if (!宠物们.打开宠物(角色ID)) return {};
  const 宠物记录 宠物 = 宠物们.取宠物(宠物ID);
  if (宠物.text("原名").empty()) return {};
  发送缓冲 缓冲;
  快速_查看宠物(缓冲, 宠物, true);
  const auto 字节 = 缓冲.取内容();
  return {字节.begin(), 字节.end()};
}
