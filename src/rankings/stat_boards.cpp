/*
 * Turns the rebuild's sorted lists into board files and into one notice held in memory. A board
 * passes its header, list, entry writer and file name to 写排行榜; the entry writers parse an entry's
 * JSON text and return its packet bytes. Lists must arrive sorted, since the front entry is taken
 * as first place and the notice ranks by position. The notice is shared between threads as a
 * pointer to an immutable string, guarded by a mutex.
 */
#include "rankings/stat_boards.h"

#include <mutex>
#include <string_view>

#include "core/json_table.h"
#include "core/text_helpers.h"
#include "net/packet_writer.h"
#include "rankings/board_file.h"
#include "rankings/first_places.h"

namespace rankings {
namespace {

// Guards the pointer alone; the string behind it never changes once published.
std::mutex 累充锁;
// Starts as an empty string, not null, so a reader may dereference it before the first rebuild.
std::shared_ptr<const std::string>& 累充文本() {
  static std::shared_ptr<const std::string> 文本 = std::make_shared<const std::string>();
  return 文本;
}

// The four stat boards share this layout; 字段码 and 键 must name the same stat, as one tags the value
// the other looks up.
字节集 子四项排行(const std::string& 文本, std::string_view 字段码, std::string_view 键) {
  const core::JsonTable 条目 = core::JsonTable::from_text(文本);
  封包写入类 写入;
  写入.写十六进制("00 06");
  写入.写十六进制("01 31 04");
  写入.写文本(整数到十六进制文本(条目.integer("唯一ID")));
  写入.写十六进制("00 01 04");
  写入.写文本(条目.text("name"));
  写入.写十六进制("00 1F 02");
  写入.写短整数(条目.integer("level"), true);
  写入.写十六进制("00 2C 02");
  写入.写短整数(条目.integer("门派"), true);
  写入.写十六进制(字段码);
  写入.写整数(条目.integer(键), true);
  写入.写十六进制("00 28 07");
  写入.写短整数(条目.integer("外观"), true);
  return 写入.取字节集();
}

// A stat board: its first place goes to "排行第一.json" before the board is written; an
// empty list changes neither.
void 组四项排行(const 排行列表& 列表, std::string_view 头, std::string_view 榜码, 子项函数 子项,
              std::string_view 文件名) {
  // Must precede front(), which is undefined on an empty list.
  if (列表.empty()) return;
  记录排行第一(榜码, "1", core::JsonTable::from_text(*列表.front().文本).integer("唯一ID"));
  写排行榜(头, 列表, std::nullopt, 子项, 文件名);
}

}  // namespace

字节集 子物伤排行榜(const std::string& 文本) { return 子四项排行(文本, "00 03 03", "物伤"); }
字节集 子法伤排行榜(const std::string& 文本) { return 子四项排行(文本, "00 0A 03", "法伤"); }
字节集 子速度排行榜(const std::string& 文本) { return 子四项排行(文本, "00 0E 03", "速度"); }
字节集 子防御排行榜(const std::string& 文本) { return 子四项排行(文本, "00 08 03", "防御"); }

字节集 子元婴排行榜(const std::string& 文本) {
  const core::JsonTable 条目 = core::JsonTable::from_text(文本);
  封包写入类 写入;
  写入.写十六进制("00 06");
  写入.写十六进制("01 31 04");
  写入.写文本(整数到十六进制文本(条目.integer("唯一ID")));
  写入.写十六进制("03 57 04");
  写入.写文本(条目.text("帮派名称"));
  写入.写十六进制("00 01 04");
  写入.写文本(条目.text("name"));
  写入.写十六进制("01 56 02");
  写入.写短整数(条目.integer("元婴等级"), true);
  写入.写十六进制("00 2C 02");
  写入.写短整数(条目.integer("门派"), true);
  写入.写十六进制("00 28 07");
  写入.写短整数(条目.integer("外观"), true);
  return 写入.取字节集();
}

// The two bytes after F0 D5 are the board code in hex: 00 67 is 103, so header and code must
// change together.
void 组物伤排行(const 排行列表& 列表) { 组四项排行(列表, "F0 D5 00 67 3A 57 5A 9E", "103", 子物伤排行榜, "物伤.ph"); }
void 组法伤排行(const 排行列表& 列表) { 组四项排行(列表, "F0 D5 00 68 3A 57 5A 9E", "104", 子法伤排行榜, "法伤.ph"); }
void 组速度排行(const 排行列表& 列表) { 组四项排行(列表, "F0 D5 00 69 3A 57 5A 9E", "105", 子速度排行榜, "速度.ph"); }
void 组防御排行(const 排行列表& 列表) { 组四项排行(列表, "F0 D5 00 6A 3A 57 5A 9E", "106", 子防御排行榜, "防御.ph"); }
void 组元婴排行(const 排行列表& 列表) { 写排行榜("F0 D5 00 6B 3A 57 5A 9F", 列表, std::nullopt, 子元婴排行榜, "元婴.ph"); }

void 组累充排行(const 排行列表& 列表) {
  static constexpr std::string_view k名次[] = {"【第一名：[#Y", "【第二名：[#Y", "【第三名：[#Y"};
  std::string 文本;
  for (std::size_t i = 0; i < 列表.size() && i < 3; ++i) {
    const core::JsonTable 条目 = core::JsonTable::from_text(*列表[i].文本);
    if (i == 0) {
      文本 = "庆祝新区，特开放全区充值排行奖励！【第一名奖励：#R随机24级法宝#n】【第二名奖励：#R随机18级法宝#n】"
             "【第三名奖励：#R随机神兽#n】#B当前排名：#n";
    }
    文本 += k名次[i];
    文本 += 条目.text("name");
    文本 += i == 0 ? "#n]#n 充值金额：[#R" : "#n] 充值金额：[#R";
    文本 += std::to_string(条目.integer("累计"));
    文本 += "#n]】";
  }
  // The text is finished before the lock is taken, so readers wait only for a pointer assignment.
  auto 新 = std::make_shared<const std::string>(std::move(文本));
  std::lock_guard lock(累充锁);
  累充文本() = std::move(新);
}

// Returns a copy of the pointer, so the caller's text outlives a later rebuild.
std::shared_ptr<const std::string> 累充排行文本() {
  std::lock_guard lock(累充锁);
  return 累充文本();
}

}  // namespace rankings
