#include "character/bonus_packet.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "core/trace.h"
#include "net/field_code.h"
#include "net/packet_writer.h"
#include "session/client_table.h"
#include "net/send.h"

namespace {

struct 增益项 {
  std::string_view 代码;
  std::array<std::string_view, 5> 键;
  // Spirit attachment raises the four battle values only while 附灵 is on.
  std::array<std::string_view, 2> 附灵键 = {};
};

// Each entry adds exactly its own sources: 气血 takes 悟道 and 神体术 but no spirit keys,
// 法力 takes 修道术 but no 悟道, elements take the titles and no mount, attributes the
// mount and no title. The client shows these sums as they are.
constexpr 增益项 kBonus[] = {
    {"000703", {"附加气血", "悟道气血", "附加气血1", "神体术加成", "坐骑附加气血"}},
    {"000C03", {"附加法力", "附加法力1", "修道术加成", "坐骑附加法力"}},
    {"000303", {"附加物伤", "附加物伤1", "悟道物伤", "坐骑附加物伤"}, {"附灵附加物伤", "真灵附加物伤"}},
    {"000A03", {"附加法伤", "附加法伤1", "悟道法伤", "坐骑附加法伤"}, {"附灵附加法伤", "真灵附加法伤"}},
    {"000803", {"附加防御", "附加防御1", "悟道防御", "坐骑附加防御"}, {"附灵附加防御", "真灵附加防御"}},
    {"000E02", {"附加速度", "附加速度1", "悟道速度", "坐骑附加速度"}, {"附灵附加速度", "真灵附加速度"}},
    {"002D02", {"附加金", "附加金1", "附加称号金"}},
    {"002E02", {"附加木", "附加木1", "附加称号木"}},
    {"002F02", {"附加水", "附加水1", "附加称号水"}},
    {"003002", {"附加火", "附加火1", "附加称号火"}},
    {"003102", {"附加土", "附加土1", "附加称号土"}},
    {"000202", {"附加力量", "附加力量1", "坐骑附加力量"}},
    {"000D02", {"附加敏捷", "附加敏捷1", "坐骑附加敏捷"}},
    {"000502", {"附加体质", "附加体质1", "坐骑附加体质"}},
    {"000902", {"附加灵力", "附加灵力1", "坐骑附加灵力"}},
    {"003202", {"抗金", "抗金1"}},
    {"003302", {"抗木", "抗木1"}},
    {"003402", {"抗水", "抗水1"}},
    {"003502", {"抗火", "抗火1"}},
    {"003602", {"抗土", "抗土1"}},
    {"003B02", {"抗遗忘", "抗遗忘1"}},
    {"003802", {"抗中毒", "抗中毒1"}},
    {"003902", {"抗冰冻", "抗冰冻1"}},
    {"003A02", {"抗昏睡", "抗昏睡1"}},
    {"003C02", {"抗混乱", "抗混乱1"}},
    {"007E02", {"忽视金", "忽视金1"}},
    {"007F02", {"忽视木", "忽视木1"}},
    {"008002", {"忽视水", "忽视水1"}},
    {"008102", {"忽视火", "忽视火1"}},
    {"008202", {"忽视土", "忽视土1"}},
    {"008302", {"忽视遗忘", "忽视遗忘1"}},
    {"008402", {"忽视中毒", "忽视中毒1"}},
    {"008502", {"忽视冰冻", "忽视冰冻1"}},
    {"008602", {"忽视昏睡", "忽视昏睡1"}},
    {"008702", {"忽视混乱", "忽视混乱1"}},
};
static_assert(std::size(kBonus) == 35);

}  // namespace

void 快速_角色增益(发送缓冲& 缓冲, const 角色文档& 文档, bool 发送) {
  TRACE_ROUTINE("快速_角色增益");
  封包写入类 写入;
  写入.写短整数(0xFFE7, true);
  写入.写整数(文档.integer("ID"), true);
  写入.写短整数(static_cast<std::int32_t>(std::size(kBonus)), true);
  const bool 附灵 = 文档.integer("附灵") != 0;
  for (const 增益项& 项 : kBonus) {
    // Summed over whole numbers, then cut to the field's width.
    std::int64_t 和 = 0;
    for (std::string_view 键 : 项.键) {
      if (!键.empty()) 和 += 文档.integer(键);
    }
    if (附灵) {
      for (std::string_view 键 : 项.附灵键) {
        if (!键.empty()) 和 += 文档.integer(键);
      }
    }
    写类型字段码(写入, 项.代码, static_cast<std::int32_t>(static_cast<std::uint32_t>(和)));
  }
  写入.追加封包到(缓冲);
  if (发送) 服务_Send_快速(客户表().ID取客户(文档.integer("ID")), 缓冲);
}
