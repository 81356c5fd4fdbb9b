#include "character/offline_grinding.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "character/cultivation.h"
#include "character/grants.h"
#include "character/grinding_points.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::int32_t k离线价格 = 9999;
constexpr std::int32_t k每次秒数 = 3600;
constexpr std::int32_t k每日购买上限 = 12;

// The consumption switches of B0A3, by the kind number of their request (1 to 4).
constexpr std::array<std::string_view, 4> k消耗开关{"离线双倍状态", "离线急急状态", "离线宠风状态", "离线紫气状态"};

// A boost stock the settlement may consume, and the consumption switch that lets it.
struct 增益库存 {
  std::string_view 键;
  std::string_view 开关;
};
constexpr std::array<增益库存, 4> k增益库存{{{"双倍点", "离线双倍状态"},
                                       {"急急如律令", "离线急急状态"},
                                       {"宠物双倍", "离线宠风状态"},
                                       {"紫气鸿蒙", "离线紫气状态"}}};

constexpr std::pair<std::string_view, std::string_view> k任务种类[] = {
    {"降妖", "00 08"},     {"伏魔", "00 01"},     {"飞仙渡邪", "00 01"},
    {"二阶降妖", "00 01"}, {"二阶伏魔", "00 01"}, {"二阶飞仙渡邪", "00 00 01"}};

// What one round pays: 道行, two amounts only shown, potential, 道法, coins.
constexpr std::int64_t k每轮道行 = 108;
constexpr std::int64_t k每轮显示 = 210;
constexpr std::int64_t k每轮潜能 = 3000;
constexpr std::int64_t k每轮道法 = 80;
constexpr std::int64_t k每轮游戏币 = 3000 * 20;

// The key of a kind's efficiency. The kinds the client offers name the 飞仙 grinding
// "飞仙渡邪" while the settlement records it under "飞仙效率": without the suffix that
// choice would never earn a round.
std::string 效率键(std::string_view 任务) {
  constexpr std::string_view k后缀 = "渡邪";
  if (任务.ends_with(k后缀)) 任务.remove_suffix(k后缀.size());
  return std::string(任务) + "效率";
}

// A member read by its name alone: the kind is the client's text, never a path.
std::int64_t 成员整数(const 角色文档& 文档, const std::string& 键) {
  const boost::json::object* 对象 = 文档.root().if_object();
  if (对象 == nullptr) return 0;
  const boost::json::value* 值 = 对象->if_contains(键);
  return 值 == nullptr ? 0 : 配置表::value_integer64(*值);
}

std::int32_t 封顶(std::int64_t 数额) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(数额, 0, k余额上限)); }

void 写消耗开关(封包写入类& 写入, const 角色文档& 文档) {
  for (std::string_view 键 : k消耗开关) 写入.写字节(文档.integer(键));
}

}  // namespace

void 刷道消耗开关写入(net::ConnectionId 连接, std::int32_t 种类, 封包读取类& 读取) {
  TRACE_ROUTINE("刷道消耗开关写入");
  if (种类 < 1 || 种类 > static_cast<std::int32_t>(k消耗开关.size())) return;
  const std::int32_t 值 = 读取.读字节();
  角色文档 文档 = 取角色(客户表().取ID(连接));
  文档.set_int(k消耗开关[static_cast<std::size_t>(种类 - 1)], 值);
  置角色(文档);
}

void 取刷道开关包(发送缓冲& 缓冲, const 角色文档& 文档) {
  封包写入类 写入;
  写入.写短整数(0xB004, true);
  写入.写空白(16);
  写入.写十六进制("84 44 00 32 01 5E 00 00 00 04 00 00 02 38");
  写入.写文本("降妖");
  写入.写十六进制("08 E0 01 90");
  写入.写短整数(文档.integer("急急如律令开关"), true);
  写入.写十六进制("00 00 00 03 00 00 00 01 00 63");
  写入.写短整数(文档.integer("宠物双倍开关"), true);
  写入.写十六进制("08 E0");
  写入.写短整数(文档.integer("紫气鸿蒙开关"), true);
  写入.写十六进制("00 00 06");
  // The six task kinds the client offers, each with the bytes the client expects after it.
  for (const auto& [任务, 随后] : k任务种类) {
    写入.写文本(任务);
    写入.写十六进制(随后);
  }
  写入.追加封包到(缓冲);
  刷道积分奖励(缓冲, 文档);
}

