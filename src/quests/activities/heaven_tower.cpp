#include "quests/activities/heaven_tower.h"

#include <optional>
#include <string_view>

#include "battle/battle_manager.h"
#include "core/position.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "net/hex_bytes.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/star_lords.h"
#include "quests/task_line.h"
#include "quests/tower_tasks.h"
#include "session/client_table.h"
#include "social/chat/chat_packet.h"
#include "world/dialog_packets.h"
#include "world/map_entry.h"

namespace {

constexpr std::string_view k通天塔任务 = "通天塔";
constexpr 坐标记录 k塔外{99, 21, 6, 5000};
constexpr std::int32_t k塔顶 = 200;
// Defeats above the target floor a climb survives.
constexpr std::int32_t k失败机会 = 3;
// A climb that ends more floors than this above its target is announced.
constexpr std::int32_t k额外层数 = 20;
constexpr std::int32_t k喊话频道 = 6;
constexpr std::int32_t k飞跃单价 = 108;  // 金元宝 a floor
constexpr std::int32_t k确认字节 = 6;
constexpr std::int32_t k兑换窗口 = 50000;

constexpr std::int32_t k未挑战 = 1;
constexpr std::int32_t k已挑战 = 2;

// The reward-kind window: text8 "通天塔", 01 00 00 00 3C, text8 "通天塔奖励选择". The
// choice comes back as B1 73.
constexpr std::string_view k奖励类型窗口 =
    "4D 5A 00 00 00 00 00 00 00 1D B1 72 06 CD A8 CC EC CB FE 01 00 00 00 3C 0E CD A8 CC EC CB FE BD B1 C0 F8 D1 A1 "
    "D4 F1";

constexpr std::string_view k通天塔组队 = "组队挑战不可获得任何奖励";

bool 通天塔在队伍(net::ConnectionId 连接) { return 客户表().取状态(连接).在队伍 != 0; }

void 移出塔外(net::ConnectionId 连接) { 加载地图玩家源(连接, 客户表().取坐标(连接).地图, k塔外); }

std::string 额外层数公告(const 角色文档& 文档, std::int32_t 额外) {
  return "听闻#Y" + 文档.text("名字") + "#n在通天塔中大展雄风,成功额外挑战了#R" + std::to_string(额外) +
         "层#n的星君,真是实力超群啊！";
}

// After the third defeat above the target the climb ends; far past the target it is
// announced, and the next-floor request (兑换) also earns the 天星石 exchange.
void 失败用尽(net::ConnectionId 连接, std::int32_t 角色ID, 任务类& 任务, const 任务记录& 记录, bool 兑换) {
  角色文档 文档 = 通天塔_结束(连接, 角色ID, 任务);
  文档.set_int("通天塔活跃度", 1);
  const std::int32_t 额外 = 记录.integer("min") - 记录.integer("max");
  if (额外 > k额外层数 && 兑换) 文档.set_int("通天兑换", 1);
  置角色(文档);
  if (额外 > k额外层数) 系统_喊话(k喊话频道, 额外层数公告(文档, 额外));
}

// The climb held and the lord drawn for a next floor (the draw is taken whatever comes
// next, as the settlement takes it).
struct 爬塔 {
  任务类 任务;
  任务记录 记录;
  std::string 星君;
  std::int32_t 星君NPC = 0;
};

std::optional<爬塔> 取爬塔(std::int32_t 角色ID) {
  爬塔 塔;
  取随机星君(塔.星君, 塔.星君NPC);
  塔.任务.打开(角色ID);
  if (!塔.任务.是否存在(k通天塔任务)) return std::nullopt;
  塔.记录 = 塔.任务.取任务(k通天塔任务);
  return 塔;
}

}  // namespace

bool 通天塔_换层(net::ConnectionId 连接, 任务类& 任务, 任务记录 记录, std::int32_t 层, const std::string& 星君,
            std::int32_t 星君NPC, 发送缓冲& 批) {
  记录.set_text("介绍", 通天塔介绍(记录.integer("max"), 层, 星君));
  const std::string 窗口 = 通天塔窗口(星君);
  记录.set_text("窗口", 窗口);
  记录.set_int("min", 层);
  记录.set_int("对话", 星君NPC);
  记录.set_text("星君", 星君);
  if (!存入任务(任务, 记录, 批)) return false;
  通天塔_进塔(连接, 记录, k未挑战, false);
  取自动寻路(批, 窗口, k通天塔任务);
  return true;
}

角色文档 通天塔_结束(net::ConnectionId 连接, std::int32_t 角色ID, 任务类& 任务) {
  删除任务(连接, 任务, k通天塔任务);
  移出塔外(连接);
  角色文档 文档 = 取角色(角色ID);
  文档.set_int("通天塔", 1);
  return 文档;
}

void 检测_通天塔任务(net::ConnectionId 连接) {
  TRACE_ROUTINE("检测_通天塔任务");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  const 角色文档 文档 = 取角色(角色ID);
  if (任务.是否存在(k通天塔任务)) {
    通天塔_进塔(连接, 任务.取任务(k通天塔任务), 文档.integer("通天塔状态类型"), false);
  } else if (文档.integer("通天塔") < 1) {
    服务_Send(连接, 十六进制到字节集(k奖励类型窗口));
  } else {
    文本提示(连接, "今天已经完成通天塔挑战了");
  }
}

