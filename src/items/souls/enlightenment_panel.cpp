/*
 * Builds the panel packet from the character document, the summed worn attributes and the stage
 * table, and appends it to the caller's batch without sending. Both entry points end in the same
 * writer and differ in where the bag comes from.
 */
#include "items/souls/enlightenment_panel.h"

#include <array>
#include <string>
#include <string_view>

#include "character/formula.h"
#include "core/config.h"
#include "core/trace.h"
#include "items/souls/soul_slots.h"
#include "net/packet_writer.h"

namespace {

constexpr std::array<std::string_view, 5> k悟道加成键 = {"悟道物伤", "悟道法伤", "悟道气血", "悟道防御", "悟道速度"};
constexpr std::int32_t k悟道阶段数 = 10;

// The attribute id an attribute key stands for: its leading decimal digits.
std::int32_t 键取属性(std::string_view 键) {
  std::int32_t 属性 = 0;
  for (char c : 键) {
    if (c < '0' || c > '9') break;
    属性 = 属性 * 10 + (c - '0');
    // Stopping above 0xFFFF keeps a long digit run from overflowing: the value never passes
    // 655359.
    if (属性 > 0xFFFF) break;
  }
  return 属性;
}

void 写悟道面板(发送缓冲& 批, const 角色文档& 文档, const 配置表& 魂窍和) {
  封包写入类 写入;
  写入.写短整数(0x5301, true);
  for (std::string_view 键 : k悟道加成键) 写入.写整数(文档.integer(std::string(键)), true);
  const std::vector<std::string> 属性们 = 魂窍和.member_names();
  写入.写短整数(static_cast<std::int32_t>(属性们.size()), true);
  for (const std::string& 属性 : 属性们) {
    写入.写短整数(键取属性(属性), true);
    写入.写字节(3);
    写入.写整数(魂窍和.integer(属性), true);
  }
  写入.写十六进制("00 01 02");
  // Layer 0 counts as 1, so the stages show first-layer values instead of zeros; a stage value of
  // 20 at layer 3 gives 60.
  const std::int32_t 层数 = std::max(文档.integer("悟道层数"), 1);
  const auto 表 = core::取数据表("悟道");
  for (std::int32_t 阶段 = 1; 阶段 <= k悟道阶段数; ++阶段) {
    const std::string 路径 = "//" + std::to_string(阶段);
    写入.写文本(表->text(路径 + ".name"));
    写入.写整数(截断取值(表->number(路径 + ".int") * 层数), true);
  }
  写入.写字节(0);
  写入.追加封包到(批);
}

}  // namespace

void 快速_悟道属性(发送缓冲& 批, const 角色文档& 文档, const 背包类& 背包) {
  TRACE_ROUTINE("快速_悟道属性");
  写悟道面板(批, 文档, 计算魂窍属性(背包));
}

void 快速_悟道属性(发送缓冲& 批, const 角色文档& 文档) {
  背包类 背包;
  if (!背包.打开背包(文档.integer("ID"))) {
    // The panel still goes out, with an attribute count of 0.
    写悟道面板(批, 文档, 配置表());
    return;
  }
  快速_悟道属性(批, 文档, 背包);
}
