#include "items/transformation.h"

#include <array>
#include <string>

#include "character/bag_store.h"
#include "character/bonus_packet.h"
#include "character/formula.h"
#include "character/store.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/item_packet.h"
#include "items/look_update.h"
#include "items/transformation_cards.h"
#include "session/client_table.h"
#include "net/hex_bytes.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "social/teams/team_lists.h"

namespace {

constexpr std::string_view k任务名 = "千变万化";
// Twelve hours: the end time in seconds, the task's "min" in minutes.
constexpr std::int32_t k持续秒数 = 43200;
constexpr std::int32_t k持续分钟 = 720;

// The client's look refresh after a change of fashion: A2 21 with "equip_fasion", then a
// packet 1D 48 whose frame carries 73 C6 00 00 where frames carry zeros. The client wants
// these bytes as they stand, so they never pass the frame writer.
constexpr std::string_view k外观刷新 =
    "4D 5A 00 00 00 00 00 00 00 0F A2 21 0C 65 71 75 69 70 5F 66 61 73 69 6F 6E "
    "4D 5A 73 C6 00 00 00 00 00 0B 1D 48 C7 19 9E D4 A1 08 9F D0 66";

// A card key that adds its amount to fields of the document.
struct 加成键 {
  std::string_view 键;
  std::array<std::string_view, 5> 字段;
};
constexpr 加成键 k加成键[] = {
    {"抗中毒", {"抗中毒1"}},
    {"抗冰冻", {"抗冰冻1"}},
    {"抗遗忘", {"抗遗忘1"}},
    {"抗昏睡", {"抗昏睡1"}},
    {"抗混乱", {"抗混乱1"}},
    {"抗金", {"抗金1"}},
    {"抗木", {"抗木1"}},
    {"抗水", {"抗水1"}},
    {"抗火", {"抗火1"}},
    {"抗土", {"抗土1"}},
    {"反击率", {"反击率1"}},
    {"反击数", {"反击数1"}},
    {"反震率", {"反震率1"}},
    {"反震度", {"反震度1"}},
    {"强力遗忘", {"强力遗忘1"}},
    {"强力中毒", {"强力中毒1"}},
    {"强力冰冻", {"强力冰冻1"}},
    {"强力昏睡", {"强力昏睡1"}},
    {"强力混乱", {"强力混乱1"}},
    {"抗物理", {"抗物理1"}},
    {"抗法术", {"抗法术1"}},
    {"物理必杀率", {"物理必杀率1"}},
    {"物理连击率", {"物理连击率1"}},
    {"法术必杀率", {"法术必杀率1"}},
    // The battle code reads the count as 次.
    {"物理连击数", {"物理连击次1"}},
    {"所有抗性", {"抗金1", "抗木1", "抗水1", "抗火1", "抗土1"}},
    {"所有抗异常", {"抗遗忘1", "抗中毒1", "抗冰冻1", "抗昏睡1", "抗混乱1"}},
    {"忽视所有抗性", {"忽视金1", "忽视木1", "忽视水1", "忽视火1", "忽视土1"}},
    {"忽视所有抗异常", {"忽视遗忘1", "忽视中毒1", "忽视冰冻1", "忽视昏睡1", "忽视混乱1"}},
};

// A card key whose share is a percent of the character's own value. The share is kept
// apart (份额) and added to the card's bonus field (加成).
struct 比例键 {
  std::string_view 键;
  std::string_view 份额;
  std::array<std::string_view, 3> 基础;
  std::string_view 加成;
};
constexpr 比例键 k比例键[] = {
    {"气血", "变身卡气血", {"气血", "附加气血", "悟道气血"}, "附加气血1"},
    // Without 悟道法力.
    {"法力", "变身卡法力", {"附加法力", "法力"}, "附加法力1"},
    {"速度", "变身卡速度", {"附加速度", "速度", "悟道速度"}, "附加速度1"},
    {"防御", "变身卡防御", {"附加防御", "防御", "悟道防御"}, "附加防御1"},
    {"物伤", "变身卡物伤", {"附加物伤", "物伤", "悟道物伤"}, "附加物伤1"},
    {"法伤", "变身卡法伤", {"附加法伤", "法伤", "悟道法伤"}, "附加法伤1"},
};

std::string 五行文本(std::int32_t 相性) {
  switch (相性) {
    case 1: return "金";
    case 2: return "木";
    case 3: return "水";
    case 4: return "火";
    case 5: return "土";
    default: return "无";
  }
}

// The pet's entry of a table keyed by pet name; empty when there is none. Pet names are
// keys as they stand, never paths.
配置表 宠物条目(std::string_view 表名, std::string_view 宠物) {
  return character::member_of(*core::取数据表(表名), 宠物);
}

// What the sender may use: a named item of the card kind, in the bag or the card bag.
// Anything else (worn equipment, a warehouse item, an empty slot) stays where it is.
bool 可用作变身卡(std::int32_t 格, const 物品文档& 物品) {
  const bool 卡格 = (格 >= k背包首格 && 格 <= k背包末格) || (格 >= k卡包首格 && 格 <= k卡包末格);
  return 卡格 && !物品.text("//0.1").empty() && 物品.integer("//0.74") == k变身卡种类;
}

}  // namespace

