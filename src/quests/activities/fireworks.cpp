#include "quests/activities/fireworks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <climits>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "battle/settlement/new_year_beast.h"
#include "character/bag_store.h"
#include "character/document.h"
#include "core/config.h"
#include "core/executor.h"
#include "core/file_replace.h"
#include "core/live_table.h"
#include "core/log.h"
#include "core/random.h"
#include "core/text.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/workshop_packets.h"
#include "net/hex_bytes.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

struct 烟花种类 {
  std::string_view 名字;
  std::int32_t 特效;
  std::int32_t 燃放数;  // added to 全服燃放
};

// By the request's kind byte, 1 to 4.
constexpr std::array<烟花种类, 4> k烟花{{
    {"人气烟花·盛世繁花", 1361, 1},
    {"人气烟花·满天星雨", 1362, 1},
    {"人气烟花·绚丽彩焰", 1363, 1},
    {"人气礼花·万花争鸣", 2036, 1000},
}};
constexpr std::array<std::string_view, 3> k材料{"硫磺", "碳粉", "彩色石"};

constexpr std::string_view k福利文件 = "/data/全福利.json";
constexpr std::string_view k烟花段 = "烟花大会";
constexpr std::int32_t k窗口时长 = 888888;
constexpr std::string_view k背包窗口关闭 = "4D 5A 00 00 00 00 00 00 00 0B 23 A9 00 62 06 42 61 67 44 6C 67";
constexpr std::int32_t k烟花打开窗口 = 97;
constexpr std::int32_t k关闭窗口 = 98;

// The burning window, set from the operator's boxes on the logic executor and read there.
struct 燃放窗口 {
  std::int32_t 开始 = 0;
  std::int32_t 结束 = 0;
};
燃放窗口 g窗口;

// The counters are read by the file writer on a worker: each is an atomic, and a change
// after the writer read them asks for a write of its own.
std::atomic<std::int32_t> g全服燃放{0};
std::atomic<std::int32_t> g全服收集{0};
// A write is queued and has not yet read the counters: it will carry any change made now.
std::atomic<bool> g待写{false};
std::atomic<std::int64_t> g写入次数{0};

std::mutex& 写锁() {
  static auto* m = new std::mutex;  // never destroyed: a worker may still write at exit
  return *m;
}

core::LiveTable& 福利文件() {
  static auto* t = new core::LiveTable(std::string(k福利文件));
  return *t;
}

// The file as it stands now with only the section 烟花大会 replaced, so an operator's
// edit of another section survives; one write at a time, each with the latest counters.
void 写回福利文件() {
  std::lock_guard lock(写锁());
  g待写.store(false);
  配置表 段;
  段.set_int("全服燃放", g全服燃放.load());
  段.set_int("全服收集", g全服收集.load());
  配置表 文件 = *福利文件().get();
  文件.set_object(k烟花段, 段);
  const std::string 路径 = core::run_path(k福利文件);
  // The file keeps the encoding the operator gave it.
  std::ifstream 旧(路径, std::ios::binary);
  const std::string 旧字节((std::istreambuf_iterator<char>(旧)), std::istreambuf_iterator<char>());
  const core::DataFileEncoding 编码 = 旧字节.empty() ? core::DataFileEncoding::utf8 : core::data_file_encoding(旧字节);
  if (!core::replace_file(路径, core::encode_data_file(文件.dump_formatted(), 编码))) {
    记录日志("烟花大会: 写入 " + 路径 + " 失败");
    return;
  }
  ++g写入次数;
}

void 计数已变() {
  if (g待写.exchange(true)) return;
  if (!core::post_worker(写回福利文件)) g待写.store(false);
}

void 加计数(std::atomic<std::int32_t>& 计数, std::int32_t 数) {
  const std::int64_t 新 = static_cast<std::int64_t>(计数.load()) + 数;
  计数.store(static_cast<std::int32_t>(std::min<std::int64_t>(新, INT32_MAX)));
  计数已变();
}

const 烟花种类* 取种类(std::int32_t 种类) {
  if (种类 < 1 || 种类 > static_cast<std::int32_t>(k烟花.size())) return nullptr;
  return &k烟花[static_cast<std::size_t>(种类 - 1)];
}

// One number of a date-time text followed by its unit mark; false when either is missing.
bool 读数(std::string_view& 文本, std::string_view 单位, int& 数) {
  const auto [尾, 错] = std::from_chars(文本.data(), 文本.data() + 文本.size(), 数);
  if (错 != std::errc{} || 尾 == 文本.data()) return false;
  文本.remove_prefix(static_cast<std::size_t>(尾 - 文本.data()));
  if (!文本.starts_with(单位)) return false;
  文本.remove_prefix(单位.size());
  return true;
}

// One box: its timestamp, or 0 for a text that is no date-time (with one log line; an
// empty box is an event not set, and says nothing).
std::int32_t 读框(std::string_view 框名, std::string_view 文本) {
  if (const std::optional<std::int32_t> 时间 = 烟花时间(文本)) return *时间;
  if (文本.empty()) return 0;
  记录日志("烟花大会: " + std::string(框名) + " 不是日期时间: " + std::string(文本) + "，燃放窗口关闭");
  return 0;
}

}  // namespace

