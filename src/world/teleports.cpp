#include "world/teleports.h"

#include <array>
#include <string>

#include "arena/entry.h"
#include "battle/battle_manager.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "quests/activities/heaven_tower.h"
#include "session/client_table.h"
#include "world/map_cache.h"
#include "world/map_entry.h"
#include "world/walking.h"

namespace {

// The heavenly palace of the world map: its flight lands through the NPC teleport.
constexpr std::int32_t k灵霄宝殿 = 50003;
constexpr std::string_view k灵霄宝殿传送 = "【传送】(灵霄宝殿)";
constexpr std::string_view k出塔 = "传送出塔";
// Every NPC teleport arrives facing this way; an exit's arrival faces 0.
constexpr std::int32_t kNPC传送朝向 = 6;
// x, y and facing of a world-map flight to any other map.
constexpr std::int32_t k飞图坐标字节 = 9;

struct NPC传送点 {
  std::string_view 地图名;
  std::int32_t x;
  std::int32_t y;
  bool 证道殿 = false;  // the statue dialog of the hall asks which one was visited
};

// Compared in this order; the first row whose name matches gives the point.
constexpr std::array<NPC传送点, 27> kNPC传送表{{
    {"贪吃鬼差", 32, 40},   {"阴路冰火", 35, 24},         {"玉露仙池", 40, 40},
    {"西昆仑", 31, 27},     {"金系证道殿", 59, 38, true}, {"木系证道殿", 59, 38, true},
    {"水系证道殿", 59, 38, true}, {"火系证道殿", 59, 38, true}, {"土系证道殿", 59, 38, true},
    {"七宝林", 27, 16},     {"八德池", 34, 17},           {"大罗宫", 39, 35},
    {"碧游宫", 30, 35},     {"骷髅山", 39, 44},           {"五龙山", 43, 22},
    {"终南山", 36, 20},     {"乾元山", 32, 41},           {"凤凰山", 46, 26},
    {"东海渔村", 64, 77},   {"龙宫", 27, 22},             {"蓬莱岛", 31, 52},
    {"鬼门关", 32, 36},     {"方丈岛", 68, 59},           {"天墉城", 95, 64},
    {"功能大厅", 59, 38},   {"灵霄宝殿", 10, 47},         {"地府引魂", 20, 20},
}};

// The player goes from the old map onto the new position: stored first (with the
// quest's arrival check), then the map entry. A world-map flight comes without its
// follow pets (加载地图玩家); every other move brings them (加载地图玩家源).
// Every move here is one a client asked for: none takes a fighter off the map its battle
// runs on, and none puts anyone the tournament did not sign up onto its field.
void 切换地图(net::ConnectionId 连接, std::int32_t 旧地图, const 坐标记录& 坐标, bool 带跟宠) {
  if (战斗中(连接) || !试道场可进(客户表().取ID(连接), 坐标.地图) || 换图过快(连接)) return;
  置坐标并检测寻路(连接, 客户表().取ID(连接), 坐标);
  if (带跟宠) {
    加载地图玩家源(连接, 旧地图, 坐标);
  } else {
    加载地图玩家(连接, 旧地图, 坐标);
  }
}

}  // namespace

bool 取NPC传送坐标(std::string_view 文本, 坐标记录& 坐标, net::ConnectionId 连接) {
  const std::string 名称 = 文本_取中间(文本, "(", ")");
  const std::int32_t 地图 = 地图缓存().名取ID(名称);
  坐标.地图 = 地图;
  坐标.z = kNPC传送朝向;
  // A map the cache does not know would put the player on map 0, outside every map.
  if (地图 == 0) return false;
  for (const NPC传送点& 点 : kNPC传送表) {
    if (点.地图名 != 名称) continue;
    坐标.x = 点.x;
    坐标.y = 点.y;
    if (点.证道殿) 客户表().置正道殿ID(连接, 名称);
    return true;
  }
  return false;
}

void 地图_NPC传送(net::ConnectionId 连接, std::string_view 文本) {
  TRACE_ROUTINE("地图_NPC传送");
  if (文本 == k出塔) return 通天塔_出塔(连接);
  坐标记录 坐标;
  if (!取NPC传送坐标(文本, 坐标, 连接)) return;
  切换地图(连接, 客户表().取坐标(连接).地图, 坐标, true);
}

void 地图_世界飞图源(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("地图_世界飞图源");
  const std::int32_t 地图 = 读取.读整数();
  if (地图 == k灵霄宝殿) {
    地图_NPC传送(连接, k灵霄宝殿传送);
    return;
  }
  // Only a whole request to a map the cache knows: anything else would land the player
  // on map 0 or at a point read past the packet's end.
  if (地图缓存().ID取名(地图).empty() || 读取.取剩余长度() < k飞图坐标字节) return;
  坐标记录 坐标;
  坐标.x = 读取.读整数();
  坐标.y = 读取.读整数();
  坐标.z = 读取.读字节();
  坐标.地图 = 地图;
  切换地图(连接, 客户表().取坐标(连接).地图, 坐标, false);
}

void 地图_传送切图(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("地图_传送切图");
  const std::string 出口名 = 读取.读文本();
  const std::int32_t 旧地图 = 客户表().取坐标(连接).地图;
  // Only an exit of the current map whose destination the cache knows.
  const 坐标记录 坐标 = 地图缓存().取传送坐标(旧地图, 出口名);
  if (坐标.地图 == 0) return;
  切换地图(连接, 旧地图, 坐标, true);
}
