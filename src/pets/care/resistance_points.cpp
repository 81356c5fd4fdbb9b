/*
 * Turns a request's ten point changes into new resistance totals, checks them against the pet's
 * level, and stores them before the client is told. The handler works on a pet record taken from
 * the store, puts it back and saves, then passes the same totals to the packet builder.
 */
#include "pets/care/resistance_points.h"

#include <optional>
#include <string>
#include <string_view>

#include "character/pet_store.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"

namespace {

// The request's order, and each resistance's field in the panel.
struct 抗性项 {
  std::string_view 键;
  std::uint16_t 码;
};
// A row's index is also the index into the split text, 加点, 新值 and k面板顺序, so moving a row sends
// points to another resistance.
constexpr std::array<抗性项, 10> k抗性 = {{
    {"抗金", 0x32},
    {"抗木", 0x33},
    {"抗水", 0x34},
    {"抗火", 0x35},
    {"抗土", 0x36},
    {"抗遗忘", 0x3B},
    {"抗中毒", 0x38},
    {"抗冰冻", 0x39},
    {"抗昏睡", 0x3A},
    {"抗混乱", 0x3C},
}};
// The panel lists 剩余抗性 first, then the resistances in this order of the request's.
constexpr std::array<std::size_t, 10> k面板顺序 = {0, 1, 2, 3, 4, 6, 7, 8, 5, 9};
constexpr std::uint16_t k剩余抗性码 = 0x41;

}  // namespace

void 组抗性加点包(发送缓冲& 缓冲, std::int32_t 宠物ID, const std::array<std::int32_t, 10>& 抗性, std::int32_t 剩余) {
  封包写入类 写入;
  写入.写十六进制("FF F7");
  写入.写整数(宠物ID, true);
  // Ten resistances plus the leading 剩余抗性 field: the count must match the 字段 calls below.
  写入.写短整数(static_cast<std::int32_t>(k面板顺序.size() + 1), true);
  auto 字段 = [&](std::uint16_t 码, std::int32_t 值) {
    写入.写短整数(码, true);
    写入.写字节(0x02);
    写入.写短整数(值, true);
  };
  字段(k剩余抗性码, 剩余);
  for (std::size_t i : k面板顺序) 字段(k抗性[i].码, 抗性[i]);
  写入.追加封包到(缓冲);
  封包写入类 完成;
  完成.写十六进制("10 8F");
  完成.写整数(宠物ID, true);
  完成.追加封包到(缓冲);
}

void 宠物_抗性加点(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_抗性加点");
  const std::int32_t 宠物ID = 读取.读整数();
  const std::string 文本 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const auto 部分 = core::split(文本, ';');
  // The exact count also keeps 加点[i] in bounds.
  if (部分.size() != k抗性.size()) return;
  std::array<std::int64_t, 10> 加点{};
  for (std::size_t i = 0; i < 部分.size(); ++i) {
    const std::optional<std::int32_t> 数 = core::exact_int32(部分[i]);
    if (!数) return;
    加点[i] = *数;
  }
  宠物仓库类 仓库;
  仓库.打开宠物(角色ID);
  宠物记录 宠物 = 仓库.取宠物(宠物ID);
  if (宠物.text("原名").empty()) return;

  // Sums in 64 bits: no number sent can wrap a distribution into one that passes.
  std::int64_t 剩余 = std::int64_t{宠物.integer("等级")} - 1;
  std::array<std::int32_t, 10> 新值{};
  for (std::size_t i = 0; i < k抗性.size(); ++i) {
    const std::int64_t 当前 = 宠物.integer(k抗性[i].键);
    const std::int64_t 新 = 当前 + 加点[i];
    if (新 < 0) return;
    // Takes off the whole new total, not the change: at level 51, 抗金 going from 20 to 25 leaves 50
    // − 25 = 25 for the rest.
    剩余 -= 新;
    // A total too big for 32 bits also drives 剩余 below 0, so the narrowed value is discarded after
    // the loop.
    新值[i] = static_cast<std::int32_t>(新);
  }
  if (剩余 < 0) return;
  for (std::size_t i = 0; i < k抗性.size(); ++i) 宠物.set_int(k抗性[i].键, 新值[i]);
  宠物.set_int("剩余抗性", 剩余);
  仓库.置宠物(宠物);
  if (!仓库.保存()) return;
  发送缓冲 缓冲;
  组抗性加点包(缓冲, 宠物ID, 新值, static_cast<std::int32_t>(剩余));
  服务_Send_快速(连接, 缓冲);
}
