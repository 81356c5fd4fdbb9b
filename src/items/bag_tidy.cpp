#include "items/bag_tidy.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "character/bag_store.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "net/hex_bytes.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

// 2039 with the byte 00: a tidy ended.
constexpr std::string_view k整理结束 = "4D 5A 00 00 00 00 00 00 00 03 20 39 00";
// FFB5, int16 41, int16 165, int16 0, "bag": the range the client redraws.
constexpr std::string_view k背包范围 = "4D 5A 00 00 00 00 00 00 00 0C FF B5 00 29 00 A5 00 00 03 62 61 67";

constexpr std::int32_t k重画模式 = 1;

struct 移动 {
  std::int32_t 从;
  std::int32_t 到;
};

// "from-to" with both slots in the bag; nothing for any other shape.
std::optional<移动> 读移动(std::string_view 元素) {
  const std::vector<std::string_view> 两段 = core::split(元素, '-');
  if (两段.size() != 2) return std::nullopt;
  const std::optional<std::int32_t> 从 = core::exact_int32(两段[0]);
  const std::optional<std::int32_t> 到 = core::exact_int32(两段[1]);
  const auto 在背包 = [](std::optional<std::int32_t> 格) { return 格 && *格 >= k背包首格 && *格 <= k背包末格; };
  if (!在背包(从) || !在背包(到)) return std::nullopt;
  return 移动{*从, *到};
}

// Whether the moves only rearrange the bag's items: each source holds an item the bag
// can store again and is used once, each target is used once and is empty or a source
// itself. Anything else would overwrite an item that stays or store nothing where the
// client draws an item.
bool 是置换(const 背包类& 背包, const std::vector<移动>& 移动们) {
  std::set<std::int32_t> 来源;
  std::set<std::int32_t> 目标;
  for (const 移动& 动 : 移动们) {
    const 物品文档 物品 = 背包.取物品(动.从);
    if (物品.empty() || !背包类::可置物品(物品)) return false;
    if (!来源.insert(动.从).second || !目标.insert(动.到).second) return false;
  }
  return std::all_of(目标.begin(), 目标.end(), [&](std::int32_t 格) {
    return 来源.contains(格) || 背包.取物品(格).empty();
  });
}

void 追加(发送缓冲& 缓冲, std::string_view 十六进制) { 缓冲.追加(十六进制到字节集(十六进制)); }

void 结束并发送(net::ConnectionId 连接, 发送缓冲& 缓冲) {
  追加(缓冲, k整理结束);
  服务_Send_快速(连接, 缓冲);
}

}  // namespace

void 背包_整理背包(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("背包_整理背包");
  读取.读短整数();
  const std::string 方案 = 读取.读文本_短长度();
  const std::int32_t 模式 = 读取.读短整数();

  发送缓冲 缓冲;
  追加(缓冲, k整理结束);
  const std::vector<std::string_view> 两部分 = core::split(方案, '|');
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (角色ID == 0 || !背包.打开背包(角色ID) || 两部分.size() != 2) {
    结束并发送(连接, 缓冲);
    return;
  }
  if (!两部分[0].empty()) {
    const std::string_view 首对 = core::split(两部分[0], ',').front();
    const std::int32_t 格 = core::text_to_int32(core::split(首对, '-').front());
    文本提示(连接, "背包内包含#Y" + 背包.取物品(格).text("//0.1") + "#n,未叠加!暂时不可整理!");
    服务_Send_快速(连接, 缓冲);
    return;
  }

  std::vector<移动> 移动们;
  for (std::string_view 元素 : core::split(两部分[1], ',')) {
    if (std::optional<移动> 动 = 读移动(元素)) 移动们.push_back(*动);
  }
  if (!是置换(背包, 移动们)) {
    结束并发送(连接, 缓冲);
    return;
  }

  // Every item is read out before any is stored, so a plan that permutes the bag moves
  // each item exactly once.
  std::vector<物品文档> 物品们;
  for (const 移动& 动 : 移动们) {
    物品们.push_back(背包.取物品(动.从));
    背包.删物品(动.从);
  }
  for (const 移动& 动 : 移动们) {
    const bool 又被填 = std::any_of(移动们.begin(), 移动们.end(), [&](const 移动& 另) { return 另.到 == 动.从; });
    if (!又被填) 快速_置空背包_单(缓冲, 动.从);
  }
  for (std::size_t i = 0; i < 移动们.size(); ++i) {
    快速_道具包_单(缓冲, 移动们[i].到, 物品们[i]);
    背包.置物品(移动们[i].到, 物品们[i]);
  }
  if (!背包.保存()) {
    // The cache kept the bag as it was: the client must not see it tidied.
    缓冲.清空();
    追加(缓冲, k整理结束);
    结束并发送(连接, 缓冲);
    return;
  }
  if (模式 == k重画模式) 追加(缓冲, k背包范围);
  结束并发送(连接, 缓冲);
}
