#include "battle/formations.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "battle/fighter_packets.h"
#include "battle/start_packets.h"
#include "character/appearance.h"
#include "character/document.h"
#include "character/document_views.h"
#include "core/config.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/transformation_cards.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"

namespace {

// Cards per element 1 to 5 (index 0 unused).
using 元素计数 = std::array<std::int32_t, 6>;

// The element of each member's card: the pet table's phase of the pet it names, 0 for a
// member without a counted card (no card, or a pet the table does not know).
std::vector<std::int32_t> 卡片元素(std::span<const 队员记录> 队伍, std::vector<bool>& 有卡) {
  std::vector<std::int32_t> 角色ID;
  for (const 队员记录& 员 : 队伍) 角色ID.push_back(员.角色ID);
  const std::vector<std::shared_ptr<const 角色文档>> 文档 = 看多个角色(角色ID);
  const core::TableSnapshot 宠物配置 = core::取数据表("宠物配置");
  std::vector<std::int32_t> 元素(队伍.size(), 0);
  有卡.assign(队伍.size(), false);
  for (std::size_t i = 0; i < 文档.size(); ++i) {
    const std::string 宠物名 = 变身卡宠物名(文档[i]->text("变身卡名字"));
    if (宠物名.empty() || !宠物配置->has(宠物名)) continue;
    有卡[i] = true;
    元素[i] = 宠物配置->integer("//" + 宠物名 + ".phase");
  }
  return 元素;
}

// Phase 1 to 4 count as themselves, 5 and 0 as 土; any other phase counts nowhere.
void 计入(元素计数& 数, std::int32_t 相) {
  if (相 >= 1 && 相 <= 4) {
    ++数[static_cast<std::size_t>(相)];
  } else if (相 == 0 || 相 == 5) {
    ++数[5];
  }
}

// The element with more cards than each other one, else one of the five drawn.
std::int32_t 主元素(const 元素计数& 数) {
  for (std::size_t e = 1; e <= 5; ++e) {
    bool 最多 = true;
    for (std::size_t o = 1; o <= 5; ++o) {
      if (o != e && 数[o] >= 数[e]) 最多 = false;
    }
    if (最多) return static_cast<std::int32_t>(e);
  }
  return 取快速随机数(1, 5);
}

struct 阵法效果 {
  std::string_view 特效1;
  std::string_view 特效2;
};

// The effects of an element's formation; 0 plays 土's.
const 阵法效果* 取阵法效果(std::int32_t 元素) {
  static constexpr std::array<阵法效果, 6> 表{{{"阵法土", "阵法土1"},
                                          {"阵法金", "阵法金1"},
                                          {"阵法木", "阵法木1"},
                                          {"阵法水", "阵法水1"},
                                          {"阵法火", "阵法火1"},
                                          {"阵法土", "阵法土1"}}};
  if (元素 < 0 || 元素 > 5) return nullptr;
  return &表[static_cast<std::size_t>(元素)];
}

std::int32_t 加三成(std::int32_t 加成, std::int32_t 当前) {
  return static_cast<std::int32_t>(static_cast<double>(加成) + static_cast<double>(当前) * 0.03);
}

}  // namespace

bool 阵法相克(std::int32_t 甲, std::int32_t 乙) {
  return (甲 == 1 && 乙 == 2) || (甲 == 2 && 乙 == 5) || (甲 == 3 && 乙 == 4) || (甲 == 4 && 乙 == 1) ||
         (甲 == 5 && 乙 == 3);
}

bool 阵法克制(std::span<const 队员记录> 阵营1, std::span<const 队员记录> 阵营2, std::int32_t& 元素1,
          std::int32_t& 元素2, std::int32_t& 克制1, std::int32_t& 克制2) {
  TRACE_ROUTINE("阵法克制");
  std::vector<bool> 有卡;
  元素计数 数{};
  std::int32_t 无卡 = 0;
  const std::vector<std::int32_t> 元素甲 = 卡片元素(阵营1, 有卡);
  for (std::size_t i = 0; i < 元素甲.size(); ++i) {
    if (有卡[i]) {
      计入(数, 元素甲[i]);
    } else {
      ++无卡;
    }
  }
  if (无卡 >= 3 || std::all_of(数.begin() + 1, 数.end(), [](std::int32_t n) { return n < 3; })) return false;
  元素1 = 主元素(数);

  数 = {};
  const std::vector<std::int32_t> 元素乙 = 卡片元素(阵营2, 有卡);
  for (std::size_t i = 0; i < 元素乙.size(); ++i) {
    if (有卡[i]) 计入(数, 元素乙[i]);
  }
  if (std::all_of(数.begin() + 1, 数.end(), [](std::int32_t n) { return n == 0; })) return false;
  元素2 = 主元素(数);
  克制1 = 阵法相克(元素1, 元素2) ? 1 : 0;
  克制2 = 阵法相克(元素2, 元素1) ? 1 : 0;
  return true;
}

