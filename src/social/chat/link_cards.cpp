#include "social/chat/link_cards.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "character/document.h"
#include "core/executor.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/detail_record.h"
#include "social/chat/card_bodies.h"

namespace {

constexpr std::string_view k过期 = "属性已过期!";
// Cards live in the cache under this prefix and their key, apart from every document and
// login entry: a viewer can only ever be sent a card.
constexpr std::string_view k缓存前缀 = "聊天卡";
// The stored value: the second of the making (int32, big-endian), then the framed card.
constexpr std::size_t k时间字节 = 4;
// Ten digits of the second and at most ten of the number.
constexpr std::size_t k最长键 = 20;

std::string 缓存键(std::string_view 键) { return std::string(k缓存前缀) + std::string(键); }

// A new key: the second, ten digits, then the card's number. The number restarts only when
// the clock passes the latest second seen, so a clock set back cannot repeat a key.
std::string 新卡片键() {
  static std::mutex 锁;
  static std::int32_t 最新秒 = std::numeric_limits<std::int32_t>::min();
  static std::int64_t 序号 = 0;
  const std::int32_t 现在 = 取时间戳();
  std::lock_guard lock(锁);
  if (现在 > 最新秒) {
    最新秒 = 现在;
    序号 = 0;
  }
  return 文本_左补零(std::to_string(现在), 10) + std::to_string(++序号);
}

// The cards each speaker made within their lifetime, by the second of the making. At the
// bound a line still links, but under a key with nothing stored: a speaker cannot fill
// the cache (it refuses writes when full, and documents and logins share it).
class 卡片账目 {
 public:
  bool 可以存(std::int32_t 角色ID, std::int32_t 现在) {
    std::lock_guard lock(锁_);
    清理(现在);
    std::deque<std::int32_t>& 时间 = 账目_[角色ID];
    while (!时间.empty() && 过期(时间.front(), 现在)) 时间.pop_front();
    if (时间.size() >= k每人聊天卡数) return false;
    时间.push_back(现在);
    return true;
  }

 private:
  static bool 过期(std::int32_t 时间, std::int32_t 现在) { return std::int64_t{现在} - 时间 > k聊天卡秒数; }
  // Once per card lifetime, speakers whose cards have all expired are forgotten.
  void 清理(std::int32_t 现在) {
    if (std::int64_t{现在} - 上次清理_ <= k聊天卡秒数) return;
    上次清理_ = 现在;
    std::erase_if(账目_, [&](const auto& 项) { return 项.second.empty() || 过期(项.second.back(), 现在); });
  }

  std::mutex 锁_;
  std::unordered_map<std::int32_t, std::deque<std::int32_t>> 账目_;
  std::int32_t 上次清理_ = 0;
};

卡片账目& 账目() {
  static 卡片账目 表;
  return 表;
}

bool 是卡片键(std::string_view 键) {
  return !键.empty() && 键.size() <= k最长键 && std::all_of(键.begin(), 键.end(), [](char c) { return c >= '0' && c <= '9'; });
}

using 存值 = std::shared_ptr<const std::string>;

// Cards whose write to the cache has not finished: a viewer quicker than the write is
// served from here. Logic executor only.
std::unordered_map<std::string, 存值>& 途中卡片() {
  static std::unordered_map<std::string, 存值> 表;
  return 表;
}

// The write leaves on a worker: composing a chat line never waits on the cache.
void 存卡(const std::string& 键, std::span<const std::uint8_t> 卡) {
  std::string 值(k时间字节, '\0');
  const auto 时间 = static_cast<std::uint32_t>(取时间戳());
  for (std::size_t i = 0; i < k时间字节; ++i) 值[i] = static_cast<char>(时间 >> (8 * (k时间字节 - 1 - i)));
  值.append(reinterpret_cast<const char*>(卡.data()), 卡.size());
  auto 存 = std::make_shared<const std::string>(std::move(值));
  途中卡片()[键] = 存;
  core::post_worker_then_logic(
      [键, 存] {
        const auto* 首 = reinterpret_cast<const std::uint8_t*>(存->data());
        文档缓存().client().set_bytes(缓存键(键), std::span(首, 存->size()), k聊天卡秒数 + 1);
      },
      [键, 存] {
        auto 位置 = 途中卡片().find(键);
        if (位置 != 途中卡片().end() && 位置->second == 存) 途中卡片().erase(位置);
      });
}

// Sends the stored card while it is younger than its ten minutes, else the tip.
void 送卡(net::ConnectionId 连接, std::string_view 值) {
  if (值.size() <= k时间字节) {
    文本提示(连接, k过期);
    return;
  }
  std::uint32_t 时间 = 0;
  for (std::size_t i = 0; i < k时间字节; ++i) 时间 = (时间 << 8) | static_cast<std::uint8_t>(值[i]);
  const std::int64_t 年龄 = std::int64_t{取时间戳()} - static_cast<std::int32_t>(时间);
  if (年龄 < 0 || 年龄 >= k聊天卡秒数) {
    文本提示(连接, k过期);
    return;
  }
  const auto* 首 = reinterpret_cast<const std::uint8_t*>(值.data()) + k时间字节;
  服务_Send(连接, std::span(首, 值.size() - k时间字节));
}

卡片体 卡片体_按类(std::int32_t 角色ID, std::string_view 类, std::string_view 编号, bool& 已知) {
  已知 = true;
  if (类 == "角色") return 组合_查看角色(角色ID);
  if (类 == "宠物") return 组合_查看宠物(角色ID, core::text_to_int32(编号));
  if (类 == "道具") return 组合_查看道具(角色ID, core::text_to_int32(编号));
  if (类 == "任务") return 组合_查看任务(角色ID, 编号);
  if (类 == "今日统计") return 组合_今日统计(客户表().ID取客户(角色ID));
  if (类 == "技能") return 组合_查看技能(角色ID, core::text_to_int32(编号));
  if (类 == "附灵阵") return 组合_查看附灵(角色ID);
  if (类 == "称谓") return 组合_查看称号(编号);
  已知 = false;
  return {};
}

}  // namespace

std::string 社交_聊天属性(std::int32_t 角色ID, std::string_view 链接) {
  TRACE_ROUTINE("社交_聊天属性");
  const std::vector<std::string_view> 段 = core::split(链接, '=');
  if (段.size() < 2) return 新卡片键();
  bool 已知 = false;
  const 卡片体 体 = 卡片体_按类(角色ID, 段[0], 段[1], 已知);
  if (!已知) return {};
  std::string 键 = 新卡片键();
  if (!账目().可以存(角色ID, 取时间戳())) return 键;
  封包写入类 写入;
  写入.写十六进制("A0 02");
  写入.写文本(键);
  写入.写文本(段[0]);
  写入.写字节集(体);
  存卡(键, 写入.取封包());
  return 键;
}

void 社交_查看属性(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("社交_查看属性");
  const std::string 键 = 读取.读文本();
  if (!是卡片键(键)) {
    文本提示(连接, k过期);
    return;
  }
  if (auto 位置 = 途中卡片().find(键); 位置 != 途中卡片().end()) {
    送卡(连接, *位置->second);
    return;
  }
  auto 读到 = std::make_shared<std::optional<std::string>>();
  net::读库后回复(
      连接,
      [键, 读到] {
        core::CacheRead 读 = 文档缓存().client().read_bytes(缓存键(键));
        if (读.found()) *读到 = std::move(读.value);
      },
      [连接, 读到] {
        if (读到->has_value()) {
          送卡(连接, **读到);
        } else {
          文本提示(连接, k过期);
        }
      });
}
