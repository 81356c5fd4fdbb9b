#include "character/auto_allocation.h"

#include <optional>
#include <string_view>

#include "character/computation.h"
#include "character/misc_tip.h"
#include "character/panel_packet.h"
#include "character/pet_store.h"
#include "character/point_allocation.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"

namespace {

// The attribute setting as it travels in 2294 and 2295: the four ratios in the order of
// k属性键, then the switch and the client's mode byte.
constexpr std::array<std::string_view, 6> k自动属性设置键 = {"自动体质", "自动灵力", "自动力量",
                                                        "自动敏捷", "自动属性开关", "自动属性模式"};
constexpr std::array<std::string_view, 3> k自动相性键 = {"自动1", "自动2", "自动3"};

// Attribute points earned per level: a setting whose ratios sum above this spends more
// than there is, and the computation then takes back every allocated point.
constexpr std::int32_t k每级属性点 = 4;
// An element with this many points takes no more automatic ones.
constexpr std::int32_t k相性满点 = 30;
constexpr std::string_view k相性已满 = "#R自动相性3条属性都已满，无法自动加相性，请重新配置自动相性";

bool 开启自动属性(const 配置表& 文档) {
  return 文档.integer("自动属性开关") == 1 && 文档.integer("剩余属性") > 0;
}

// Each attribute's share: its ratio times a quarter of the free points. Nullopt when a
// share would leave an attribute below zero (only a ratio edited outside the client can).
std::optional<属性点数> 自动份额(const 配置表& 文档) {
  const std::int64_t 单位 = 文档.integer("剩余属性") / k每级属性点;
  属性点数 份额{};
  for (std::size_t i = 0; i < 份额.size(); ++i) {
    份额[i] = std::int64_t{文档.integer(k自动属性设置键[i])} * 单位;
    if (文档.integer(k属性键[i]) + 份额[i] < 0) return {};
  }
  return 份额;
}

void 发送自动相性(net::ConnectionId 连接, std::int32_t 自动1, std::int32_t 自动2, std::int32_t 自动3,
              std::int32_t 开关, std::int32_t 模式) {
  封包写入类 写入;
  写入.写十六进制("80 03 00 00 00 00");
  写入.写字节(自动1);
  写入.写字节(自动2);
  写入.写字节(自动3);
  写入.写十六进制("00 00");
  写入.写字节(开关);
  写入.写字节(模式);
  服务_Send(连接, 写入.取封包());
}

}  // namespace

void 设置_自动加点(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("设置_自动加点");
  const std::int32_t 目标 = 读取.读整数();
  std::array<std::int32_t, k自动属性设置键.size()> 值{};
  for (auto& v : 值) v = 读取.读字节();
  if (值[0] + 值[1] + 值[2] + 值[3] > k每级属性点) return;
  auto 写入设置 = [&](配置表& 文档) {
    for (std::size_t i = 0; i < 值.size(); ++i) 文档.set_int(k自动属性设置键[i], 值[i]);
  };
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (目标 == 0) {
    角色文档 文档 = 取角色(角色ID);
    写入设置(文档);
    置角色(文档);
    return;
  }
  宠物仓库类 仓库;
  仓库.打开宠物(角色ID);
  宠物记录 宠物 = 仓库.取宠物(目标);
  写入设置(宠物);
  仓库.置宠物(宠物);
  仓库.保存();
}

void 设置_自动相性(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("设置_自动相性");
  读取.移动位置(4);
  const std::int32_t 自动1 = 读取.读字节();
  const std::int32_t 自动2 = 读取.读字节();
  const std::int32_t 自动3 = 读取.读字节();
  读取.移动位置(2);
  const std::int32_t 开关 = 读取.读字节();
  const std::int32_t 模式 = 读取.读字节();
  角色文档 文档 = 取角色(客户表().取ID(连接));
  文档.set_int("自动1", 自动1);
  文档.set_int("自动2", 自动2);
  文档.set_int("自动3", 自动3);
  文档.set_int("自动相性开关", 开关);
  文档.set_int("自动相性模式", 模式);
  置角色(文档);
  发送自动相性(连接, 自动1, 自动2, 自动3, 开关, 模式);
}