void 追加外观刷新(发送缓冲& 缓冲) {
  static const 字节集 字节 = 十六进制到字节集(k外观刷新);
  缓冲.追加(字节);
}

void 变身卡属性(角色文档& 文档, std::string_view 键, std::int32_t 数额, bool 应用) {
  TRACE_ROUTINE("变身卡属性");
  if (!应用) {
    for (const 加成键& 项 : k加成键) {
      for (std::string_view 字段 : 项.字段) {
        if (!字段.empty()) 文档.set_int(字段, 0);
      }
    }
    for (const 比例键& 项 : k比例键) {
      文档.set_int(项.份额, 0);
      文档.set_int(项.加成, 0);
    }
    return;
  }
  for (const 加成键& 项 : k加成键) {
    if (项.键 != 键) continue;
    for (std::string_view 字段 : 项.字段) {
      if (!字段.empty()) 文档.set_int(字段, 截断取值(static_cast<double>(文档.integer(字段)) + 数额));
    }
    return;
  }
  for (const 比例键& 项 : k比例键) {
    if (项.键 != 键) continue;
    double 基础 = 0;
    for (std::string_view 字段 : 项.基础) {
      if (!字段.empty()) 基础 += 文档.integer(字段);
    }
    const std::int32_t 份额 = 截断取值(基础 * 数额 / 100);
    文档.set_int(项.份额, 份额);
    文档.set_int(项.加成, 截断取值(static_cast<double>(文档.integer(项.加成)) + 份额));
    return;
  }
}

void 使用变身卡(net::ConnectionId 目标连接, std::int32_t 目标ID, std::string_view 卡名) {
  TRACE_ROUTINE("使用变身卡");
  角色文档 文档 = 取角色(目标ID);
  const std::string 宠物 = 变身卡宠物名(卡名);
  const 配置表 宠物配置 = 宠物条目("宠物配置", 宠物);
  const 配置表 属性 = 宠物条目("变身卡属性", 宠物);
  const std::int32_t 图标 = 宠物配置.integer("icon");

  // A fashion worn keeps its look over the card's.
  if (文档.integer("时装") == 0) {
    文档.set_int("时装", 图标);
    文档.set_int("时装1", 图标);
  }
  文档.set_text("变身卡名字", 卡名);
  地图外观更新(文档);

  std::string 奖励;
  for (const std::string& 键 : 属性.member_names()) {
    if (键.empty()) continue;
    const std::int32_t 数额 = 属性.integer(键);
    变身卡属性(文档, 键, 数额, true);
    // A key no field takes still gets its line.
    if (!奖励.empty()) 奖励 += "\r\n";
    奖励 += "#B" + 键 + "#n增加:#R" + std::to_string(数额) + "#n%";
  }
  文档.set_int("变身卡时间戳", static_cast<std::int64_t>(取时间戳()) + k持续秒数);
  置角色(文档);

  发送缓冲 缓冲;
  快速_角色增益(缓冲, 文档, false);
  追加外观刷新(缓冲);

  const std::string 小时 = std::to_string(k持续分钟 / 60);
  任务类 任务;
  任务.打开(目标ID);
  任务记录 记录;
  记录.set_text("名字", k任务名);
  记录.set_text("介绍", "你使用了#R" + std::string(卡名) + "(" + 五行文本(宠物配置.integer("phase")) +
                          ")#n，变身卡效果持续时间#R" + 小时 + "小时#n，此效果下线后不消失，但仍然计时");
  记录.set_text("奖励", 奖励);
  记录.set_text("窗口", std::string(卡名) + "，剩余#R" + 小时 + "小时");
  记录.set_number("min", k持续分钟);
  存入任务(任务, 记录, 缓冲);

  服务_Send_快速(目标连接, 缓冲);
  // The members' lists show the card and its end time.
  队伍_更新队伍(目标连接);
}

