#include "pets/ghosts/soul_track.h"

#include <algorithm>
#include <string>

#include "battle/pve_entry.h"
#include "character/cultivation.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "world/appearance_packets.h"

namespace {

constexpr std::int32_t k引魂地图 = 60003;
// The last square: landing on it (or beyond) ends the lap.
constexpr std::int32_t k终点 = 80;
constexpr std::int32_t k后退格数 = 3;
constexpr std::int32_t k道行天数 = 18000;
constexpr std::int32_t k提示类型 = 2;
constexpr std::string_view k引魂凝神草 = "凝神草";
constexpr std::string_view k灵海残卷 = "灵海残卷";
constexpr std::string_view k失败提示 = "小游戏通关#R失败#n，无法获得奖励";

// 82 67 mode 1: the marker moved forward by the die.
void 鬼魂前进包(net::ConnectionId 连接, std::int32_t 点数, std::int32_t 次数) {
  封包写入类 写入;
  写入.写十六进制("82 67 01");
  写入.写字节(点数);
  写入.写字节(std::max(次数, 0));
  写入.写十六进制("00 00");
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

// 82 6F 00 <event id> <text>: the client's result, as it sent it.
void 鬼魂结果回显(net::ConnectionId 连接, std::int32_t 事件ID, std::string_view 文本) {
  封包写入类 写入;
  写入.写十六进制("82 6F 00");
  写入.写字节(事件ID);
  写入.写文本(文本);
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

// The mini-game each square kind opens; 0 for the kinds that open none. Kind 12 opens the
// game of kind 11.
std::int32_t 引魂小游戏(std::int32_t 类型) {
  if (类型 == 12) return 11;
  return 类型 >= 9 && 类型 <= 13 ? 类型 : 0;
}

// The three square kinds that pay: ghost energy, 道行 or the ghost-pet items.
void 引魂收获(net::ConnectionId 连接, 角色文档& 文档, std::int32_t 类型) {
  switch (类型) {
    case 1:
      if (取几率(20.0F)) {
        增加鬼气(连接, 文档, 外部_取随机数(100, 200));
      } else {
        获得道行(连接, k道行天数, true);
      }
      break;
    case 2:
      if (取几率(20.0F)) {
        获得鬼宠道具(连接, k灵海残卷, 外部_取随机数(3, 5));
      } else {
        增加鬼气(连接, 文档, 外部_取随机数(100, 300));
      }
      break;
    case 3:
      if (取几率(20.0F)) {
        获得鬼宠道具(连接, k引魂凝神草, 外部_取随机数(1, 2));
      } else if (取几率(30.0F)) {
        获得鬼宠道具(连接, k灵海残卷, 外部_取随机数(3, 5));
      } else {
        增加鬼气(连接, 文档, 外部_取随机数(100, 400));
      }
      break;
    default: break;
  }
}

// Whether the text is the code stored under that setting. A code the operator left empty
// matches nothing, an empty report included.
bool 是引魂码(const core::TableSnapshot& 配置, std::string_view 键, std::string_view 文本) {
  const std::string 码 = 配置->text(键);
  return !码.empty() && 码 == 文本;
}

}  // namespace

void 增加鬼气(net::ConnectionId 连接, 角色文档& 文档, std::int32_t 数额) {
  文档.set_int("鬼气", 封顶相加(文档.integer("鬼气"), 数额));
  置角色(文档);
  文本提示(连接, "你获得#R" + std::to_string(数额) + "#n点鬼气");
}

void 引魂奖励(net::ConnectionId 连接) {
  if (取几率(10.0F)) {
    获得鬼宠道具(连接, k引魂凝神草, 外部_取随机数(1, 2));
  } else if (取几率(20.0F)) {
    获得鬼宠道具(连接, k灵海残卷, 外部_取随机数(3, 5));
  } else {
    角色文档 文档 = 取角色(客户表().取ID(连接));
    if (文档.integer("ID") != 0) 增加鬼气(连接, 文档, 外部_取随机数(100, 200));
  }
}

bool 获得鬼宠道具(net::ConnectionId 连接, std::string_view 名字, std::int32_t 数量) {
  if (!获得道具(连接, 名字, 数量)) return false;
  鬼魂获得提示(连接, 名字, 数量, k提示类型);
  return true;
}

void 鬼魂倒退(net::ConnectionId 连接, std::int32_t 位置, std::int32_t 后退, std::int32_t 模式) {
  TRACE_ROUTINE("鬼魂倒退");
  const 角色文档 文档 = 取角色(客户表().取ID(连接));
  封包写入类 写入;
  写入.写十六进制("82 67");
  写入.写字节(模式);
  写入.写字节(0);
  写入.写字节(std::max(文档.integer("引魂蟠次数"), 0));
  写入.写字节(位置 - 后退);
  写入.写字节(0);
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 鬼魂事件包(net::ConnectionId 连接, std::int32_t 格, std::int32_t 类型) {
  TRACE_ROUTINE("鬼魂事件包");
  封包写入类 写入;
  写入.写十六进制("82 6B");
  写入.写字节(格);
  写入.写字节(类型);
  写入.写字节(1);
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 鬼魂小游戏包(net::ConnectionId 连接, std::int32_t 游戏) {
  TRACE_ROUTINE("鬼魂小游戏包");
  封包写入类 写入;
  写入.写十六进制("82 6F 01");
  写入.写字节(游戏);
  写入.写文本("succ");
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 鬼魂获得提示(net::ConnectionId 连接, std::string_view 名字, std::int32_t 数量, std::int32_t 类型) {
  TRACE_ROUTINE("鬼魂获得提示");
  封包写入类 写入;
  写入.写十六进制("82 83");
  写入.写文本(名字);
  写入.写字节(数量);
  写入.写字节(类型);
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 鬼魂移动(net::ConnectionId 连接) {
  TRACE_ROUTINE("鬼魂移动");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 客户表().取坐标(连接).地图 != k引魂地图) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 次数 = 文档.integer("引魂蟠次数");
  if (文档.integer("ID") == 0 || 次数 <= 0) return;
  const std::int32_t 点数 = 外部_取随机数(1, 6);
  文档.set_int("引魂位置", std::min(文档.integer("引魂位置") + 点数, k终点));
  文档.set_int("引魂蟠次数", 次数 - 1);
  if (!置角色(文档)) return;
  // A throw leaves one square to resolve; throwing again before it is resolved skips it.
  客户表().置引魂待结(连接, 1);
  鬼魂前进包(连接, 点数, 次数 - 1);
}

void 鬼魂触发事件(net::ConnectionId 连接) {
  TRACE_ROUTINE("鬼魂触发事件");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 客户表().取引魂待结(连接) == 0) return;
  客户表().置引魂待结(连接, 0);
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("ID") == 0) return;
  const std::int32_t 位置 = 文档.integer("引魂位置");
  const std::int32_t 格 = 位置 + 1;
  if (格 >= k终点) {
    文档.set_int("引魂位置", 0);
    文档.set_int("引魂跃度", 1);
    置角色(文档);
    鬼魂倒退(连接, 0, 0, 3);
    return;
  }
  const 配置表 盘 = 文档.object("今日引魂");
  const std::string 格键 = std::to_string(格);
  if (!盘.has(格键)) return;
  const std::int32_t 类型 = 盘.integer(格键);
  switch (类型) {
    case 1:
    case 2:
    case 3:
      引魂收获(连接, 文档, 类型);
      鬼魂事件包(连接, 格, 类型);
      break;
    case 5:
      鬼魂事件包(连接, 格, 类型);
      进入战斗PVE(连接, "引魂恶鬼", 0);
      break;
    case 7:
    case 8:
      文档.set_int("引魂蟠次数", 文档.integer("引魂蟠次数") + (类型 == 7 ? 1 : -1));
      置角色(文档);
      鬼魂事件包(连接, 格, 类型);
      break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: {
      const std::int32_t 游戏 = 引魂小游戏(类型);
      鬼魂事件包(连接, 格, 类型);
      鬼魂小游戏包(连接, 游戏);
      客户表().置引魂事件ID(连接, 游戏);
      break;
    }
    case 14:
      文档.set_int("引魂位置", 0);
      置角色(文档);
      鬼魂倒退(连接, 0, 0, 3);
      鬼魂事件包(连接, 格, 类型);
      break;
    case 15: {
      // The marker stops at the start: square 2 or 3 would take it below 0.
      const std::int32_t 新位置 = std::max(位置 - k后退格数, 0);
      文档.set_int("引魂位置", 新位置);
      置角色(文档);
      鬼魂倒退(连接, 位置, 位置 - 新位置, 2);
      鬼魂事件包(连接, 格, 类型);
      break;
    }
    case 4:
    case 6:
    case 16:
      鬼魂事件包(连接, 格, 类型);
      break;
    default: break;
  }
}

void 鬼魂小游戏结算(net::ConnectionId 连接, std::int32_t 事件ID, std::string_view 文本) {
  TRACE_ROUTINE("鬼魂小游戏结算");
  鬼魂结果回显(连接, 事件ID, 文本);
  // Any report closes the game it answers: a replayed success code finds none open.
  const bool 已开 = 客户表().取引魂事件ID(连接) != 0;
  客户表().置引魂事件ID(连接, 0);
  const core::TableSnapshot 配置 = core::主配置();
  if (是引魂码(配置, "//引魂.失败码1", 文本) || 是引魂码(配置, "//引魂.失败码2", 文本)) {
    文本提示(连接, k失败提示);
    return;
  }
  if (已开 && 是引魂码(配置, "//引魂.成功码", 文本)) 引魂奖励(连接);
}

void 鬼魂小游戏请求(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("鬼魂小游戏请求");
  const std::string 文本 = 读取.读文本();
  鬼魂小游戏结算(连接, 客户表().取引魂事件ID(连接), 文本);
  引魂数据(连接);
}
