#include "character/point_allocation.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>

#include "character/computation.h"
#include "character/document.h"
#include "character/panel_packet.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/computation.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"

namespace {

template <std::size_t N>
using 点数组 = std::array<std::int64_t, N>;

// One kind of points: where they go, where the free ones are counted, what a point taken
// away costs and what a player short of that is told.
template <std::size_t N>
struct 加点种类 {
  const std::array<std::string_view, N>& 键;
  std::string_view 剩余键;
  std::int64_t 洗点单价;
  std::string_view 余额不足;
};

const 加点种类<4> k属性{k属性键, "剩余属性", 100,
                     "你的金元宝不足本次操作,注意:每点属性#Y100#n金元宝暂时无折扣活动,面板显示价格不正确!"};
const 加点种类<5> k相性{k相性键, "剩余相性", 500,
                     "你的金元宝不足本次操作,注意:每点相性#Y500#n金元宝暂时无折扣活动,面板显示价格不正确!"};

constexpr std::int32_t k属性种类 = 1;
constexpr std::int32_t k相性种类 = 2;

// The preview's deltas come unsigned; the client writes a negative one as its 16-bit two's
// complement, and no real allocation comes near this many points.
constexpr std::int64_t k预览负数界 = 10000;

// The derived values the preview reports on, in the order of 加点差值.
constexpr std::array<std::string_view, 6> k派生键 = {"最大气血", "最大法力", "物伤", "法伤", "速度", "防御"};

using 派生值组 = std::array<std::int64_t, 6>;

派生值组 派生值(const 配置表& 文档) {
  派生值组 值{};
  for (std::size_t i = 0; i < k派生键.size(); ++i) 值[i] = 文档.integer(k派生键[i]);
  return 值;
}

加点差值 差值之(const 派生值组& 前, const 派生值组& 后) {
  auto d = [&](std::size_t i) { return static_cast<std::int32_t>(后[i] - 前[i]); };
  return {d(0), d(1), d(2), d(3), d(4), d(5)};
}

template <std::size_t N>
std::int64_t 总和(const 点数组<N>& 点数) {
  return std::accumulate(点数.begin(), 点数.end(), std::int64_t{0});
}

template <std::size_t N>
void 加上(配置表& 文档, const std::array<std::string_view, N>& 键, const 点数组<N>& 点数) {
  for (std::size_t i = 0; i < N; ++i) 文档.set_int(键[i], 文档.integer(键[i]) + 点数[i]);
}

// The points fit when they ask for no more than the free points the document holds and
// leave no attribute or element below zero.
template <std::size_t N>
bool 可以加点(const 配置表& 文档, const 加点种类<N>& 种类, const 点数组<N>& 点数) {
  if (总和(点数) > 文档.integer(种类.剩余键)) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (文档.integer(种类.键[i]) + 点数[i] < 0) return false;
  }
  return true;
}

template <std::size_t N>
std::optional<点数组<N>> 读预览点数(封包读取类& 读取) {
  点数组<N> 点数{};
  for (auto& d : 点数) {
    d = 读取.读短整数();
    if (d > k预览负数界) d -= 65536;
  }
  if (std::all_of(点数.begin(), 点数.end(), [](std::int64_t d) { return d == 0; })) return {};
  return 点数;
}

template <std::size_t N>
点数组<N> 读确定点数(封包读取类& 读取) {
  点数组<N> 点数{};
  for (auto& d : 点数) d = static_cast<std::int16_t>(读取.读短整数());
  return 点数;
}

// Re-allocation: every point taken away costs the unit price, from the character's
// balance in the document. Appends the spending tip and the new balance; false, after the
// short-balance tip, when the balance does not reach. A request that only adds is free
// and appends nothing.
template <std::size_t N>
bool 洗点收费(net::ConnectionId 连接, std::int32_t 角色ID, 角色文档& 文档, const 加点种类<N>& 种类,
          const 点数组<N>& 点数, 发送缓冲& 缓冲) {
  std::int64_t 移除 = 0;
  for (std::int64_t d : 点数) 移除 += d < 0 ? -d : 0;
  const std::int64_t 价格 = 移除 * 种类.洗点单价;
  if (价格 == 0) return true;
  const std::int32_t 余额 = 文档.integer("金元宝");
  if (余额 < 价格) {
    文本提示(连接, 种类.余额不足);
    return false;
  }
  const auto 新余额 = static_cast<std::int32_t>(余额 - 价格);
  取组合提示(缓冲, "你花费了#Y" + std::to_string(价格) + "#n金元宝进行洗点!");
  文档.set_int("金元宝", 新余额);
  更新角色面板包_整数型(缓冲, 角色ID, "007803", 新余额);
  return true;
}

template <std::size_t N>
void 预览角色(net::ConnectionId 连接, std::int32_t 角色ID, 封包读取类& 读取, const 加点种类<N>& 种类) {
  const std::optional<点数组<N>> 点数 = 读预览点数<N>(读取);
  if (!点数) return;
  角色文档 文档 = 取角色(角色ID);
  const 派生值组 前 = 派生值(文档);
  加上(文档, 种类.键, *点数);
  计算角色(文档, true);
  加点增益(连接, 差值之(前, 派生值(文档)), 0);
}

