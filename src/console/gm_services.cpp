#include "console/gm_services.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_end.h"
#include "battle/battle_manager.h"
#include "character/appearance.h"
#include "character/bonus_packet.h"
#include "character/document.h"
#include "character/grants.h"
#include "character/panel_packet.h"
#include "console/character_changes.h"
#include "console/gm_request.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"

namespace console {
namespace {

constexpr std::string_view k终止战斗成功 = "#Y玩家终止战斗成功。延迟5-30秒退出战斗";
constexpr std::string_view k踢下线文本 = "#R你被GM强制踢下线\r\n#R询问GM你的账号是否存在违规。";
constexpr std::string_view k邮件成功 = "警告邮件发送成功！";
constexpr std::string_view k服务没有角色 = "没有这个角色";
constexpr std::string_view k邮件失败 = "#Y警告邮件发送失败,请稍后再试";
constexpr std::string_view k属性格式错误 = "#Y属性须为九个以|分隔的整数";
constexpr std::string_view k属性低于自身 = "#Y调整属性不可以低于自身属性哦";
constexpr std::string_view k属性超出范围 = "#Y调整后的属性超出范围";
constexpr std::string_view k数量无效 = "#Y数量须在1到2000000000之间";

// The fields D0BC raises, in the order of its numbers; a ninth number follows unused.
constexpr std::array<std::string_view, 8> k设置属性字段{"潜能",     "道行",     "附加气血", "附加法力",
                                                     "附加物伤", "附加法伤", "附加防御", "附加速度"};
constexpr std::size_t k设置属性数 = 9;

// The nine whole numbers of a D0BC text; nullopt when it has fewer parts or a part is no
// whole number within int32.
std::optional<std::vector<std::int32_t>> 解析属性(std::string_view 文本) {
  std::vector<std::int32_t> 数;
  for (std::size_t 起 = 0;; ) {
    const std::size_t 止 = 文本.find('|', 起);
    const std::optional<std::int32_t> 值 = core::exact_int32(文本.substr(起, 止 == std::string_view::npos ? 止 : 止 - 起));
    if (!值) return std::nullopt;
    数.push_back(*值);
    if (止 == std::string_view::npos) break;
    起 = 止 + 1;
  }
  if (数.size() < k设置属性数) return std::nullopt;
  return 数;
}

void 告知邮件结果(net::ConnectionId 连接, 改动结果 结果) {
  switch (结果) {
    case 改动结果::成功:
      文本提示(连接, k邮件成功);
      break;
    case 改动结果::没有角色:
      文本提示(连接, k服务没有角色);
      break;
    case 改动结果::失败:
      文本提示(连接, k邮件失败);
      break;
  }
}

// The kick notice B054, then the disconnect of the character's session, if in the game.
void 踢下线(std::int32_t 角色ID) {
  const net::ConnectionId 目标 = 角色ID != 0 ? 客户表().ID取客户(角色ID) : 0;
  if (目标 == 0) return;
  封包写入类 写入;
  写入.写短整数(0xB054, true);
  写入.写整数(0, true);
  写入.写文本(k踢下线文本);
  服务_Send(目标, 写入.取封包());
  // Only the disconnect: its close event logs the session out, once, which saves the
  // character. A logout here as well would race that one for the slot.
  服务_断开(目标);
}

}  // namespace

void GM强制结算战斗(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("GM强制结算战斗");
  const std::string 角色ID文本 = 读取.读文本();
  GM审计(连接, 0xD074, "GM强制结算战斗", {角色ID文本});
  const std::int32_t 角色ID = 十六进制到整数(角色ID文本);
  const net::ConnectionId 目标 = 客户表().ID取客户(角色ID);
  if (!战斗表().清理战斗(目标)) return;

  坐标记录 坐标;
  状态记录 状态;
  客户表().取坐标_ID_状态(目标, 坐标, 状态);
  状态.在战斗 = 0;
  客户表().置状态(目标, 状态);
  发送缓冲 缓冲;
  取加载状态(缓冲, 角色ID, 状态);
  客户表().地图_send(坐标.地图, 缓冲, 坐标, false);
  结束战斗(缓冲);
  服务_Send_快速(目标, 缓冲);
  文本提示(连接, k终止战斗成功);
}

void GM强踢下线(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("GM强踢下线");
  const std::string 名字 = 读取.读文本();
  GM审计(连接, 0x1AEC, "GM强踢下线", {名字});
  // The name is looked up by the worker pool; the player is found and kicked back here.
  auto 角色ID = std::make_shared<std::int32_t>(0);
  net::读库后回复(连接, [名字, 角色ID] { *角色ID = 名字取ID(名字); }, [角色ID] { 踢下线(*角色ID); });
}

void GM警告邮件(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("GM警告邮件");
  读取.读文本();  // not used
  const std::string 角色ID文本 = 读取.读文本();
  const std::string 标题 = 读取.读文本();
  const std::string 内容 = 读取.读文本();
  const std::int32_t 天数 = 读取.读字节();
  GM审计(连接, 0xD03C, "GM警告邮件", {角色ID文本, 标题, 内容, std::to_string(天数)});
  // The low 32 bits of the hexadecimal number.
  const auto 角色ID = static_cast<std::int32_t>(static_cast<std::uint64_t>(十六进制到长整数(角色ID文本)));
  投递邮件(连接, 角色ID, 标题, 内容, "", 天数, [连接](改动结果 结果) { 告知邮件结果(连接, 结果); });
}

void GM设置属性(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("GM设置属性");
  const std::string 文本 = 读取.读文本();
  GM审计(连接, 0xD0BC, "GM设置属性", {文本});
  const std::optional<std::vector<std::int32_t>> 数 = 解析属性(文本);
  if (!数) {
    文本提示(连接, k属性格式错误);
    return;
  }
  角色文档 文档 = 取角色(客户表().取ID(连接));
  for (std::size_t i = 0; i < k设置属性字段.size(); ++i) {
    const std::int32_t 加 = (*数)[i];
    // Nothing is written before every number has passed, so a refusal keeps all eight.
    if (加 < 0) {
      文本提示(连接, k属性低于自身);
      return;
    }
    // 潜能 is a balance and keeps the balances' cap; the others only the int32 range.
    const std::int64_t 上限 = i == 0 ? k余额上限 : std::numeric_limits<std::int32_t>::max();
    const std::int64_t 和 = 文档.integer64(k设置属性字段[i]) + 加;
    if (和 > 上限 || 和 < std::numeric_limits<std::int32_t>::min()) {
      文本提示(连接, k属性超出范围);
      return;
    }
    文档.set_int(k设置属性字段[i], 和);
  }
  置角色(文档);
  发送缓冲 缓冲;
  快速_角色增益(缓冲, 文档, false);
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(连接, 缓冲);
}

void GM生成道具(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("GM生成道具");
  const std::string 种类 = 读取.读文本();
  const std::int32_t 数量 = 读取.读整数();
  GM审计(连接, 0xD0C4, "GM生成道具", {种类, std::to_string(数量)});
  if (数量 < 1 || 数量 > k余额上限) {
    文本提示(连接, k数量无效);
    return;
  }
  if (种类 == "金元宝") {
    获得金元宝(连接, 数量, "GM生成道具");
  } else if (种类 == "银元宝") {
    获得银元宝(连接, 数量, "GM");
  } else if (种类 == "积分") {
    获得积分(连接, 数量, "GM");
  } else if (种类 == "金币") {
    获得游戏币(连接, 数量, true);
  } else if (种类 == "抽奖") {
    获得抽奖(连接, 数量, "GM");
  } else {
    // An unknown name is refused by the grant with its tip "没有道具配置:<name>".
    获得道具(连接, 种类, 数量);
  }
}

}  // namespace console
