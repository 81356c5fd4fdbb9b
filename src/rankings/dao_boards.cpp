/*
 * Splits the sorted 道行 entries by character level, writes a board for each band that has entries,
 * and answers hall-of-fame requests from the snapshot the last rebuild published. An entry travels
 * as JSON text and is parsed again wherever a field is needed. The band index ties the parts
 * together: k道行分段, the split lists and 道行前五 are indexed alike. The lists must arrive sorted,
 * because the front of a band is taken as its first place.
 */
#include "rankings/dao_boards.h"

#include <array>
#include <vector>

#include "core/config.h"
#include "core/json_table.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "rankings/board_file.h"
#include "rankings/first_places.h"
#include "rankings/rebuild.h"

namespace rankings {
namespace {

constexpr std::size_t k名人数 = 5;

using 分段文本 = std::array<std::vector<const std::string*>, std::size(k道行分段)>;

// The band of a level; std::size(k道行分段) for none.
std::size_t 段于(std::int32_t 等级) {
  // Level 84 fails 45-79 and matches 80-89, giving 1. Levels 44 and 140 match no band and give 7,
  // which callers must check against the array size before indexing.
  for (std::size_t i = 0; i < std::size(k道行分段); ++i) {
    if (等级 >= k道行分段[i].低 && 等级 <= k道行分段[i].高) return i;
  }
  return std::size(k道行分段);
}

分段文本 分入各段(const 排行列表& 列表) {
  分段文本 段;
  for (const 希尔排序数据& 项 : 列表) {
    const std::size_t i = 段于(core::JsonTable::from_text(*项.文本).integer("level"));
    // Only raw pointers are kept, so the source list must outlive the split; 组道行排行 meets this by
    // using the split within its own call.
    if (i < 段.size()) 段[i].push_back(项.文本.get());
  }
  return 段;
}

// The entry count goes out ahead of the entries, so the caller must append exactly 数量 of them
// after this header.
void 写名人头(封包写入类& 写入, std::int32_t 类型, std::string_view 标题, std::int32_t 第五项, std::size_t 数量) {
  写入.写十六进制("82 8F");
  写入.写短整数(类型, true);
  写入.写文本(标题);
  写入.写整数(1, true);
  写入.写短整数(第五项, true);
  写入.写短整数(0, true);
  写入.写短整数(static_cast<std::int32_t>(数量), true);
}

void 发送(net::ConnectionId 连接, const 封包写入类& 写入) {
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, std::move(缓冲));
}

// Common body of both hall entry builders, which differ only in 值键, the member sent as the ranked
// value.
字节集 名人条目(const std::string& 文本, std::string_view 值键) {
  const core::JsonTable 条目 = core::JsonTable::from_text(文本);
  const std::int32_t 角色ID = 条目.integer("唯一ID");
  const std::int32_t 外观 = 条目.integer("外观");
  const std::int32_t 套装 = 条目.integer("套装");
  封包写入类 写入;
  写入.写文本(core::主配置()->text("//gs.name"));
  写入.写文本(条目.text("name"));
  // The second argument extends the id's sign: -1 for a negative id, 0 otherwise.
  写入.写文本(长整数到十六进制(角色ID, 角色ID < 0 ? -1 : 0, false));
  写入.写整数(条目.integer(值键), true);
  写入.写整数(外观, true);
  // A 套装 of 0 means there is none to show, so 外观 takes its place in this field.
  写入.写整数(套装 != 0 ? 套装 : 外观, true);
  写入.写整数(外观, true);
  写入.写整数(条目.integer("武器"), true);
  写入.写整数(条目.integer("底座"), true);
  写入.写字节(0);
  return 写入.取字节集();
}

void 名人堂道榜(net::ConnectionId 连接, const std::vector<std::shared_ptr<const std::string>>& 前五, const 道行分段& 分段) {
  if (前五.empty()) return;
  封包写入类 写入;
  写名人头(写入, 1, 分段.标签, 分段.显示低, 前五.size());
  for (const auto& 文本 : 前五) 写入.写字节集(名人子道排行(*文本));
  发送(连接, 写入);
}

void 名人堂4维榜(net::ConnectionId 连接, const 排行列表& 列表, std::int32_t 类型, std::string_view 属性) {
  const std::size_t 数量 = std::min(列表.size(), k名人数);
  if (数量 == 0) return;
  封包写入类 写入;
  写名人头(写入, 类型, std::string(属性) + "王者", 1, 数量);
  for (std::size_t i = 0; i < 数量; ++i) 写入.写字节集(名人子4维排行(*列表[i].文本, 属性));
  发送(连接, 写入);
}

}  // namespace

