/*
 * Turns a pet's kind and intimacy into two bonus rates, applies them to four of its attributes and
 * appends the resulting packet; a second builder sends the effect for a new pet. The bonuses are
 * stored in the record before the stones' sums are added, so the record holds the intimacy part
 * alone while the packet shows both together.
 */
#include "pets/panels/bonus.h"

#include <array>
#include <string>

#include "character/formula.h"
#include "core/trace.h"
#include "net/field_code.h"
#include "net/packet_writer.h"

namespace {

struct 亲密档 {
  std::int64_t 起点;
  pets::亲密加成 加成;
};
// From the highest band down.
constexpr std::array<亲密档, 7> k亲密档 = {{
    {5'000'000, {0.3, 0.35}},
    {2'000'000, {0.25, 0.3}},
    {1'000'000, {0.2, 0.25}},
    {500'000, {0.15, 0.2}},
    {300'000, {0.1, 0.15}},
    {100'000, {0.06, 0.1}},
    {0, {0.03, 0.05}},
}};

constexpr std::int64_t k二类亲密上限 = 1'000'000;
constexpr std::int64_t k三类亲密上限 = 2'000'000;

}  // namespace

namespace pets {

亲密加成 取亲密加成(std::int32_t 类型, std::int64_t 亲密) {
  if (类型 < 2) 亲密 = 0;
  // Kind 2 with 3,000,000 is cut to 1,000,000 and gets 0.2 and 0.25; kind 3 with 6,000,000 is cut
  // to 2,000,000 and gets 0.25 and 0.3. Kinds above 3 are not cut, so they alone reach the top
  // band.
  if (类型 == 2 && 亲密 >= k二类亲密上限) 亲密 = k二类亲密上限;
  if (类型 == 3 && 亲密 >= k三类亲密上限) 亲密 = k三类亲密上限;
  for (const 亲密档& 档 : k亲密档) {
    if (亲密 >= 档.起点) return 档.加成;
  }
  // Below zero: the lowest band, like any intimacy under 100,000.
  return k亲密档.back().加成;
}

}  // namespace pets

void 快速_宠物增益(发送缓冲& 缓冲, 宠物记录& 宠物) {
  TRACE_ROUTINE("快速_宠物增益");
  const pets::亲密加成 加成 = pets::取亲密加成(宠物.integer("类型"), 宠物.integer64("亲密"));
  // Each bonus is worked out from the base attribute, not from the last stored bonus, so repeated
  // calls do not compound.
  const std::int32_t 附加物伤 = 截断取值(宠物.integer("物伤") * 加成.攻速);
  const std::int32_t 附加法伤 = 截断取值(宠物.integer("法伤") * 加成.攻速);
  const std::int32_t 附加防御 = 截断取值(宠物.integer("防御") * 加成.防御);
  const std::int32_t 附加速度 = 截断取值(宠物.integer("速度") * 加成.攻速);
  宠物.set_int("附加物伤", 附加物伤);
  宠物.set_int("附加法伤", 附加法伤);
  宠物.set_int("附加防御", 附加防御);
  宠物.set_int("附加速度", 附加速度);

  // The sums wrap in 32 bits like every panel value.
  auto 加 = [&](std::int32_t 加成值, const char* 妖石键) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(加成值) +
                                     static_cast<std::uint32_t>(宠物.integer(妖石键)));
  };
  封包写入类 写入;
  写入.写十六进制("FF E7");
  写入.写整数(宠物.integer("ID"), true);
  // Must equal the number of fields written below.
  写入.写短整数(6, true);
  写类型字段码(写入, "000A03", 加(附加法伤, "妖石法伤"));
  写类型字段码(写入, "000803", 加(附加防御, "妖石防御"));
  写类型字段码(写入, "000E02", 加(附加速度, "妖石速度"));
  写类型字段码(写入, "000303", 加(附加物伤, "妖石物伤"));
  写类型字段码(写入, "000703", 宠物.integer("妖石气血"));
  写类型字段码(写入, "000C03", 宠物.integer("妖石法力"));
  写入.追加封包到(缓冲);
}

void 快速_宠物特效(发送缓冲& 缓冲, std::string_view 名字, std::int32_t 头像) {
  TRACE_ROUTINE("快速_宠物特效");
  封包写入类 写入;
  写入.写十六进制("A0 04 00 02");
  写入.写文本(名字);
  写入.写文本(std::to_string(头像));
  写入.写十六进制("00 00");
  写入.追加封包到(缓冲);
}
