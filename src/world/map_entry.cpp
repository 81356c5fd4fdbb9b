#include "world/map_entry.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "character/appearance.h"
#include "character/document.h"
#include "character/panel_packet.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "world/appearance_packets.h"
#include "world/figures.h"
#include "world/map_cache.h"
#include "world/mercenaries.h"
#include "world/presence.h"

namespace {

constexpr std::int32_t k帮派地图 = 26000;
constexpr std::int32_t k世道地图 = 38004;
constexpr std::int32_t k引魂地图 = 60003;

// An entry tells both maps and shows the entrant everything on the new one: a client
// asking for entries back to back would have the server broadcast for it all the time.
constexpr std::chrono::seconds k换图间隔{1};

// Written before the masked x of every map switch; the client unmasks with it.
constexpr std::uint8_t k过图掩码 = 0x5A;

constexpr std::string_view k假人可邀请 = "#Y当前地图有免费雇佣兵使用，快邀请雇佣兵入队跟你一起战斗吧";
constexpr std::string_view k假人需离队 = "#Y当前地图有免费雇佣兵使用，解除组队即可邀请雇佣兵加入队伍";

enum class 进入方式 {
  完整,  // 加载地图玩家源: follow pets come along
  飞行,  // 加载地图玩家: no follow pets, mercenaries, the panel of a gang member
};

// The characters on the map besides the entrant, in the order of the id table, as the
// client table knows them now.
std::vector<在场角色> 取同图角色(net::ConnectionId 连接, std::int32_t 地图) {
  std::vector<在场角色> 同图;
  for (const auto& [表中ID, 对方] : 客户表().ID表()) {
    if (对方 == 0 || 对方 == 连接) continue;
    在场角色 角色;
    角色.连接 = 对方;
    角色.角色ID = 客户表().取坐标_ID_状态(对方, 角色.坐标, 角色.状态);
    if (角色.角色ID == 0 || 角色.坐标.地图 != 地图) continue;
    同图.push_back(角色);
  }
  return 同图;
}

// What the crowded maps compare of the entrant.
struct 可见键 {
  std::int32_t 帮派ID = 0;
  std::int32_t 等级 = 0;
  std::string 当前妖塔;
};

// Whether the entrant and another character see each other on the map: on the gang map
// members of one gang (two without a gang count as one), on the level map levels of one
// ten, on the tower map climbers of one floor, elsewhere everyone.
bool 互相可见(std::int32_t 地图, const 可见键& 自己, const 在场外观& 对方) {
  switch (地图) {
    case k帮派地图: return 自己.帮派ID == 对方.帮派ID;
    case k世道地图: return 外部_取绝对整(自己.等级) == 外部_取绝对整(对方.等级);
    case k妖塔地图: return 自己.当前妖塔 == 对方.当前妖塔;
    default: return true;
  }
}

// The entrant's arrival to the new map: to everyone there on an open map, else to the
// entrant and those the map's rule lets see it.
void 告知新地图(net::ConnectionId 连接, std::int32_t 地图, const 可见键& 自己, const std::vector<在场角色>& 同图,
               const std::vector<std::shared_ptr<const 在场外观>>& 外观, const 发送缓冲& 缓冲) {
  if (地图 != k帮派地图 && 地图 != k世道地图 && 地图 != k妖塔地图) {
    群发_地图(地图, 缓冲);
    return;
  }
  std::vector<net::ConnectionId> 收件;
  收件.push_back(连接);
  for (std::size_t i = 0; i < 同图.size(); ++i) {
    if (互相可见(地图, 自己, *外观[i])) 收件.push_back(同图[i].连接);
  }
  服务_Send_多(收件, 缓冲);
}

// A character as the entrant's client draws it, where it stands: looks, state and follow
// pets (when they come along).
void 追加角色(发送缓冲& 缓冲, std::int32_t 角色ID, const 角色文档& 文档, const 坐标记录& 坐标, const 状态记录& 状态,
             bool 带宠物) {
  取加载外观(缓冲, 文档, 坐标);
  取加载状态(缓冲, 角色ID, 状态);
  if (带宠物) {
    if (文档.integer("跟宠ID") != 0) 取跟宠外观(缓冲, 文档, 坐标);
    if (文档.integer("跟随宠物ID") != 0) 取宠物跟随外观(缓冲, 文档, 坐标);
  }
}

// A town's free mercenaries stand on its map for a player who can hire one (out of a
// team); every player there is told whether and how.
void 显示雇佣兵(net::ConnectionId 连接, std::int32_t 地图, const 状态记录& 状态) {
  bool 已开启 = false;
  const std::optional<std::int32_t> 数量 = 取雇佣兵数(地图, 已开启);
  if (!数量) return;
  if (状态.在队伍 == 0 && 已开启) {
    取假人组(地图, 连接, k假人起始ID + 1, *数量);
    组合提示(连接, k假人可邀请);
  } else {
    组合提示(连接, k假人需离队);
  }
}

void 进入地图(net::ConnectionId 连接, std::int32_t 旧地图, const 坐标记录& 目标, 进入方式 方式) {
  const bool 带宠物 = 方式 == 进入方式::完整;
  const std::int32_t 地图 = 目标.地图;
  坐标记录 原坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 原坐标, 状态);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("等级") < 1) return;
  // The session stands on the new map before anything is sent: the map's broadcasts
  // below reach the entrant, and the old map's do not.
  坐标记录 寻路目标;
  客户表().置坐标(连接, 目标, 寻路目标, false);
  客户表().置入图时间(连接, core::clock::now());

  const std::int32_t 跟宠ID = 文档.integer("跟宠ID");
  const std::int32_t 跟随宠物ID = 文档.integer("跟随宠物ID");
  if (旧地图 != 0) {
    发送缓冲 消失;
    取角色消失(消失, 角色ID);
    if (跟宠ID != 0) 取角色消失(消失, 跟宠ID);
    if (跟随宠物ID != 0) {
      取角色消失(消失, 跟随宠物ID);
      跟宠按钮(连接, 跟随宠物ID);
    }
    群发_地图(旧地图, 消失);
  }

  文档.set_int("x", 目标.x);
  文档.set_int("y", 目标.y);
  文档.set_int("z", 目标.z);
  文档.set_int("map", 地图);
  置角色(文档);

  发送缓冲 缓冲;
  取清除角色(缓冲, 角色ID, 地图);
  取角色过图(缓冲, 目标);
  地图缓存().取缓存(缓冲, 地图);
  服务_Send_快速(连接, 缓冲);

  // The board is the entrant's own: nobody else needs it redrawn.
  if (地图 == k引魂地图) {
    发送缓冲 引魂;
    取引魂数据(引魂, 文档);
    服务_Send_快速(连接, 引魂);
  }

  缓冲.清空();
  if (带宠物 && 跟随宠物ID != 0) 跟宠按钮(连接, 跟随宠物ID);
  追加角色(缓冲, 角色ID, 文档, 目标, 状态, 带宠物);
  服务_Send_快速(连接, 缓冲);
  if (const std::int32_t 帮派ID = 文档.integer("帮派ID"); 帮派ID != 0) {
    帮派图标包(角色ID, 缓冲, 文档.text("帮派图标"));
  }
  const std::vector<在场角色> 同图 = 取同图角色(连接, 地图);
  const std::vector<std::shared_ptr<const 在场外观>> 外观 = 在场表().取(同图);
  const 可见键 自己{文档.integer("帮派ID"), 文档.integer("等级"), 文档.text("当前妖塔")};
  告知新地图(连接, 地图, 自己, 同图, 外观, 缓冲);

  if (方式 == 进入方式::飞行) 显示雇佣兵(连接, 地图, 状态);

  // The others as they stand, from their ready packets: no document of theirs is read.
  发送缓冲 他人;
  std::size_t 字节数 = 0;
  for (const auto& 一个 : 外观) 字节数 += 一个->字节.size() + 32;
  他人.预留(字节数);
  for (std::size_t i = 0; i < 同图.size(); ++i) {
    const 在场外观& 对方 = *外观[i];
    if (!对方.有等级 || !互相可见(地图, 自己, 对方)) continue;
    追加在场外观(他人, 对方, 同图[i], 带宠物);
  }

  发送缓冲 人物;
  取地图boss(人物, 地图, 连接);
  取地图怪物(人物, 地图);
  取守护神(人物, 地图, 连接);
  if (core::主配置()->text("//xs.切图撒花瓣") == "真") 取撒花瓣(人物);
  服务_Send_快速(连接, 人物);
  服务_Send_快速(连接, std::move(他人));

  if (方式 == 进入方式::飞行) {
    // The panel shows the document as it stands after the whole entry.
    const 角色文档 现在 = 取角色(客户表().取ID(连接));
    if (现在.integer("帮派ID") != 0) {
      发送缓冲 面板;
      快速_角色面板(面板, 现在, 连接);
    }
  }
}

}  // namespace

