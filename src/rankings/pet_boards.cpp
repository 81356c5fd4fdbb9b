/*
 * Collects pets into five stat lists and writes each list as one board without level bands. The
 * table k宠物榜 drives both halves: 收入宠物 uses it to pick the value and decide who enters, and 宠物排行
 * uses it to find the header, file and entry builder. All pets must be collected before 宠物排行 runs,
 * since it sorts and writes in one go.
 */
#include "rankings/pet_boards.h"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <memory>

#include "core/json_table.h"
#include "core/text_helpers.h"
#include "net/packet_writer.h"
#include "rankings/board_file.h"

namespace rankings {
namespace {

constexpr std::int32_t k宠物最低等级 = 60;

// A missing member reads as 0, so a pet without "等级" falls below the level limit.
std::int32_t 整数(const boost::json::object& 宠物, std::string_view 键) {
  const auto 找 = 宠物.find(键);
  return 找 == 宠物.end() ? 0 : core::JsonTable::value_integer(找->value());
}

// Common layout of the five entry builders; they differ only in the stat's field code and in the
// member it is read from.
字节集 子宠物排行(const std::string& 文本, std::string_view 字段码, std::string_view 键) {
  const core::JsonTable 条目 = core::JsonTable::from_text(文本);
  const std::string 主人ID = 整数到十六进制文本(条目.integer("所属ID"));
  封包写入类 写入;
  写入.写十六进制("00 06");
  写入.写十六进制("01 31 04");
  写入.写文本(主人ID);
  写入.写十六进制("01 32 04");
  写入.写文本(整数到十六进制文本(条目.integer("宠物ID")) + ":" + 主人ID);
  写入.写十六进制("00 01 04");
  写入.写文本(条目.text("name"));
  写入.写十六进制("00 1F 02");
  写入.写短整数(条目.integer("等级"), true);
  写入.写十六进制(字段码);
  写入.写整数(条目.integer(键), true);
  写入.写十六进制("00 B0 04");
  写入.写文本(条目.text("主人"));
  return 写入.取字节集();
}

struct 宠物榜 {
  std::string_view 属性;
  std::string_view 头;
  std::string_view 文件;
  子项函数 子项;
  // Whether a pet whose value is 0 still enters this board.
  bool 零也入榜;
};
// Row i belongs to list i of 宠物排行列表 in both collecting and writing, so the number of rows must
// match the number of lists.
const std::array<宠物榜, 5> k宠物榜{{
    {"武学", "F0 D5 01 2D 03 FE 40 D8", "宠物武学.ph", 子宠物武学排行, false},
    {"物伤", "F0 D5 01 2E 03 FE 40 D8", "宠物物伤.ph", 子宠物物伤排行, false},
    {"法伤", "F0 D5 01 2F 03 FE 40 D8", "宠物法伤.ph", 子宠物法伤排行, false},
    {"防御", "F0 D5 01 31 03 FE 40 D8", "宠物防御.ph", 子宠物防御排行, true},
    {"速度", "F0 D5 01 30 03 FE 40 D8", "宠物速度.ph", 子宠物速度排行, true},
}};

}  // namespace

字节集 子宠物武学排行(const std::string& 文本) { return 子宠物排行(文本, "00 3E 03", "武学"); }
字节集 子宠物物伤排行(const std::string& 文本) { return 子宠物排行(文本, "00 03 03", "物伤"); }
字节集 子宠物法伤排行(const std::string& 文本) { return 子宠物排行(文本, "00 0A 03", "法伤"); }
字节集 子宠物防御排行(const std::string& 文本) { return 子宠物排行(文本, "00 08 03", "防御"); }
字节集 子宠物速度排行(const std::string& 文本) { return 子宠物排行(文本, "00 0E 03", "速度"); }

void 收入宠物(宠物排行列表& 列表, const boost::json::value& 宠物们, std::string_view 主人) {
  const boost::json::object* 全部 = 宠物们.if_object();
  if (全部 == nullptr) return;
  for (const auto& 成员 : *全部) {
    const boost::json::object* 宠物 = 成员.value().if_object();
    if (宠物 == nullptr || 整数(*宠物, "等级") < k宠物最低等级) continue;
    boost::json::object o;
    const auto 原名 = 宠物->find("原名");
    o["name"] = 原名 == 宠物->end() ? std::string() : core::JsonTable::value_text(原名->value());
    o["主人"] = 主人;
    o["宠物ID"] = 整数(*宠物, "ID");
    o["所属ID"] = 整数(*宠物, "主人ID");
    o["武学"] = 整数(*宠物, "武学");
    o["等级"] = 整数(*宠物, "等级");
    for (std::string_view 键 : {"物伤", "法伤", "防御", "速度"}) o[键] = 整数(*宠物, 键);
    // The text is built once and shared by every list the pet enters; it carries all five stats,
    // so each board's builder finds its own.
    const auto 文本 = std::make_shared<const std::string>(boost::json::serialize(o));
    for (std::size_t i = 0; i < k宠物榜.size(); ++i) {
      const std::int32_t 值 = 整数(*宠物, k宠物榜[i].属性);
      // A pet with 法伤 0 and 速度 0 stays off the 法伤 board but enters the 速度 board with key 0.
      if (值 != 0 || k宠物榜[i].零也入榜) 列表[i].emplace_back(值, 文本);
    }
  }
}

void 宠物排行(宠物排行列表& 列表) {
  for (std::size_t i = 0; i < k宠物榜.size(); ++i) {
    希尔排序_希尔排序数据(列表[i]);
    // The empty range stands where the 道行 and equipment boards pass their level band.
    写排行榜(k宠物榜[i].头, 列表[i], std::nullopt, k宠物榜[i].子项, k宠物榜[i].文件);
  }
}

}  // namespace rankings