void 取背包变身卡(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("取背包变身卡");
  const std::int32_t 格 = 读取.读短整数();
  const std::int32_t 目标ID = 读取.读整数();
  const std::int32_t 自己ID = 客户表().取ID(连接);
  if (目标ID == 0 || 自己ID == 0) return;
  const bool 对自己 = 目标ID == 自己ID;
  // Only a target in the game: the task list that guards against a second card lives in
  // the cache only while its character plays.
  const net::ConnectionId 目标连接 = 对自己 ? 连接 : 客户表().ID取客户(目标ID);
  if (目标连接 == 0) return;
  任务类 任务;
  任务.打开(目标ID);
  if (!任务.opened()) return;
  if (任务.是否存在(k任务名)) {
    文本提示(连接, 对自己 ? "#Y你身上已经存在变身卡，取消千变万化任务消除变身后在次使用哦"
                         : "#Y他身上已经存在变身卡，对方取消千变万化任务消除变身后才可以为他使用哦");
    return;
  }

  背包类 背包;
  if (!背包.打开背包(自己ID)) return;
  const 物品文档 卡 = 背包.取物品(格);
  if (!可用作变身卡(格, 卡)) return;
  const std::string 卡名 = 卡.text("//0.1");
  背包.删物品(格);
  // The bag is saved before the client hears of the empty slot: a card the cache still
  // holds (the write refused) must not transform anyone.
  if (!背包.保存()) return;
  发送缓冲 缓冲;
  if (格 >= k卡包首格) {
    快速_置空卡包_单(缓冲, 格);
  } else {
    快速_置空背包_单(缓冲, 格);
  }
  服务_Send_快速(连接, 缓冲);

  使用变身卡(目标连接, 目标ID, 卡名);
  初始化变身卡包(连接);
}

void 变身结束(net::ConnectionId 连接) {
  TRACE_ROUTINE("变身结束");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  if (!文档.has("变身卡名字")) {
    文本提示(连接, "#R千变万化清除失败");
    return;
  }
  const 配置表 属性 = 宠物条目("变身卡属性", 变身卡宠物名(文档.text("变身卡名字")));
  文档.remove("变身卡名字");
  // A card without attributes put none on, so none come off.
  for (const std::string& 键 : 属性.member_names()) {
    if (键.empty()) continue;
    变身卡属性(文档, 键, 0, false);
    break;
  }
  // A fashion put on while transformed stays on.
  if (文档.integer("时装") == 文档.integer("时装1")) {
    文档.set_int("时装", 0);
    文档.set_int("时装1", 0);
  }
  置角色(文档);

  发送缓冲 缓冲;
  追加外观刷新(缓冲);
  快速_角色增益(缓冲, 文档, false);
  服务_Send_快速(连接, 缓冲);

  任务类 任务;
  任务.打开(角色ID);
  文本提示(连接, "#Y千变万化清除成功");
  清除任务(连接, k任务名);
  任务.删任务(k任务名);
  任务.保存();
  地图外观更新(文档);
  队伍_更新队伍(连接);
}