void 对换天星石(net::ConnectionId 连接) {
  TRACE_ROUTINE("对换天星石");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  封包写入类 写入;
  写入.写十六进制("A0 35");
  写入.写短整数(k兑换窗口, true);
  写入.写短整数(取角色(角色ID).integer("通天兑换"), true);
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

void 更新下一层(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("更新下一层");
  // The next floor and the climb's end move the climber: nothing in a battle.
  if (战斗中(连接)) return;
  if (通天塔在队伍(连接)) return 文本提示(连接, k通天塔组队);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  std::optional<爬塔> 塔 = 取爬塔(角色ID);
  if (!塔) return;
  auto& [任务, 记录, 星君, 星君NPC] = *塔;
  if (记录.integer("sun") >= k失败机会) return 失败用尽(连接, 角色ID, 任务, 记录, true);
  // Only past the floor's lord: the request would otherwise climb the tower unfought.
  if (取角色(角色ID).integer("通天塔状态类型") != k已挑战) return;
  const std::int32_t 层 = 记录.integer("min") + 1;
  if (层 > k塔顶) {
    角色文档 文档 = 通天塔_结束(连接, 角色ID, 任务);
    置角色(文档);
    系统_喊话(k喊话频道, "听闻#Y" + 文档.text("名字") + "#n在通天塔中大展雄风,成功登上塔顶,真是实力超群啊！");
    return;
  }
  发送缓冲 批;
  if (通天塔_换层(连接, 任务, 记录, 层, 星君, 星君NPC, 批)) {
    角色文档 文档 = 取角色(角色ID);
    文档.set_int("通天塔状态类型", k未挑战);
    置角色(文档);
  }
  服务_Send_快速(连接, 批);
}

void 飞越通天塔(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("飞越通天塔");
  const std::optional<std::int32_t> 层数 = core::exact_int32(读取.读文本());
  if (通天塔在队伍(连接)) return 文本提示(连接, k通天塔组队);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  任务类 任务;
  任务.打开(角色ID);
  if (!任务.是否存在(k通天塔任务)) return;
  // No floor count below one: a count of 0 or less would fly down and quote a price the
  // confirmation would pay out.
  if (!层数 || *层数 < 1) return;
  const std::int64_t 目标层 = static_cast<std::int64_t>(任务.取任务(k通天塔任务).integer("min")) + *层数;
  if (目标层 > k塔顶) return 文本提示(连接, "#Y飞跃层数超过通天层数，无法飞跃，请更换飞跃层数");
  const std::int32_t 价格 = *层数 * k飞跃单价;
  客户表().置通天塔飞跃(连接, 飞跃记录{*层数, static_cast<std::int32_t>(目标层)});
  封包写入类 写入;
  写入.写十六进制("FD 0A");
  写入.写短整数(6, true);
  写入.写文本("是否消耗#R" + std::to_string(价格) + "#n元宝,飞升至#R" + std::to_string(目标层) + "#n层?");
  写入.写整数(角色ID, true);
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

void 确定飞跃(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("确定飞跃");
  读取.跳过(1);
  if (读取.读字节() != k确认字节) return;
  // The flight moves the climber: nothing in a battle, and the quote stays.
  if (战斗中(连接)) return;
  if (通天塔在队伍(连接)) return 文本提示(连接, k通天塔组队);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  // One quote flies once; a confirmation without one does nothing.
  const 飞跃记录 飞跃 = 客户表().取走通天塔飞跃(连接);
  if (飞跃.层数 < 1) return;
  std::optional<爬塔> 塔 = 取爬塔(角色ID);
  if (!塔) return;
  auto& [任务, 记录, 星君, 星君NPC] = *塔;
  if (记录.integer("sun") >= k失败机会) return 失败用尽(连接, 角色ID, 任务, 记录, false);
  // The quote holds only on the floor it was made on.
  if (记录.integer("min") + 飞跃.层数 != 飞跃.目标层) return;
  const std::int32_t 价格 = 飞跃.层数 * k飞跃单价;
  if (取角色(角色ID).integer("金元宝") < 价格) return 文本提示(连接, "#R金元宝不足，无法飞跃");
  发送缓冲 批;
  if (通天塔_换层(连接, 任务, 记录, 飞跃.目标层, 星君, 星君NPC, 批)) {
    角色文档 文档 = 取角色(角色ID);
    const std::int32_t 余额 = 文档.integer("金元宝") - 价格;
    文档.set_int("金元宝", 余额);
    文档.set_int("通天塔状态类型", k未挑战);
    // The next win pays once for every floor flown.
    文档.set_int("通天塔飞跃层数", 飞跃.层数);
    置角色(文档);
    更新角色面板包_整数型(批, 角色ID, "007803", 余额);
  }
  服务_Send_快速(连接, 批);
}

void 通天塔_出塔(net::ConnectionId 连接) {
  TRACE_ROUTINE("通天塔_出塔");
  if (战斗中(连接) || 客户表().取坐标(连接).地图 != k通天塔地图 || 换图过快(连接)) return;
  移出塔外(连接);
}
