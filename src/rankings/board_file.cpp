/*
 * Renders ranking boards into finished packets and hands them out from memory. The 写排行榜 for sorted
 * lists gathers the entry texts and passes them to the one for spans, which builds the packet,
 * replaces the file and then swaps the copy in memory. 取排行榜 reads that memory under its lock, and
 * 载入排行榜文件 fills it at start-up from the files named by 排行榜文件名表. A board whose name is not in that
 * table is therefore not picked up after a restart.
 */
#include "rankings/board_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "core/config.h"
#include "core/file_replace.h"
#include "core/json_table.h"
#include "core/text_helpers.h"
#include "net/packet_writer.h"

namespace rankings {
namespace {

constexpr std::string_view k排行目录 = "/排行";
// A file in 排行 larger than any board could be is not one.
constexpr std::uintmax_t k最大文件字节 = 1 << 20;

std::string 文件路径(std::string_view 文件名) {
  std::string 相对(k排行目录);
  相对 += '/';
  相对.append(文件名);
  return core::run_path(相对);
}

// The boards in memory, by file name. Each value is immutable; a write swaps it.
struct 榜单表 {
  // Guards the map, not the strings: a reader copies the pointer under the lock and reads the
  // bytes after letting it go.
  std::mutex 锁;
  std::map<std::string, std::shared_ptr<const std::string>, std::less<>> 榜;
};
榜单表& 内存榜单() {
  static 榜单表 表;
  return 表;
}

void 存入内存(std::string_view 文件名, std::string 字节) {
  // The string is built before the lock is taken, which keeps the locked part short. Readers that
  // hold the old pointer keep the old bytes alive.
  auto 值 = std::make_shared<const std::string>(std::move(字节));
  榜单表& 表 = 内存榜单();
  std::lock_guard lock(表.锁);
  表.榜.insert_or_assign(std::string(文件名), std::move(值));
}

std::vector<std::string> 建文件名表() {
  std::vector<std::string> 名;
  for (std::string_view 板 : {"等级", "物伤", "法伤", "速度", "防御", "元婴", "宠物武学", "宠物物伤", "宠物法伤",
                              "宠物速度", "宠物防御"}) {
    名.push_back(std::string(板) + ".ph");
  }
  // The first band runs from 首低 to 79, so 45 gives "45-79" and 70 gives "70-79". Six bands of ten
  // levels follow, from "80-89" to "130-139".
  const auto 带段 = [&](std::string_view 板, std::int32_t 首低) {
    名.push_back(std::string(板) + std::to_string(首低) + "-79.ph");
    for (std::int32_t 低 = 80; 低 <= 130; 低 += 10) {
      名.push_back(std::string(板) + std::to_string(低) + "-" + std::to_string(低 + 9) + ".ph");
    }
  };
  带段("道行", 45);
  for (std::string_view 板 : {"武器", "帽子", "衣服", "鞋子"}) 带段(板, 70);
  return 名;
}

void 写字段码(封包写入类& 写入, std::string_view 码) { 写入.写十六进制(码); }

}  // namespace

const std::vector<std::string>& 排行榜文件名表() {
  static const std::vector<std::string> 表 = 建文件名表();
  return 表;
}

std::shared_ptr<const std::string> 取排行榜(std::string_view 文件名) {
  榜单表& 表 = 内存榜单();
  std::lock_guard lock(表.锁);
  const auto 找 = 表.榜.find(文件名);
  return 找 == 表.榜.end() ? nullptr : 找->second;
}

void 载入排行榜文件() {
  std::error_code 错;
  std::filesystem::create_directories(std::filesystem::path(core::run_path(std::string(k排行目录))), 错);
  for (const std::string& 名 : 排行榜文件名表()) {
    const std::filesystem::path 路径(文件路径(名));
    // On an error file_size returns the largest value of its type, which is over the limit, so a
    // file whose size cannot be read is skipped too.
    if (!std::filesystem::is_regular_file(路径, 错) || std::filesystem::file_size(路径, 错) > k最大文件字节) continue;
    std::ifstream 文件(路径, std::ios::binary);
    std::string 字节((std::istreambuf_iterator<char>(文件)), std::istreambuf_iterator<char>());
    // A file that failed while being read is not stored, so half a packet is not served.
    if (文件.bad()) continue;
    存入内存(名, std::move(字节));
  }
}

bool 写排行榜(std::string_view 头, std::span<const std::string* const> 文本们, std::optional<分段> 段, 子项函数 子项,
             std::string_view 文件名) {
  const std::size_t 数量 = std::min(文本们.size(), k榜单条数);
  if (数量 == 0) return false;
  封包写入类 写入;
  写入.写十六进制(头);
  写入.写短整数(static_cast<std::int32_t>(数量), true);
  if (段) {
    写入.写字节(2);
    写入.写短整数(段->低, true);
    写入.写短整数(段->高, true);
  } else {
    写入.写字节(1);
  }
  for (std::size_t i = 0; i < 数量; ++i) 写入.写字节集(子项(*文本们[i]));
  const 字节集 封包 = 写入.取封包();
  std::string 字节(封包.begin(), 封包.end());
  if (!core::replace_file(文件路径(文件名), 字节)) return false;
  存入内存(文件名, std::move(字节));
  return true;
}

bool 写排行榜(std::string_view 头, const 排行列表& 列表, std::optional<分段> 段, 子项函数 子项, std::string_view 文件名) {
  // The pointers are borrowed from 列表, which outlives the call below. A list of 250 entries gives
  // 100 of them.
  std::vector<const std::string*> 文本们;
  文本们.reserve(std::min(列表.size(), k榜单条数));
  for (std::size_t i = 0; i < 列表.size() && i < k榜单条数; ++i) 文本们.push_back(列表[i].文本.get());
  return 写排行榜(头, 文本们, 段, 子项, 文件名);
}

字节集 子等级排行(const std::string& 文本) {
  const core::JsonTable 条目 = core::JsonTable::from_text(文本);
  封包写入类 写入;
  // The entry opens with its field count; it must stay equal to the number of code and value pairs
  // written below.
  写入.写十六进制("00 06");
  写字段码(写入, "01 31 04");
  写入.写文本(整数到十六进制文本(条目.integer("唯一ID")));
  写字段码(写入, "03 57 04");
  写入.写文本(条目.text("帮派名称"));
  写字段码(写入, "00 01 04");
  写入.写文本(条目.text("name"));
  写字段码(写入, "00 1F 02");
  写入.写短整数(条目.integer("level"), true);
  写字段码(写入, "00 2C 02");
  写入.写短整数(条目.integer("门派"), true);
  写字段码(写入, "00 28 07");
  写入.写短整数(条目.integer("外观"), true);
  return 写入.取字节集();
}

void 组等级排行(const 排行列表& 列表) { 写排行榜("F0 D5 00 65 3A 57 5A 9B", 列表, std::nullopt, 子等级排行, "等级.ph"); }

}  // namespace rankings