void 角色_自动属性(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("角色_自动属性");
  const std::int32_t 目标 = core::text_to_int32(读取.读文本());
  const std::int32_t 角色ID = 客户表().取ID(连接);
  配置表 来源;
  if (目标 == 0) {
    来源 = 取角色(角色ID);
  } else {
    宠物仓库类 仓库;
    仓库.打开宠物(角色ID);
    来源 = 仓库.取宠物(目标);
  }
  封包写入类 写入;
  写入.写十六进制("22 95 00 00 00 00");
  for (std::string_view 键 : k自动属性设置键) 写入.写字节(来源.integer(键));
  服务_Send(连接, 写入.取封包());
}

void 角色_自动相性(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("角色_自动相性");
  const 角色文档 文档 = 取角色(客户表().取ID(连接));
  发送自动相性(连接, 文档.integer("自动1"), 文档.integer("自动2"), 文档.integer("自动3"), 文档.integer("自动相性开关"),
           文档.integer("自动相性模式"));
}

void 角色_自动属性加点(net::ConnectionId 连接) {
  TRACE_ROUTINE("角色_自动属性加点");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  发送缓冲 缓冲;
  if (开启自动属性(文档)) {
    const std::optional<属性点数> 份额 = 自动份额(文档);
    // The fighting pet waits too: the setting is broken, not just spent.
    if (!份额) return;
    for (std::size_t i = 0; i < 份额->size(); ++i) 文档.set_int(k属性键[i], 文档.integer(k属性键[i]) + (*份额)[i]);
    计算角色(文档, true);
    快速_角色面板(缓冲, 文档, 0);
    服务_Send_快速(连接, 缓冲);
    置角色(文档);
  }

  const std::int32_t 参战 = 文档.integer("参战");
  宠物仓库类 仓库;
  if (参战 == 0 || !仓库.打开宠物(角色ID)) return;
  宠物记录 宠物 = 仓库.取宠物(参战);
  if (!开启自动属性(宠物)) return;
  const std::optional<属性点数> 份额 = 自动份额(宠物);
  if (!份额) return;
  宠物加点(宠物, *份额);
  快速_宠物面板(缓冲, 宠物);
  快速_宠物增益(缓冲, 宠物);
  // The batch goes whole once more: a character served above gets its panel twice.
  服务_Send_快速(连接, 缓冲);
  仓库.置宠物(宠物);
  仓库.保存();
}

void 角色_自动相性加点(net::ConnectionId 连接, 角色文档& 文档) {
  TRACE_ROUTINE("角色_自动相性加点");
  if (文档.integer("自动相性开关") != 1 || 文档.integer("剩余相性") <= 0) return;
  std::optional<std::string> 选中;
  for (std::string_view 键 : k自动相性键) {
    std::array<std::int32_t, 5> 槽{};
    std::string 元素 = 转相性名称(文档.integer(键), 槽);
    // A number that names no element counts as an empty one: it is chosen and the point
    // goes nowhere.
    if ((元素.empty() ? 0 : 文档.integer(元素)) < k相性满点) {
      选中 = std::move(元素);
      break;
    }
  }
  if (!选中) {
    文本提示(连接, k相性已满);
    杂项提示(连接, k相性已满);
    return;
  }
  if (!选中->empty()) 文档.set_int(*选中, 文档.integer(*选中) + 1);
  计算角色(文档, true);
  发送缓冲 缓冲;
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(连接, 缓冲);
  置角色(文档);
}

std::string 转相性名称(std::int32_t 编号, std::array<std::int32_t, 5>& 槽) {
  槽.fill(0);
  if (编号 < 1 || 编号 > static_cast<std::int32_t>(k相性键.size())) return {};
  const auto i = static_cast<std::size_t>(编号 - 1);
  槽[i] = 1;
  return std::string(k相性键[i]);
}