void 取刷道面板包(发送缓冲& 缓冲, const 角色文档& 文档) {
  封包写入类 写入;
  写入.写短整数(0xB004, true);
  写入.写短整数(文档.integer("离线领取"), true);
  for (int 遍 = 0; 遍 < 2; ++遍) {
    for (const char* 键 : {"降妖效率", "伏魔效率", "飞仙效率"}) 写入.写短整数(文档.integer(键), true);
  }
  写入.写整数(文档.integer("离线时间"), true);
  写入.写短整数(k离线价格, true);
  写入.写短整数(k离线价格, true);
  写入.写短整数(文档.integer("离线购买次数"), true);
  写入.写短整数(k每日购买上限, true);
  写入.写短整数(文档.integer("离线开关"), true);
  写入.写短整数(文档.integer("离线轮次"), true);
  写入.写文本(文档.text("离线任务"));
  写入.写短整数(文档.integer("离线双倍数"), true);
  写入.写短整数(文档.integer("离线急急数"), true);
  写入.写短整数(文档.integer("急急如律令开关"), true);
  for (int 个 = 0; 个 < 4; ++个) 写入.写短整数(1, true);
  写入.写短整数(文档.integer("离线宠双数"), true);
  写入.写短整数(文档.integer("宠物双倍开关"), true);
  写入.写短整数(文档.integer("离线紫气数"), true);
  写入.写短整数(文档.integer("紫气鸿蒙开关"), true);
  写入.写字节(1);
  写入.写短整数(1, true);
  写入.写文本("");
  写入.写短整数(1, true);
  写入.写字节(1);
  写入.追加封包到(缓冲);
}

void 取刷道消耗开关包(发送缓冲& 缓冲, const 角色文档& 文档) {
  封包写入类 写入;
  写入.写短整数(0xB0A3, true);
  写消耗开关(写入, 文档);
  写入.追加封包到(缓冲);
}

void 刷道面板数据(net::ConnectionId 连接) {
  TRACE_ROUTINE("刷道面板数据");
  发送缓冲 缓冲;
  取刷道面板包(缓冲, 取角色(客户表().取ID(连接)));
  服务_Send_快速(连接, 缓冲);
}

void 刷道离线消耗开关(net::ConnectionId 连接) {
  TRACE_ROUTINE("刷道离线消耗开关");
  发送缓冲 缓冲;
  取刷道消耗开关包(缓冲, 取角色(客户表().取ID(连接)));
  服务_Send_快速(连接, 缓冲);
}

void 设置_刷道设置(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("设置_刷道设置");
  // The three packets show one document: it is read once.
  const 角色文档 文档 = 取角色(客户表().取ID(连接));
  发送缓冲 缓冲;
  取刷道开关包(缓冲, 文档);
  取刷道面板包(缓冲, 文档);
  取刷道消耗开关包(缓冲, 文档);
  服务_Send_快速(连接, 缓冲);
}

void 刷道离线消耗写入(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("刷道离线消耗写入");
  const std::string 设置 = 读取.读文本();
  const std::vector<std::string_view> 字段 = core::split(设置, ';');
  角色文档 文档 = 取角色(客户表().取ID(连接));
  // Eight fields, every number but the kind at 0 or above: a shorter text or a negative
  // count is no set-up the panel offers.
  if (字段.size() >= 8) {
    std::array<std::int32_t, 8> 数{};
    bool 可用 = true;
    for (std::size_t i = 0; i < 数.size(); ++i) {
      if (i == 2) continue;
      数[i] = core::text_to_int32(字段[i]);
      可用 = 可用 && 数[i] >= 0;
    }
    const bool 开启 = 数[0] == 1;
    if (可用 && (开启 || 数[0] == 0) && 数[7] == 0) {
      文档.set_int("离线开关", 开启 ? 1 : 0);
      文档.set_int("离线轮次", 开启 ? 数[1] : 0);
      if (开启) 文档.set_text("离线任务", 字段[2]);
      文档.set_int("离线双倍数", 开启 ? 数[3] : 0);
      文档.set_int("离线急急数", 开启 ? 数[4] : 0);
      文档.set_int("离线宠双数", 开启 ? 数[5] : 0);
      文档.set_int("离线紫气数", 开启 ? 数[6] : 0);
      置角色(文档);
    }
  }
  发送缓冲 缓冲;
  取刷道面板包(缓冲, 文档);
  服务_Send_快速(连接, 缓冲);
}

