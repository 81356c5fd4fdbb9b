#include "arena/prestige_shop.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "character/document.h"
#include "character/panel_packet.h"
#include "core/config.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "session/client_table.h"

namespace {

// The most units one purchase may ask for.
constexpr std::int32_t k最多购买数 = 10000;
// The list's count is one byte.
constexpr std::size_t k最多条目 = 255;

std::string 条目文本(const boost::json::object& 条目, std::string_view 键) {
  const boost::json::value* 值 = 条目.if_contains(键);
  return 值 != nullptr ? core::JsonTable::value_text(*值) : std::string();
}

std::int32_t 条目整数(const boost::json::object& 条目, std::string_view 键) {
  const boost::json::value* 值 = 条目.if_contains(键);
  return 值 != nullptr ? core::JsonTable::value_integer(*值) : 0;
}

// Calls 做(entry) for each entry of the catalogue, in member order; members that are no
// object are no entries.
template <typename F>
void 逐条目(const core::JsonTable& 目录, F&& 做) {
  const boost::json::object* 根 = 目录.root().if_object();
  if (根 == nullptr) return;
  for (const auto& 成员 : *根) {
    if (const boost::json::object* 条目 = 成员.value().if_object()) 做(*条目);
  }
}

}  // namespace

void 取声望商店包(发送缓冲& 批) {
  const core::TableSnapshot 目录 = core::取数据表("声望商店");
  封包写入类 条目;
  std::size_t 数量 = 0;
  逐条目(*目录, [&](const boost::json::object& 项) {
    if (数量 == k最多条目) return;
    const std::string 名称 = 条目文本(项, "名称");
    条目.写文本(名称);
    条目.写文本(名称);
    条目.写整数(条目整数(项, "价格"), true);
    ++数量;
  });
  封包写入类 写;
  写.写十六进制("90 11");
  写.写字节(static_cast<std::int32_t>(数量));
  const 字节集 内容 = 条目.取字节集();
  写.写字节集(内容);
  写.追加封包到(批);
}

void 竞技场_声望商店(net::ConnectionId 连接) {
  TRACE_ROUTINE("竞技场_声望商店");
  发送缓冲 批;
  取声望商店包(批);
  服务_Send_快速(连接, std::move(批));
}

void 竞技场_声望商店购买道具(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("竞技场_声望商店购买道具");
  const std::string 请求 = 读取.读文本();
  读取.读短整数();
  const std::size_t 分隔 = 请求.find('_');
  if (分隔 == std::string::npos) return;
  const std::string 名称 = 请求.substr(0, 分隔);
  const std::optional<std::int32_t> 数量 = core::exact_int32(std::string_view(请求).substr(分隔 + 1));
  if (!数量 || *数量 < 1 || *数量 > k最多购买数) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;

  // The last entry of the name decides; a name no entry has costs nothing and sells nothing.
  std::string 类型;
  std::int64_t 总价 = 0;
  逐条目(*core::取数据表("声望商店"), [&](const boost::json::object& 项) {
    if (条目文本(项, "名称") != 名称) return;
    类型 = 条目文本(项, "类型");
    总价 = static_cast<std::int64_t>(条目整数(项, "价格")) * *数量;
  });
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("声望") < 总价) return;
  if (类型 == "道具") {
    // A price below 0 would pay the buyer for taking the item.
    if (总价 < 0) return;
    if (!可获得道具(连接, 名称, *数量) || !获得道具(连接, 名称, *数量)) return;
    文档 = 取角色(角色ID);
    文档.set_int("声望", 文档.integer("声望") - 总价);
  }
  置角色(文档);
  发送缓冲 批;
  快速_角色面板(批, 文档, 连接);
}