void 阵法加成(std::span<const 队员记录> 队伍, 阵容列表& 阵容, bool 有阵法, std::int32_t 元素, std::int32_t 克制) {
  if (!有阵法 || 克制 != 0) return;
  for (const 队员记录& 员 : 队伍) {
    if (员.连接 == 0) continue;
    阵容成员记录* 成员 = 阵容.查找(员.角色ID);
    if (成员 == nullptr) continue;
    战斗属性记录& 加 = 成员->附加属性;
    const 战斗属性记录& 当 = 成员->属性;
    switch (元素) {
      case 1:
        加.法伤 = 加三成(加.法伤, 当.法伤);
        break;
      case 2:
        加.法力 = 加三成(加.法力, 当.法力);
        加.气血 = 加三成(加.气血, 当.气血);
        break;
      case 3:
        加.防御 = 加三成(加.防御, 当.防御);
        加.气血 = 加三成(加.气血, 当.气血);
        break;
      case 4:
        加.速度 = 加三成(加.速度, 当.速度);
        break;
      case 0:
      case 5:
        加.物伤 = 加三成(加.物伤, 当.物伤);
        break;
      default:
        break;
    }
  }
}

void 置队伍战斗状态(std::span<const 队员记录> 队伍, const 阵容列表& 阵容, bool 有阵法, std::int32_t 元素,
                std::int32_t 克制) {
  TRACE_ROUTINE("置队伍战斗状态");
  // One batch for the whole team: each member in formation also sees what the members
  // before it were shown. The map gets the marks at the pace of the looks of the team's
  // first member, who led it in (a team looping through fights shows its map the latest
  // marks once a second), and the formation's effects and panels together at the end.
  发送缓冲 缓冲;
  发送缓冲 阵法包;
  net::ConnectionId 领队 = 0;
  for (const 队员记录& 员 : 队伍) {
    if (员.连接 == 0) continue;
    if (领队 == 0) 领队 = 员.连接;
    状态记录 状态 = 客户表().取状态(员.连接);
    状态.在战斗 = 1;
    客户表().置状态(员.连接, 状态);
    取加载状态(缓冲, 员.角色ID, 状态);
    公布地图状态(领队, 员.连接);
    if (!有阵法 || 克制 != 0) continue;
    const 阵容成员记录* 成员 = 阵容.查找(员.角色ID);
    if (成员 == nullptr) continue;
    发送缓冲 效果;
    if (const 阵法效果* 效果项 = 取阵法效果(元素)) {
      取法宝动画(效果, 成员->成员ID, 效果项->特效1);
      取法宝动画(效果, 成员->成员ID, 效果项->特效2);
    }
    附加战斗面板(效果, 成员->成员ID, 成员->附加属性);
    缓冲.追加(效果.取内容());
    阵法包.追加(效果.取内容());
    服务_Send_快速(员.连接, 缓冲);
  }
  if (领队 == 0 || 阵法包.取内容().empty()) return;
  客户表().地图_send(客户表().取坐标(领队).地图, 阵法包, 坐标记录{}, false);
}

void 阵法特效(std::span<const 队员记录> 队伍, std::int32_t 己方元素, std::int32_t 对方元素, bool 有阵法,
            std::int32_t 克制) {
  封包写入类 写入;
  写入.写十六进制("D2 29");
  写入.写字节(己方元素);
  写入.写字节(对方元素);
  写入.写字节(!有阵法 ? 0 : 克制 == 1 ? 1 : 255);
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  for (const 队员记录& 员 : 队伍) 服务_Send_快速(员.连接, 缓冲);
}