void 刷道离线购买离线(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("刷道离线购买离线");
  if (读取.读文本() != "1") return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("离线购买次数") >= k每日购买上限) {
    文本提示(连接, "今日限购#R已上限#n，明天再来哦");
    return;
  }
  // A price is never split between the two ingots: silver when it covers it all.
  const char* 货币 = 文档.integer("银元宝") >= k离线价格   ? "银元宝"
                     : 文档.integer("金元宝") >= k离线价格 ? "金元宝"
                                                           : nullptr;
  if (货币 == nullptr) {
    文本提示(连接, "您身上的#R金银元宝#n不足支付本次#R消耗");
    return;
  }
  文档.set_int(货币, 文档.integer(货币) - k离线价格);
  文档.set_int("离线时间", 封顶相加(文档.integer("离线时间"), k每次秒数));
  文档.set_int("离线购买次数", 文档.integer("离线购买次数") + 1);
  置角色(文档);
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, "007803", 文档.integer("金元宝"));
  更新角色面板包_整数型(缓冲, 角色ID, "007703", 文档.integer("银元宝"));
  取刷道面板包(缓冲, 文档);
  服务_Send_快速(连接, 缓冲);
}

离线奖励 刷道加载离线奖励(发送缓冲& 缓冲, 角色文档& 文档, std::int64_t 离开秒数) {
  TRACE_ROUTINE("刷道加载离线奖励");
  const std::int64_t 预算 = 文档.integer("离线时间");
  const std::int64_t 秒数 = std::max<std::int64_t>(0, std::min(离开秒数, 预算));
  文档.set_int("离线时间", 预算 - 秒数);

  const std::int64_t 效率 = 成员整数(文档, 效率键(文档.text("离线任务")));
  std::int64_t 轮次 = 效率 > 0 ? static_cast<std::int64_t>(static_cast<double>(秒数) / static_cast<double>(效率) * 10) : 0;
  轮次 = std::max<std::int64_t>(0, std::min<std::int64_t>(轮次, 文档.integer("离线轮次")));
  const std::int64_t 上限消耗 = 4 * 轮次;

  // A stock is spent only while the player lets the settlement consume it.
  std::array<std::int32_t, 4> 消耗{};
  for (std::size_t i = 0; i < k增益库存.size(); ++i) {
    if (文档.integer(k增益库存[i].开关) != 1) continue;
    const std::int64_t 库存 = 文档.integer(k增益库存[i].键);
    消耗[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(库存, 0, 上限消耗));
    文档.set_int(k增益库存[i].键, 库存 - 消耗[i]);
  }

  离线奖励 奖励;
  奖励.o1 = 封顶(轮次 * k每轮道行);
  奖励.o2 = 封顶(轮次 * k每轮显示);
  奖励.o3 = 封顶(轮次 * k每轮显示);
  奖励.o4 = 封顶(轮次 * k每轮潜能);
  奖励.o5 = 封顶(轮次 * k每轮道法);
  奖励.o6 = 封顶(轮次 * k每轮游戏币);

  封包写入类 写入;
  写入.写短整数(0xB005, true);
  写入.写整数(static_cast<std::int32_t>(秒数), true);
  写入.写整数(消耗[0] / 4, true);
  写入.写整数(消耗[0], true);
  写入.写整数(消耗[1], true);
  写入.写整数(消耗[2] / 4, true);
  写入.写整数(消耗[2], true);
  写入.写整数(0, true);
  写入.写整数(消耗[3], true);
  写入.写字节(1);
  写入.写短整数(1, true);
  写入.写短整数(1, true);
  写入.写短整数(static_cast<std::int32_t>(轮次), true);
  for (std::int32_t 数额 : {奖励.o6, 奖励.o1, 0, 奖励.o3, 奖励.o4, 奖励.o5}) 写入.写整数(数额, true);
  写消耗开关(写入, 文档);
  for (std::int32_t 数额 : {奖励.o1, 奖励.o2, 奖励.o3, 奖励.o4, 奖励.o5, 奖励.o6}) 写入.写整数(数额, true);
  写入.追加封包到(缓冲);
  return 奖励;
}

void 刷道结算离线奖励(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("刷道结算离线奖励");
  角色文档 文档 = 取角色(客户表().取ID(连接));
  if (文档.integer("离线领取") != 1) return;
  文档.set_int("离线领取", 0);
  文档.set_int("离线开关", 0);
  发送缓冲 缓冲;
  const 离线奖励 奖励 = 刷道加载离线奖励(缓冲, 文档, 文档.integer("下线时间"));
  // Paid only once the claim is closed in the stored document: a failed write would
  // leave it open for a second payment.
  if (!置角色(文档)) return;
  服务_Send_快速(连接, 缓冲);
  // Each grant reads and writes the document again, after the settlement's write.
  获得道行(连接, 奖励.o1, true);
  获得潜能(连接, 奖励.o4, true);
  获得道法(连接, 奖励.o5);
  获得游戏币(连接, 奖励.o6, true);
  刷道面板数据(连接);
}