std::optional<std::int32_t> 烟花时间(std::string_view 文本) {
  int 年 = 0, 月 = 0, 日 = 0, 时 = 0, 分 = 0, 秒 = 0;
  if (!读数(文本, "年", 年) || !读数(文本, "月", 月) || !读数(文本, "日", 日) || !读数(文本, "时", 时) ||
      !读数(文本, "分", 分) || !读数(文本, "秒", 秒) || !文本.empty()) {
    return std::nullopt;
  }
  using namespace std::chrono;
  const year_month_day 日期{year{年}, month{static_cast<unsigned>(月)}, day{static_cast<unsigned>(日)}};
  if (!日期.ok() || 时 < 0 || 时 > 23 || 分 < 0 || 分 > 59 || 秒 < 0 || 秒 > 59) return std::nullopt;
  const core::local_datetime 时刻 = local_days{日期} + hours{时} + minutes{分} + seconds{秒};
  std::int64_t 秒数 = 0;
  const std::string 数字 = 取时间戳文本(时刻, true);
  const auto [尾, 错] = std::from_chars(数字.data(), 数字.data() + 数字.size(), 秒数);
  if (错 != std::errc{} || 秒数 < 0 || 秒数 > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(秒数);
}

void 置烟花燃放窗口(std::string_view 开始文本, std::string_view 结束文本) {
  const std::int32_t 开始 = 读框("烟花燃放", 开始文本);
  const std::int32_t 结束 = 读框("燃放结束", 结束文本);
  // A window with an end it cannot read is closed whole.
  g窗口 = 开始 == 0 || 结束 == 0 ? 燃放窗口{} : 燃放窗口{开始, 结束};
}

bool 烟花时段() { return g窗口.开始 <= 取时间戳() && 取时间戳() < g窗口.结束; }

void 载入烟花大会() {
  const core::TableSnapshot 文件 = core::取数据表("全福利");
  g全服燃放.store(文件->integer("//烟花大会.全服燃放"));
  g全服收集.store(文件->integer("//烟花大会.全服收集"));
}

std::int64_t 烟花文件写入次数() { return g写入次数.load(); }

void 使用烟花关闭UI(发送缓冲& 批, std::string_view 名字) {
  取刷新打造(批, "ItemInfoDlg=" + std::string(名字), k关闭窗口);
}

void 烟花使用(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 名字, const 坐标记录& 坐标,
          std::int32_t 特效) {
  发送缓冲 批;
  年兽_战斗信息包(批, 角色ID, 特效, 坐标);
  使用烟花关闭UI(批, 名字);
  批.追加(十六进制到字节集(k背包窗口关闭));
  服务_Send_快速(连接, 批);
}

void 烟花大会(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("烟花大会");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  // The shown amount of a material is that of its last stack in the bag document.
  std::array<std::int32_t, k材料.size()> 材料{};
  背包类 背包;
  背包.打开背包(角色ID);
  for (const auto& 项 : 背包.背包内容().root().as_object()) {
    const std::string 名字 = 基础文本(项.value(), "1");
    for (std::size_t i = 0; i < k材料.size(); ++i) {
      if (名字 == k材料[i]) 材料[i] = 基础整数(项.value(), "203");
    }
  }
  const std::int32_t 现在 = 取时间戳();
  封包写入类 写入;
  写入.写十六进制("D3 5F");
  写入.写整数(现在, true);
  写入.写整数(现在 + k窗口时长, true);
  写入.写整数(g窗口.开始, true);
  写入.写整数(g窗口.结束, true);
  写入.写整数(g全服收集.load(), true);
  写入.写整数(g全服燃放.load(), true);
  for (std::int32_t 数 : 材料) 写入.写整数(数, true);
  for (const 烟花种类& 种 : k烟花) 写入.写整数(文档.integer(种.名字), true);
  写入.写整数(10, true);
  写入.写字节(10);
  写入.写字节(0);
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

void 烟花燃放(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("烟花燃放");
  const std::int32_t 种类 = 读取.读字节();
  const std::int32_t 标志 = 读取.读字节();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  if (!烟花时段()) return 文本提示(连接, "#R烟花大会#n还未到燃放时间，无法燃放#R烟花");
  const 烟花种类* 种 = 取种类(种类);
  if (种 == nullptr) return;
  if (标志 == 1) {
    发送缓冲 批;
    取刷新打造(批, "FireworksFunctionDlg", k烟花打开窗口);
    return 服务_Send_快速(连接, 批);
  }
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 持有 = 文档.integer(种->名字);
  if (持有 <= 0) {
    // None to set off: a count gone negative is stored as 0, and nothing else happens.
    if (持有 < 0) {
      文档.set_int(种->名字, 0);
      置角色(文档);
    }
    return;
  }
  文档.set_int(种->名字, 持有 - 1);
  if (!置角色(文档)) return;
  烟花使用(连接, 角色ID, 种->名字, 客户表().取坐标(连接), 种->特效);
  加计数(g全服燃放, 种->燃放数);
}

void 烟花材料合成(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("烟花材料合成");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  // The draw comes before the materials are looked at.
  const 烟花种类& 种 = k烟花[static_cast<std::size_t>(外部_取随机数(1, static_cast<std::int32_t>(k烟花.size())) - 1)];
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  // Unbound units first; only when one material has none, any unit of each.
  for (const bool 全部 : {false, true}) {
    背包类 试 = 背包;
    发送缓冲 批;
    bool 齐全 = true;
    for (std::string_view 材料 : k材料) {
      if (!试.名字删除物品(材料, 1, 全部, 批)) {
        齐全 = false;
        break;
      }
    }
    if (!齐全) continue;
    if (!试.保存()) return;
    服务_Send_快速(连接, 批);
    角色文档 文档 = 取角色(角色ID);
    文档.set_int(种.名字, 文档.integer(种.名字) + 1);
    置角色(文档);
    加计数(g全服收集, 1);
    return;
  }
  文本提示(连接, "#R材料不足#n，无法合成#R烟花");
}
