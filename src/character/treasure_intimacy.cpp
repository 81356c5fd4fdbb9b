/*
 * Turns pills from the bag into intimacy on the treasure in slot 9 and refreshes the strength
 * derived from it. The request passes its checks before any pill is removed; then the character
 * document and the bag are stored separately, and one buffer carries the answer.
 */
#include "character/treasure_intimacy.h"

#include <algorithm>
#include <string>

#include "character/bag_store.h"
#include "character/document.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::int32_t k法宝格 = 9;
constexpr std::string_view k亲密丹 = "法宝亲密丹";
constexpr std::int32_t k每颗亲密 = 1'000;
constexpr std::int32_t k亲密上限 = 5'000'000;
constexpr double k亲密每点加成 = 50'000;

}  // namespace

float 法宝出战值(std::int32_t 等级, std::int32_t 亲密) {
  // The floor of 1 applies to the bonus, not the sum: at level 60, intimacy 25,000 gives 0.5,
  // raised to 1, so 61; 5,000,000 gives 100, so 160.
  const double 加成 = std::max(std::clamp(亲密, 0, k亲密上限) / k亲密每点加成, 1.0);
  return static_cast<float>(等级 + 加成);
}

void 法宝_喂养亲密(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("法宝_喂养亲密");
  const std::int32_t 格 = 读取.读短整数();
  // Read as signed, so 0xFFFF becomes -1 and fails the count check below.
  const std::int32_t 数量 = static_cast<std::int16_t>(读取.读短整数());
  if (格 != k法宝格 || 数量 < 1) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  物品文档 法宝 = 背包.取物品(k法宝格);
  const std::string 名字 = 法宝.text("//0.1");
  if (名字.empty()) return;
  发送缓冲 缓冲;
  if (!背包.名字删除物品(k亲密丹, 数量, true, 缓冲)) return;

  const std::int64_t 增加 = std::int64_t{数量} * k每颗亲密;
  const std::int32_t 亲密 = 封顶相加(法宝.integer("//0.63"), static_cast<double>(增加), k亲密上限);
  法宝.set_int("//0.63", 亲密);
  文档.set_number("出法宝", 法宝出战值(法宝.integer("//0.31"), 亲密));
  置角色(文档);

  快速_道具包_单(缓冲, k法宝格, 法宝);
  背包.置物品(k法宝格, 法宝);
  背包.保存();
  取组合提示(缓冲, "你的#R" + 名字 + "#n增加了#R" + std::to_string(增加) + "#n点亲密!");
  服务_Send_快速(连接, 缓冲);
}
