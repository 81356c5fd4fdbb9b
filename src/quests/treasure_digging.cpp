/*
 * Runs a dig from the player's arrival to its payout. 任务_处理挖宝 marks the stored task record as
 * started and shows the bar; 任务_完成挖宝 takes the client's report, finds the marked record, removes
 * the task, pays money and rolls the extras for its kind. On map 5000 the same report may open a
 * clicked chest instead. On both paths the claim, be it task or chest, is gone before anything is
 * paid, and that order keeps one claim from paying twice.
 */
#include "quests/treasure_digging.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "battle/monsters/registry.h"
#include "character/cultivation.h"
#include "character/document.h"
#include "character/experience.h"
#include "character/grants.h"
#include "character/task_store.h"
#include "core/number_helpers.h"
#include "core/position.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/generation/equipment.h"
#include "items/generation/soul_weapons.h"
#include "items/item_grant.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/task_line.h"
#include "quests/treasure_maps.h"
#include "social/chat/chat_packet.h"
#include "world/dialog_packets.h"

namespace {

constexpr std::int32_t k宝箱地图 = 5000;
constexpr std::int32_t k挖宝秒 = 2;
constexpr std::string_view k游戏币字段 = "001B03";

// Repeated amounts act as weights: 5000000 fills seven of the fifteen places and 10000000 just
// one. Adding or removing an entry changes the odds of all the others.
constexpr std::array<std::int32_t, 15> k特级金钱{5000000, 5000000, 5000000, 5000000, 6000000,
                                               5000000, 5000000, 6000000, 5000000, 6000000,
                                               7000000, 7000000, 8000000, 9000000, 10000000};
constexpr std::array<std::int32_t, 27> k超级金钱{500000, 200000, 600000, 200000, 200000, 500000, 200000,
                                               500000, 200000, 200000, 500000, 300000, 300000, 600000,
                                               300000, 500000, 400000, 400000, 800000, 500000, 600000,
                                               700000, 700000, 800000, 800000, 900000, 1000000};
constexpr std::array<std::string_view, 4> k宝石{"召唤令·十二生肖", "超级女娲石", "天星石", "天倾石"};
constexpr std::array<std::string_view, 4> k宝物{"混元金斗", "番天印", "定海珠", "阴阳镜"};

constexpr std::string_view k上古妖王 = "上古妖王";
constexpr std::string_view k万年老妖 = "万年老妖";

// The draw runs from 1 to N, so one is taken off to give an index from 0 to N - 1. N comes from
// the array's type, so a list can grow without a change here.
template <std::size_t N>
std::string_view 抽一个(const std::array<std::string_view, N>& 名单) {
  return 名单[static_cast<std::size_t>(外部_取随机数(1, static_cast<std::int32_t>(N)) - 1)];
}

template <std::size_t N>
std::int32_t 抽金钱(const std::array<std::int32_t, N>& 表) {
  return 表[static_cast<std::size_t>(外部_取随机数(1, static_cast<std::int32_t>(N)) - 1)];
}

void 喜报(std::string_view 名字, std::string_view 任务名, std::string_view 所得) {
  系统_喊话(喊话频道::系统, "#23#Y" + std::string(名字) + "#n在完成#R" + std::string(任务名) + "#n时意外获得了" +
                         std::string(所得) + ",运气真的是太好了!!#23");
}

// An ancient demon let out of the ground; the tip only when it stands on a map.
bool 放出妖王(net::ConnectionId 连接, const 角色文档& 角色, bool 万年) {
  const std::string_view 名 = 万年 ? k万年老妖 : k上古妖王;
  if (!怪物注册表().增加上古万年(名, 角色.integer("等级"), 万年, 角色.text("名字"))) return false;
  文本提示(连接, "你放出了#Y" + std::string(名) + "#n快去剿灭吧");
  return true;
}

void 超级宝藏额外(net::ConnectionId 连接, const 角色文档& 角色) {
  if (取几率(5)) 获得道具(连接, "藏宝箱", 1);
  if (取几率(5)) 获得装备(连接, "", 外部_取绝对整(角色.integer("等级")));
  // At most one demon comes out of a dig. The older kind gets its roll when the first roll missed,
  // and also when it hit but the registry did not take the demon.
  const bool 妖王 = 取几率(2) && 放出妖王(连接, 角色, false);
  if (!妖王 && 取几率(1)) 放出妖王(连接, 角色, true);
}

void 特级宝藏额外(net::ConnectionId 连接, const 角色文档& 角色) {
  const std::string 名字 = 角色.text("名字");
  const bool 妖王 = 取几率(5) && 放出妖王(连接, 角色, false);
  if (!妖王 && 取几率(3)) 放出妖王(连接, 角色, true);
  // The grant stands before the announcement in the condition, so an item that could not be given
  // is not announced to the server.
  if (取几率(1) && 获得道具(连接, "召唤令·上古神兽", 1)) 喜报(名字, k特级宝藏, "一枚#R召唤令·上古神兽#n");
  if (取几率(1)) {
    const std::string_view 宝石 = 抽一个(k宝石);
    if (获得道具(连接, 宝石, 1)) 喜报(名字, k特级宝藏, "#R1#n块#Y" + std::string(宝石) + "#n");
  }
  if (取几率(3)) {
    const std::string_view 宝物 = 抽一个(k宝物);
    if (获得道具(连接, 宝物, 1)) 喜报(名字, k特级宝藏, "#R" + std::string(宝物) + "#n");
  }
  if (取几率(5)) {
    const std::int32_t 阴德 = 外部_取随机数(30, 100);
    获得阴德(连接, 阴德);
    喜报(名字, k特级宝藏, "#R" + std::to_string(阴德) + "#n点阴德");
  }
  if (取几率(1)) {
    const std::string_view 魂器 = 抽取魂器名();
    if (获得魂器(连接, 魂器)) 喜报(名字, k特级宝藏, "#R" + std::string(魂器) + "#n");
  }
}

// The chest the player clicked on 5000 opens once: the flag goes first, and only a chest
// still standing on the player's map pays, so two players at one chest are not both paid.
void 开宝箱(net::ConnectionId 连接, std::int32_t 地图, std::int32_t 宝箱) {
  客户表().置开关宝箱(连接, 0, 0);
  const 怪物记录* 记录 = 怪物注册表().取怪物(宝箱);
  if (记录 == nullptr || 记录->integer("地图") != 地图 || 记录->text("怪物类型") != "宝箱") return;
  // The chest leaves the registry before the reward is drawn; 记录 pointed at it and must not be
  // read from here on.
  怪物注册表().删除怪物(宝箱);
  switch (外部_取随机数(1, 5)) {
    case 1: 获得道行(连接, 9000, true); break;
    case 2: 获得阴德(连接, 外部_取随机数(5, 1000)); break;
    case 3: 获得道具(连接, "完美装备盒子", 外部_取随机数(1, 10)); break;
    case 4: 获得积分(连接, 外部_取随机数(1, 10), "宝箱"); break;
    default: 获得经验(连接, 外部_取随机数(1000000, 5000000), "宝箱", {.显示提示 = true}); break;
  }
}

// The dig that has started ("sun" 1): 超级宝藏 first when both have.
std::optional<任务记录> 已开挖的宝藏(const 任务类& 任务) {
  for (std::string_view 名字 : {k超级宝藏, k特级宝藏}) {
    if (!任务.是否存在(名字)) continue;
    任务记录 记录 = 任务.取任务(名字);
    // A record without a 寻路 text is passed over, because the caller turns that text back into the
    // place to clear.
    if (记录.integer("sun") == 1 && !记录.text("寻路").empty()) return 记录;
  }
  return std::nullopt;
}

}  // namespace