字节集 子道行排行(const std::string& 文本) {
  const core::JsonTable 条目 = core::JsonTable::from_text(文本);
  封包写入类 写入;
  写入.写十六进制("00 07");
  写入.写十六进制("00 01 04");
  写入.写文本(条目.text("name"));
  写入.写十六进制("00 14 03");
  写入.写整数(条目.integer("道行"), true);
  写入.写十六进制("00 AF 03 00 00 00 00");
  写入.写十六进制("01 31 04");
  写入.写文本(整数到十六进制文本(条目.integer("唯一ID")));
  写入.写十六进制("00 1F 02");
  写入.写短整数(条目.integer("level"), true);
  写入.写十六进制("00 2C 02");
  写入.写短整数(条目.integer("门派"), true);
  写入.写十六进制("00 28 07");
  写入.写短整数(条目.integer("外观"), true);
  return 写入.取字节集();
}

void 组合道行排行(std::span<const std::string* const> 文本们, std::int32_t 低, std::int32_t 高) {
  if (文本们.empty()) return;
  // The texts are in rank order, so the front one holds first place. For band 80-89 this sets slot
  // "89", and the file below is "道行80-89.ph".
  记录排行第一("102", std::to_string(高), core::JsonTable::from_text(*文本们.front()).integer("唯一ID"));
  写排行榜("F0 D5 00 66 3A 57 5A 9B", 文本们, 分段{低, 高}, 子道行排行,
           "道行" + std::to_string(低) + "-" + std::to_string(高) + ".ph");
}

道行名人 道行各段前五(const 排行列表& 列表) {
  道行名人 段;
  for (const 希尔排序数据& 项 : 列表) {
    const std::size_t i = 段于(core::JsonTable::from_text(*项.文本).integer("level"));
    // A full band does not end the walk, since entries of other bands may still follow. The shared
    // pointer keeps each text alive after the sorted list is gone.
    if (i < 段.size() && 段[i].size() < k名人数) 段[i].push_back(项.文本);
  }
  return 段;
}

void 组道行排行(const 排行列表& 列表) {
  const 分段文本 段 = 分入各段(列表);
  for (std::size_t i = 0; i < 段.size(); ++i) 组合道行排行(段[i], k道行分段[i].低, k道行分段[i].高);
}

字节集 名人子道排行(const std::string& 文本) { return 名人条目(文本, "道行"); }
字节集 名人子4维排行(const std::string& 文本, std::string_view 属性) { return 名人条目(文本, 属性); }

void 名人堂(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("名人堂");
  const std::int32_t 类型 = 读取.读短整数();
  // Read for every type, though only type 1 uses it.
  const std::string 标签 = 读取.读文本();
  // One snapshot for the whole reply: a rebuild swapping the lists meanwhile changes
  // nothing in it.
  const std::shared_ptr<const 名人堂榜单类> 榜单 = 名人堂榜单();
  switch (类型) {
    case 1:
      for (std::size_t i = 0; i < std::size(k道行分段); ++i) {
        // The label must match exactly: "60-79" selects band 0, while "45-79" matches nothing and
        // gets no reply.
        if (k道行分段[i].标签 == 标签) {
          名人堂道榜(连接, 榜单->道行前五[i], k道行分段[i]);
          return;
        }
      }
      return;
    case 3:
      名人堂4维榜(连接, 榜单->物伤, 类型, "物伤");
      return;
    case 4:
      名人堂4维榜(连接, 榜单->法伤, 类型, "法伤");
      return;
    case 5:
      名人堂4维榜(连接, 榜单->防御, 类型, "防御");
      return;
    case 6:
      名人堂4维榜(连接, 榜单->速度, 类型, "速度");
      return;
    default:
      return;
  }
}

}  // namespace rankings