void 预览宠物(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 宠物ID, 封包读取类& 读取) {
  宠物仓库类 仓库;
  仓库.打开宠物(角色ID);
  宠物记录 宠物 = 仓库.取宠物(宠物ID);
  const std::optional<属性点数> 点数 = 读预览点数<4>(读取);
  if (!点数) return;
  const 派生值组 前 = 派生值(宠物);
  宠物加点(宠物, *点数);
  加点差值 差值 = 差值之(前, 派生值(宠物));
  加点增益(连接, 差值, 宠物ID);
}

template <std::size_t N>
void 确定角色加点(net::ConnectionId 连接, std::int32_t 角色ID, 封包读取类& 读取, const 加点种类<N>& 种类) {
  角色文档 文档 = 取角色(角色ID);
  const 点数组<N> 点数 = 读确定点数<N>(读取);
  发送缓冲 缓冲;
  if (!洗点收费(连接, 角色ID, 文档, 种类, 点数, 缓冲)) return;
  // A request the points do not cover is dropped without a word; the price was taken
  // only from this copy.
  if (!可以加点(文档, 种类, 点数)) return;
  加上(文档, 种类.键, 点数);
  计算角色(文档, true);
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(连接, 缓冲);
  置角色(文档);
}

// The character pays for what is taken from its pet; both are stored, or neither.
void 确定宠物加点(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 宠物ID, 封包读取类& 读取) {
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return;
  宠物记录 宠物 = 仓库.取宠物(宠物ID);
  const 属性点数 点数 = 读确定点数<4>(读取);
  角色文档 文档;
  发送缓冲 缓冲;
  const bool 收费 = std::any_of(点数.begin(), 点数.end(), [](std::int64_t d) { return d < 0; });
  if (收费) {
    文档 = 取角色(角色ID);
    if (!洗点收费(连接, 角色ID, 文档, k属性, 点数, 缓冲)) return;
  }
  if (!可以加点(宠物, k属性, 点数)) return;
  宠物加点(宠物, 点数);
  // An ID the store does not hold reads as an empty record: no panel shows a pet that
  // is not there.
  if (宠物.has("ID")) {
    快速_宠物面板(缓冲, 宠物);
    快速_宠物增益(缓冲, 宠物);
  }
  服务_Send_快速(连接, 缓冲);
  if (收费) 置角色(文档);
  // A pet the store does not hold is an empty record, which 置宠物 does not store.
  仓库.置宠物(宠物);
  仓库.保存();
}

// The id is the client's to choose: only a character in the game is answered from its
// cached document, so a stream of ids never turns into reads of other players' rows.
角色文档 在线角色文档(std::int32_t 角色ID) {
  角色文档 文档;
  if (角色ID == 0 || 客户表().ID取客户(角色ID) == 0) return 文档;
  if (character::DocumentRead 缓存 = 文档缓存().read_document(角色文档键(角色ID)); 缓存.document) {
    文档 = *缓存.document;
  }
  return 文档;
}

}  // namespace

void 颠倒(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("颠倒");
  const std::int32_t 角色ID = 读取.读整数();
  const 角色文档 文档 = 在线角色文档(角色ID);
  封包写入类 写入;
  写入.写十六进制("D0 B5");
  写入.写整数(角色ID, true);
  for (std::string_view 键 : k属性键) {
    写入.写短整数(文档.integer(键) + 文档.integer("附加" + std::string(键)), true);
  }
  写入.写字节(5);
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 角色_加点模拟(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("角色_加点模拟");
  const std::int32_t 目标 = 读取.读整数();
  const std::int32_t 种类 = 读取.读字节();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (目标 < 0) return;
  if (目标 > 0) {
    if (种类 == k属性种类) 预览宠物(连接, 角色ID, 目标, 读取);
    return;
  }
  if (种类 == k属性种类) 预览角色(连接, 角色ID, 读取, k属性);
  if (种类 == k相性种类) 预览角色(连接, 角色ID, 读取, k相性);
}

void 加点增益(net::ConnectionId 连接, const 加点差值& 差值, std::int32_t 目标) {
  TRACE_ROUTINE("加点增益");
  封包写入类 写入;
  写入.写十六进制("38 01");
  写入.写整数(目标, true);
  写入.写整数(1, true);
  // The client's panel shows the maxima twice (current and maximum).
  for (std::int32_t 值 : {差值.最大气血, 差值.最大气血, 差值.最大法力, 差值.最大法力, 差值.物伤, 差值.法伤,
                         差值.速度, 差值.防御}) {
    写入.写整数(值, true);
  }
  写入.写字节(0);
  服务_Send(连接, 写入.取封包());
}

void 角色_加点确定(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("角色_加点确定");
  const std::int32_t 目标 = 读取.读整数();
  const std::int32_t 种类 = 读取.读字节();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (目标 != 0) {
    if (种类 == k属性种类) 确定宠物加点(连接, 角色ID, 目标, 读取);
    return;
  }
  if (种类 == k属性种类) 确定角色加点(连接, 角色ID, 读取, k属性);
  if (种类 == k相性种类) 确定角色加点(连接, 角色ID, 读取, k相性);
}

void 宠物加点(宠物记录& 宠物, const 属性点数& 点数) {
  加上(宠物, k属性键, 点数);
  计算宠物(宠物, true);
}