void 取清除角色(发送缓冲& 缓冲, std::int32_t 角色ID, std::int32_t 地图) {
  封包写入类 写入;
  写入.写十六进制("B0 65");
  写入.写整数(角色ID, true);
  写入.写整数(地图, true);
  写入.追加封包到(缓冲);
}

void 取角色过图(发送缓冲& 缓冲, const 坐标记录& 坐标) {
  封包写入类 写入;
  写入.写十六进制("FF E1");
  写入.写文本(地图缓存().ID取名(坐标.地图));
  写入.写字节(0);
  // The map is scrambled with the position, and x with the mask; wrapping is what the
  // client computes too.
  const auto 混合 = static_cast<std::uint32_t>(坐标.x) * 256u + static_cast<std::uint32_t>(坐标.y);
  写入.写整数(static_cast<std::int32_t>(static_cast<std::uint32_t>(坐标.地图) ^ 混合), true);
  写入.写字节(k过图掩码);
  写入.写字节((坐标.x ^ k过图掩码) & 0xFF);
  写入.写短整数(坐标.x ^ 坐标.y, true);
  写入.写字节(0);
  写入.写十六进制("00 00 00 B1 00 00 00 00 00 00 00");
  写入.追加封包到(缓冲);
}

void 取撒花瓣(发送缓冲& 缓冲) {
  封包写入类 写入;
  写入.写十六进制("D2 A1");
  写入.写文本("棠雨霁");
  写入.追加封包到(缓冲);
}

bool 换图过快(net::ConnectionId 连接) {
  return core::clock::now() - 客户表().取入图时间(连接) < k换图间隔;
}

void 加载地图玩家源(net::ConnectionId 连接, std::int32_t 旧地图, const 坐标记录& 目标) {
  TRACE_ROUTINE("加载地图玩家源");
  进入地图(连接, 旧地图, 目标, 进入方式::完整);
}

void 加载地图玩家(net::ConnectionId 连接, std::int32_t 旧地图, const 坐标记录& 目标) {
  TRACE_ROUTINE("加载地图玩家");
  进入地图(连接, 旧地图, 目标, 进入方式::飞行);
}
