/*
 * Serves the client's two 悟道 requests from the character's document: one shows the state, the
 * other spends 灵气 for a step. Both append their panels to one buffer and send it once. A
 * breakthrough checks, charges, moves on, adds the bonus and stores, in that order, and then
 * builds its reply from the same values.
 */
#include "character/enlightenment.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "character/bonus_packet.h"
#include "character/growth.h"
#include "character/inner_elixir.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "items/souls/enlightenment_panel.h"
#include "session/client_table.h"
#include "net/field_code.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::int32_t k顶层 = 10;
constexpr std::int32_t k顶阶 = 10;

// The stage table's English names and the document keys they raise.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> k悟道属性键 = {{
    {"phy_power", "悟道物伤"},
    {"mag_power", "悟道法伤"},
    {"max_life", "悟道气血"},
    {"def", "悟道防御"},
    {"speed", "悟道速度"},
}};

}  // namespace

void 快速_悟道层数(发送缓冲& 缓冲, std::int32_t 角色ID, std::int32_t 层数, std::int32_t 阶段, std::int32_t 灵气) {
  TRACE_ROUTINE("快速_悟道层数");
  // Has to come before the price lookup below, so that the panel shows the price 角色_增加悟道 charges;
  // that handler counts layer 0 as 1 too.
  if (层数 == 0) 层数 = 1;
  封包写入类 写入;
  写入.写短整数(0xFFF7, true);
  写入.写整数(角色ID, true);
  写入.写短整数(4, true);
  写类型字段码(写入, "01D501", 层数);
  写类型字段码(写入, "01D601", 阶段);
  写类型字段码(写入, "01D703", 灵气);
  写类型字段码(写入, "01D803", 取悟道消耗(层数, 阶段));
  写入.追加封包到(缓冲);
}

void 计算悟道属性(std::int32_t 层数, std::int32_t 阶段, 角色文档& 文档) {
  TRACE_ROUTINE("计算悟道属性");
  const auto 表 = core::取数据表("悟道");
  const std::string 路径 = "//" + std::to_string(阶段);
  const std::string 名字 = 表->text(路径 + ".name");
  for (const auto& [属性, 键] : k悟道属性键) {
    if (名字 != 属性) continue;
    // Layer 3 with an "int" of 20 adds 60 on top of earlier bonuses, so a second call for the same
    // stage would count it twice.
    文档.set_int(键, 封顶相加(文档.integer(键), static_cast<double>(层数) * 表->number(路径 + ".int")));
    return;
  }
}

void 角色_初始悟道(net::ConnectionId 连接) {
  TRACE_ROUTINE("角色_初始悟道");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  发送缓冲 缓冲;
  快速_悟道层数(缓冲, 角色ID, 文档.integer("悟道层数"), 文档.integer("悟道阶段"), 文档.integer("悟道灵气"));
  快速_悟道属性(缓冲, 文档);
  初始化内丹(文档, 缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 角色_增加悟道(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("角色_增加悟道");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  std::int32_t 层数 = 文档.integer("悟道层数");
  std::int32_t 阶段 = 文档.integer("悟道阶段");
  std::int64_t 灵气 = 文档.integer64("悟道灵气");
  if (喊话过快(连接)) return;

  if (层数 == 0) 层数 = 1;
  // Priced at the stage being left, so before 层数 and 阶段 move.
  const std::int32_t 消耗 = 取悟道消耗(层数, 阶段);
  if (层数 >= k顶层 && 阶段 >= k顶阶) {
    文本提示(连接, "你的悟道属性已达到巅峰!无法再次突破");
    return;
  }
  if (灵气 < 消耗) {
    文本提示(连接, "悟道之魂不足以突破!");
    return;
  }
  灵气 -= 消耗;
  // Layer 1, stage 10 becomes layer 2, stage 1.
  if (阶段 == k顶阶 && 层数 < k顶层) {
    阶段 = 1;
    ++层数;
  } else {
    阶段 = 封顶相加(阶段, 1);
  }
  文档.set_int("悟道层数", 层数);
  文档.set_int("悟道阶段", 阶段);
  文档.set_int("悟道灵气", 灵气);
  // Takes the new position, and runs before 置角色 so that position, balance and bonus are stored
  // together.
  计算悟道属性(层数, 阶段, 文档);
  置角色(文档);

  发送缓冲 缓冲;
  快速_悟道层数(缓冲, 角色ID, 层数, 阶段, static_cast<std::int32_t>(灵气));
  快速_悟道属性(缓冲, 文档);
  快速_角色增益(缓冲, 文档, false);
  服务_Send_快速(连接, 缓冲);
}
