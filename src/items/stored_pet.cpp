/*
 * Frames one stored pet as a single-entry store list: head, position, counted groups and closing
 * bytes gather in one writer, then join the batch.
 */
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

using pets::固定;

// Group 23 shows no double flight in the store window.
constexpr auto k介数组 = pets::介数组(固定(0x01C0, 0x01, 0));

}  // namespace

void 快速_仓库宠物(发送缓冲& 缓冲, const 宠物记录& 记录) {
  TRACE_ROUTINE("快速_仓库宠物");
  // The stones are written apart first because their number goes out ahead of them: two stones
  // give a group count of 5.
  封包写入类 妖石组;
  const std::int32_t 妖石数 = pets::写妖石组(妖石组, 记录);

  封包写入类 写入;
  写仓库列表头(写入, "pet_store", 1);
  写入.写字节(1);
  写入.写短整数(记录.integer("位置"), true);
  写入.写短整数(妖石数 + 3, true);

  写入.写十六进制("0001");
  pets::写字段组(写入, 记录, pets::k展示组);

  写入.写字节集(妖石组.取字节集());

  pets::写介数组与收尾(写入, 记录, k介数组);
  写入.追加封包到(缓冲);
}
