#include "pets/mounts/mounts.h"

#include <array>
#include <string>

#include "battle/battle_manager.h"
#include "character/appearance.h"
#include "character/bonus_packet.h"
#include "character/computation.h"
#include "character/formula.h"
#include "character/panel_packet.h"
#include "core/config.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/panel.h"
#include "pets/panels/state_packets.h"
#include "pets/pet_removal.h"
#include "pets/record.h"
#include "world/appearance_packets.h"

namespace {

constexpr std::int32_t k坐骑外观偏移 = 1000;
constexpr std::int64_t k转化费用 = 1'000'000;
constexpr std::string_view k彩凤之魂 = "彩凤之魂";

// Each bonus: 基 × t + 级 × t × L, with t the mount's tier and L its level.
struct 坐骑附加项 {
  std::string_view 键;
  double 基;
  double 级 = 0;
};
constexpr std::array<坐骑附加项, 10> k坐骑附加 = {{
    {"坐骑附加力量", 2},
    {"坐骑附加灵力", 2},
    {"坐骑附加敏捷", 2},
    {"坐骑附加体质", 2},
    {"坐骑附加气血", 122},
    {"坐骑附加法力", 102},
    {"坐骑附加物伤", 100, 4},
    {"坐骑附加法伤", 140, 3},
    {"坐骑附加速度", 4},
    {"坐骑附加防御", 102, 3},
}};

// A mount the character carries (positions 1 to 8); an empty record for any other ID.
宠物记录 携带坐骑(const 宠物仓库类& 仓库, std::int32_t 宠物ID) {
  宠物记录 宠物 = 仓库.取宠物(宠物ID);
  const std::int32_t 位置 = 宠物.integer("位置");
  if (!宠物.has("ID") || 位置 < 1 || 位置 > pets::k携带位置末 || 宠物.integer("是否坐骑") == 0) return {};
  return 宠物;
}

void 下坐骑(角色文档& 文档) {
  for (std::string_view 键 : {"移速", "乘骑", "坐骑", "双飞"}) 文档.set_int(键, 0);
  置坐骑附加(文档, {});
}

}  // namespace

void 置坐骑附加(角色文档& 文档, const 宠物记录& 坐骑) {
  const double t = 坐骑.integer("介数");
  const double L = 坐骑.integer("等级");
  for (const 坐骑附加项& 项 : k坐骑附加) 文档.set_int(项.键, 截断取值(项.基 * t + 项.级 * t * L));
}

void 宠物_乘骑坐骑(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_乘骑坐骑");
  乘骑坐骑(连接, 读取.读整数());
}

void 乘骑坐骑(net::ConnectionId 连接, std::int32_t 宠物ID) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 在骑 = 文档.integer("乘骑");
  if (在骑 == 宠物ID) return;
  宠物记录 坐骑;
  if (宠物ID != 0) {
    宠物仓库类 仓库;
    仓库.打开宠物(角色ID);
    坐骑 = 携带坐骑(仓库, 宠物ID);
    if (坐骑.empty()) return;
  }

  发送缓冲 缓冲;
  if (在骑 != 0) {
    下坐骑(文档);
    设置_宠物参战(缓冲, 宠物ID, pets::k无状态);
    设置_宠物乘骑(缓冲, 宠物ID);
  }
  if (宠物ID != 0) {
    if (坐骑.integer64("风灵丸") > 取时间戳()) 文档.set_int("移速", 4 * 坐骑.integer64("介数"));
    置坐骑附加(文档, 坐骑);
    文档.set_int("乘骑", 宠物ID);
    文档.set_int("坐骑", 坐骑.integer64("头像") + k坐骑外观偏移);
    文档.set_int("双飞", 坐骑.integer("双飞"));
    设置_宠物参战(缓冲, 宠物ID, pets::k乘骑状态);
    设置_宠物乘骑(缓冲, 宠物ID);
  }
  if (!置角色(文档)) return;
  计算角色(文档, true);
  快速_角色增益(缓冲, 文档, false);
  快速_角色面板(缓冲, 文档, 0);
  取更新外观(缓冲, 文档);
  服务_Send_快速(连接, 缓冲);
  角色_更新当前(连接);
}

void 计算坐骑附加属性(net::ConnectionId 连接) {
  TRACE_ROUTINE("计算坐骑附加属性");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  宠物记录 坐骑;
  if (const std::int32_t 乘骑 = 文档.integer("乘骑"); 乘骑 != 0) {
    宠物仓库类 仓库;
    仓库.打开宠物(角色ID);
    坐骑 = 仓库.取宠物(乘骑);
  }
  置坐骑附加(文档, 坐骑);
  if (!置角色(文档)) return;
  计算角色(文档, true);
  发送缓冲 缓冲;
  快速_角色增益(缓冲, 文档, false);
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(连接, 缓冲);
}

void 宠物_取出彩凤(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_取出彩凤");
  const std::int32_t 位置 = 读取.读字节();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 位置 < 1 || 位置 > pets::k携带位置末) return;
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return;
  宠物记录 宠物 = 仓库.位置取宠物(位置);
  if (宠物.integer("双飞") != 1) return;
  // The soul goes only where the bag has room for it (the bag says so when it has not).
  if (!可获得道具(连接, k彩凤之魂, 1)) return;
  宠物.set_int("双飞", 0);
  仓库.置宠物(宠物);
  if (!仓库.保存()) return;
  发送缓冲 缓冲;
  快速_宠物面板(缓冲, 宠物);
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("乘骑") == 宠物.integer("ID")) {
    文档.set_int("双飞", 0);
    取更新外观(缓冲, 文档);
    置角色(文档);
  }
  服务_Send_快速(连接, 缓冲);
  获得道具(连接, k彩凤之魂, 1);
}

void 宠物_转化灵魂(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_转化灵魂");
  const std::int32_t 位置 = 读取.读短整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 位置 < 1 || 位置 > pets::k携带位置末) return;
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return;
  const 宠物记录 坐骑 = 仓库.位置取宠物(位置);
  const std::int32_t 宠物ID = 坐骑.integer("ID");
  if (坐骑.integer("是否坐骑") != 1 || 宠物ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("乘骑") == 宠物ID) {
    文本提示(连接, "乘骑中无法转化");
    return;
  }
  // A mount set to fight or to assist goes as any other, its duty cleared; none goes while
  // its owner fights.
  if (战斗中(连接)) return;
  // Only a tier that has a soul is charged for, and only when the bag takes the soul.
  const std::int32_t 介数 = 坐骑.integer("介数");
  if (介数 < 2 || 介数 > 4) return;
  const std::int64_t 余额 = 文档.integer64("游戏币");
  if (余额 < k转化费用) return;
  const std::string 灵魄 = std::to_string(介数) + "阶骑宠灵魄";
  if (!可获得道具(连接, 灵魄, 1)) return;

  const auto 新余额 = static_cast<std::int32_t>(余额 - k转化费用);
  文档.set_int("游戏币", 新余额);
  if (!置角色(文档)) return;
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, "001B03", 新余额);
  // A mount the cache would not let go of stays a mount: its price comes back and no soul
  // is made of it.
  if (!宠物离开(连接, 角色ID, 仓库, 宠物ID, 缓冲)) {
    文档.set_int("游戏币", 余额);
    置角色(文档);
    return;
  }
  服务_Send_快速(连接, 缓冲);
  获得道具(连接, 灵魄, 1);
}

std::int32_t 取时装外观(std::string_view 名字) {
  // The name is one member as it stands, never a path.
  return core::取数据表("时装配置")->object(名字).integer("外观");
}
