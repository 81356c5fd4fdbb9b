#include "character/grants.h"

#include <algorithm>
#include <limits>

#include "character/document.h"
#include "character/panel_packet.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/log.h"
#include "core/number_helpers.h"
#include "core/private_file.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

// Ingot grants this close together (in seconds) are worth a look by the operator.
constexpr std::int64_t k元宝间隔秒 = 2;

struct 授予对象 {
  std::int32_t 角色ID;
  角色文档 文档;
};

授予对象 读取授予对象(net::ConnectionId 连接) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  return {角色ID, 取角色(角色ID)};
}

struct 授予结果 {
  角色文档 文档;
  发送缓冲 缓冲;
};

// The balances without a lower bound: the new value stored and its panel field appended;
// the caller stores the document and sends.
授予结果 无下限授予(net::ConnectionId 连接, std::string_view 键, std::string_view 面板代码, std::int32_t 数额) {
  auto [角色ID, 文档] = 读取授予对象(连接);
  const std::int32_t 新值 = 封顶相加(文档.integer(键), 数额);
  文档.set_int(键, 新值);
  授予结果 结果{std::move(文档), {}};
  更新角色面板包_整数型(结果.缓冲, 角色ID, 面板代码, 新值);
  return 结果;
}

// The rule of the balances that never go below zero by a grant: a negative sum keeps the
// old value.
std::int32_t 不减为负(std::int32_t 旧值, std::int32_t 数额) {
  const std::int32_t 和 = 封顶相加(旧值, 数额);
  return 和 < 0 ? 旧值 : 和;
}

std::string 获得文本(std::int32_t 数额, std::string_view 单位) {
  return "你获得了#R" + std::to_string(数额) + std::string(单位);
}

}  // namespace

void 获得潜能(net::ConnectionId 连接, std::int32_t 数额, bool 显示提示) {
  TRACE_ROUTINE("获得潜能");
  auto [文档, 缓冲] = 无下限授予(连接, "潜能", "001A03", 数额);
  if (显示提示) 取组合提示(缓冲, 获得文本(数额, "#n点潜能"));
  置角色(文档);
  服务_Send_快速(连接, 缓冲);
}

void 获得游戏币(net::ConnectionId 连接, std::int32_t 数额, bool 显示提示) {
  TRACE_ROUTINE("获得游戏币");
  auto [文档, 缓冲] = 无下限授予(连接, "游戏币", "001B03", 数额);
  置角色(文档);
  服务_Send_快速(连接, 缓冲);
  if (显示提示) 文本提示(连接, "#R" + 外部_金币到文本(数额) + "#n文钱#n。");
}

std::string 外部_金币到文本(std::int32_t 数额) {
  const std::string 数字 = std::to_string(数额);
  std::string_view 颜色;
  switch (数字.size()) {
    case 6:
      颜色 = "#c40FF40";
      break;
    case 7:
      颜色 = "#cBA55DC";
      break;
    case 8:
      颜色 = "#Y";
      break;
    default:
      颜色 = 数字.size() <= 5 ? "#c6D76B2" : "#R";
  }
  return std::string(颜色) + 数字 + "#n";
}

void 获得积分(net::ConnectionId 连接, std::int32_t 数额, std::string_view 来源) {
  TRACE_ROUTINE("获得积分");
  auto [角色ID, 文档] = 读取授予对象(连接);
  const std::int32_t 旧值 = 文档.integer("积分");
  // The log shows what was asked, also when the rules below store nothing new.
  输出积分日志(文档.text("名字") + "：获得积分" + std::to_string(数额) + "|积分来源：(" + std::string(来源) + ")");
  const std::int32_t 和 = 封顶相加(旧值, 数额);
  文档.set_int("积分", 和 <= 0 ? 旧值 : 和);
  置角色(文档);
  发送缓冲 缓冲;
  取组合提示(缓冲, 获得文本(数额, "积分"));
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(连接, 缓冲);
}

void 输出积分日志(std::string_view 文本) { core::log_line("积分日志", 文本); }

void 获得抽奖(net::ConnectionId 连接, std::int32_t 数额, std::string_view) {
  TRACE_ROUTINE("获得抽奖");
  auto [角色ID, 文档] = 读取授予对象(连接);
  发送缓冲 缓冲;
  取组合提示(缓冲, 获得文本(数额, "抽奖次数"));
  const std::int32_t 新值 = 不减为负(文档.integer("抽奖"), 数额);
  文档.set_int("抽奖", 新值);
  更新角色面板包_整数型(缓冲, 角色ID, "036403", 新值);
  置角色(文档);
  服务_Send_快速(连接, 缓冲);
}

void 获得阴德(net::ConnectionId 连接, std::int32_t 数额) {
  TRACE_ROUTINE("获得阴德");
  if (数额 < 1 || 数额 > k余额上限) return;
  auto [角色ID, 文档] = 读取授予对象(连接);
  文档.set_int("悟道灵气", 封顶相加(文档.integer("悟道灵气"), 数额));
  置角色(文档);
  组合提示(连接, 获得文本(数额, "#n点阴德!"));
}

void 获得金元宝(net::ConnectionId 连接, std::int32_t 数额, std::string_view 来源) {
  TRACE_ROUTINE("获得金元宝");
  auto [角色ID, 文档] = 读取授予对象(连接);
  const std::int32_t 旧值 = 文档.integer("金元宝");
  // A full purse is left alone, time stamp included.
  if (旧值 == k余额上限) return;
  const std::int32_t 现在 = 取时间戳();
  if (std::int64_t{现在} - 文档.integer("上次元宝时间") <= k元宝间隔秒) 数据异常(文档.text("名字"), 来源);
  发送缓冲 缓冲;
  取组合提示(缓冲, 获得文本(数额, "金元宝"));
  文档.set_int("金元宝", 不减为负(旧值, 数额));
  文档.set_int("上次元宝时间", 现在);
  置角色(文档);
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(连接, 缓冲);
}

void 获得银元宝(net::ConnectionId 连接, std::int32_t 数额, std::string_view) {
  TRACE_ROUTINE("获得银元宝");
  auto [角色ID, 文档] = 读取授予对象(连接);
  发送缓冲 缓冲;
  取组合提示(缓冲, 获得文本(数额, "银元宝"));
  文档.set_int("银元宝", 不减为负(文档.integer("银元宝"), 数额));
  置角色(文档);
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(连接, 缓冲);
}

std::int32_t 充值折算(std::int32_t 份数, std::string_view 比例框) {
  const std::int64_t 数额 =
      std::int64_t{份数} * core::text_to_int32(core::ConsoleModel::instance().edit(比例框));
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(数额, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string 数据异常记录(std::string_view 名字, std::string_view 来源) {
  // Keep the bytes: no line break after the source, the next record's separator follows
  // it directly.
  return "-----------完美的分割线----" + core::long_date_time_text(core::clock::now()) +
         "---------------\r\n异常名字：" + std::string(名字) + "\r\n异常位置：" + std::string(来源);
}

void 数据异常(std::string_view 名字, std::string_view 来源) {
  TRACE_ROUTINE("数据异常");
  core::append_private_file_later(core::run_path("/错误目录/数据异常.txt"),
                                  core::utf8_to_gbk(数据异常记录(名字, 来源)));
}
