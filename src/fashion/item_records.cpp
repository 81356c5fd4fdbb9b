/*
 * Builds the byte record that describes one appearance item to the client. The four by-name
 * functions look up icon and sex in "时装配置" and pick the constants of their kind, while a custom
 * piece brings name, icon and sex in its own record. Both ways end in 组记录, which writes the fields
 * in one fixed order.
 */
#include "fashion/item_records.h"

#include <string>

#include "core/config.h"
#include "core/time_helpers.h"
#include "net/packet_writer.h"

namespace fashion {
namespace {

// The fields in which the kinds differ.
struct 记录列 {
  std::int32_t 种类标志;  // 206
  std::int32_t 种类;      // 74
  std::int32_t 装备位置;  // 202
  std::int32_t 字段349;
  std::int32_t 字段41;
  bool 有性别;  // 29: the item's sex, else 0
};
constexpr 记录列 k时装列{2097924, 25, 16, 2, 8, true};
constexpr 记录列 k队标列{0, 29, 20, 0, 0, false};
constexpr 记录列 k特效列{0, 23, 17, 0, 0, false};
constexpr 记录列 k跟宠列{2097924, 25, 0, 2, 8, false};

// "金色" in GBK, the colour every appearance item shows.
constexpr std::string_view k金色 = "04 BD F0 C9 AB";

// Marks the start of a field. The third byte is the type and fixes the width of the value that
// must follow: 01 and 06 one byte, 02 and 07 two, 03 four, 04 a text.
void 写字段(封包写入类& 写入, std::string_view 代码) { 写入.写十六进制(代码); }

字节集 组记录(const 记录列& 列, std::string_view 名字, std::int32_t 图标, std::int32_t 性别, std::int32_t 背包位置) {
  封包写入类 写入;
  if (背包位置 != 0) 写入.写字节(背包位置);
  // The closing 00 18 announces 24 fields, matched by the 24 写字段 calls below; adding or dropping a
  // field means changing it too.
  写入.写十六进制("00 01 00 01 00 18");
  写字段(写入, "00 59 04 00");
  写字段(写入, "00 CD 06 00");
  写字段(写入, "01 05 02 00 00");
  写字段(写入, "00 CE 03");
  写入.写整数(列.种类标志, true);
  写字段(写入, "00 4A 07");
  写入.写短整数(列.种类, true);
  写字段(写入, "00 22 03 00 00 00 00");
  写字段(写入, "00 2C 02 00 00");
  写字段(写入, "00 CA 06");
  写入.写字节(列.装备位置);
  写字段(写入, "00 28 07");
  写入.写短整数(图标, true);
  写字段(写入, "00 D7 06 00");
  写字段(写入, "01 5C 03 00 4F 1A 00");
  写字段(写入, "00 CF 03 00 00 01 F4");
  写字段(写入, "01 08 04 00");
  写字段(写入, "00 01 04");
  写入.写文本(名字);
  写字段(写入, "01 32 04");
  // Taken anew for each record, so a record cannot be built once and reused as the catalogue
  // packets are.
  写入.写文本(std::to_string(取时间戳ID()));
  写字段(写入, "00 26 03 00 00 00 00");
  写字段(写入, "00 D1 04");
  写入.写十六进制(k金色);
  写字段(写入, "00 54 03 00 02 85 D4");
  写字段(写入, "01 5D 01");
  写入.写字节(列.字段349);
  写字段(写入, "01 0E 03 00 00 00 00");
  写字段(写入, "00 CB 02 00 01");
  写字段(写入, "00 29 07");
  写入.写短整数(列.字段41, true);
  写字段(写入, "00 1D 01");
  写入.写字节(列.有性别 ? 性别 : 0);
  写字段(写入, "01 1A 02 00 00");
  return 写入.取字节集();
}

字节集 按名字(const 记录列& 列, std::string_view 名字, std::int32_t 背包位置) {
  return 组记录(列, 名字, 取时装图标(名字), 取时装性别(名字), 背包位置);
}

}  // namespace

std::int32_t 取时装图标(std::string_view 名字) { return core::取数据表("时装配置")->object(名字).integer("图标"); }
std::int32_t 取时装性别(std::string_view 名字) { return core::取数据表("时装配置")->object(名字).integer("性别"); }

字节集 取时装包(std::string_view 名字, std::int32_t 背包位置) { return 按名字(k时装列, 名字, 背包位置); }
字节集 取队标包(std::string_view 名字, std::int32_t 背包位置) { return 按名字(k队标列, 名字, 背包位置); }
字节集 取特效包(std::string_view 名字, std::int32_t 背包位置) { return 按名字(k特效列, 名字, 背包位置); }
字节集 取跟宠包(std::string_view 名字, std::int32_t 背包位置) { return 按名字(k跟宠列, 名字, 背包位置); }

字节集 取时装包2(const core::JsonTable& 部件, bool 带位置, bool 仅位置) {
  const std::int32_t 位置 = 带位置 ? 部件.integer("装备位置") : 0;
  if (仅位置) return 带位置 ? 字节集{static_cast<std::uint8_t>(位置)} : 字节集{};
  // With k时装列, field 202 is 16 for every piece; the piece's own 装备位置 appears only in the leading
  // byte. Passing 0 keeps 组记录 from writing that byte, and the insert below adds it even when it is
  // 0.
  字节集 记录 = 组记录(k时装列, 部件.text("名称"), 部件.integer("图标"), 部件.integer("性别"), 0);
  if (带位置) 记录.insert(记录.begin(), static_cast<std::uint8_t>(位置));
  return 记录;
}

}  // namespace fashion