void 任务_处理挖宝(net::ConnectionId 连接, std::string_view 名字) {
  TRACE_ROUTINE("任务_处理挖宝");
  if (名字 != k超级宝藏 && 名字 != k特级宝藏) return;
  任务类 任务;
  任务.打开(客户表().取ID(连接));
  if (!任务.是否存在(名字)) return;
  任务记录 记录 = 任务.取任务(名字);
  if (记录.integer("sun") != 0) return;
  记录.set_int("sun", 1);
  任务.置任务(记录);
  // The bar is sent only once the mark is stored. Otherwise the client could report the end of a
  // dig that 已开挖的宝藏 does not find.
  if (!任务.保存()) return;
  服务_Send(连接, 组进度条包(k挖宝秒, 2, "挖宝中…"));
}

void 任务_完成挖宝(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("任务_完成挖宝");
  const std::string 文本 = 读取.读文本();
  if (读取.取剩余长度() < 0 || core::text_to_int32(文本) != 1) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 坐标记录 坐标 = 客户表().取坐标(连接);
  std::int32_t 宝箱 = 0;
  // A report spent on a chest returns before the tasks are opened, so a dig already started stays
  // for a later report.
  if (坐标.地图 == k宝箱地图 && 客户表().取是否宝箱(连接, 宝箱) != 0) {
    开宝箱(连接, 坐标.地图, 宝箱);
    return;
  }

  任务类 任务;
  任务.打开(角色ID);
  const std::optional<任务记录> 记录 = 已开挖的宝藏(任务);
  if (!记录) return;
  const std::string 名字 = 记录->text("名字");
  // 增加_挖宝任务 set the walk target from this same text, so parsing it again names the same place.
  客户表().删寻路(连接, 文本到坐标(记录->text("寻路")));
  任务.删任务(名字);
  // A task the cache still holds would be paid again.
  if (!任务.保存()) return;
  清除任务(连接, 名字);

  const bool 特级 = 名字 == k特级宝藏;
  const std::int32_t 金钱 = 特级 ? 抽金钱(k特级金钱) : 抽金钱(k超级金钱);
  角色文档 角色 = 取角色(角色ID);
  // A document without a name counts as no character: money and extras are skipped, though the
  // task is already gone.
  if (!角色.text("名字").empty()) {
    const std::int32_t 游戏币 = 封顶相加(角色.integer("游戏币"), 金钱);
    角色.set_int("游戏币", 游戏币);
    // The tip and the panel update go out only when the new sum was stored, so the client is not
    // shown money the character lacks.
    if (置角色(角色)) {
      发送缓冲 批;
      取文本提示(批, "你获得了" + 外部_金币到文本(金钱) + "文钱");
      更新角色面板包_整数型(批, 角色ID, k游戏币字段, 游戏币);
      服务_Send_快速(连接, 批);
    }
    // The extras take just the name and level from 角色 and do not store it again.
    if (特级) {
      特级宝藏额外(连接, 角色);
    } else {
      超级宝藏额外(连接, 角色);
    }
  }
  // This comes last because the next dig may carry the same task name, and the old task must be
  // gone before it is stored. 连续挖宝 set both the switch and the map name read here.
  if (客户表().取自动挖宝(连接) == 1) 自动挖宝(连接, 客户表().取挖宝类型(连接));
}
