#include "social/teams/nearby.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "character/document_views.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "social/teams/team_table.h"

namespace {

constexpr std::string_view k周围玩家 = "around_player";
constexpr std::string_view k周围队伍 = "around_team";
constexpr std::int32_t k玩家距离 = 100;
constexpr std::int32_t k队伍距离 = 80;
// The walk stops once the count has passed these: 31 players, 11 teams.
constexpr std::size_t k玩家上限 = 31;
constexpr std::size_t k队伍上限 = 11;

struct 周围候选 {
  std::int32_t 角色ID = 0;
  net::ConnectionId 连接 = 0;
};

// The head every entry shares: portrait, 8 fields, id as hex, level, name, sex, sect.
void 写条目头(封包写入类& 写入, const 角色文档& 文档) {
  写入.写整数(文档.integer("头像"), true);
  写入.写十六进制("00 08 01 31 04");
  写入.写文本(整数到十六进制文本(文档.integer("ID")));
  写入.写十六进制("00 1F 02");
  写入.写短整数(文档.integer("等级"), true);
  写入.写十六进制("00 01 04");
  写入.写文本(文档.text("名字"));
  写入.写十六进制("00 1D 01");
  写入.写字节(文档.integer("性别"));
  写入.写十六进制("00 2C 02");
  写入.写短整数(文档.integer("门派"), true);
}

}  // namespace

字节集 封包_组合周围玩家(const 角色文档& 文档) {
  封包写入类 写入;
  写条目头(写入, 文档);
  写入.写十六进制("00 51 04 0C C7 AC D4 AA C9 BD BD F0 B9 E2 B6 B4 00 56 07 1B 5C 00 21 04");
  写入.写文本(文档.text("帮派"));
  写入.写十六进制("01 00");
  return 写入.取字节集();
}

字节集 封包_组合周围队伍(const 角色文档& 文档, std::int32_t 人数) {
  封包写入类 写入;
  写条目头(写入, 文档);
  写入.写十六进制("00 2C 02 00 02 00 51 04 0C D6 D5 C4 CF C9 BD D3 F1 D6 F9 B6 B4 00 56 07 1B 5A");
  写入.写字节(人数);
  写入.写十六进制("00");
  return 写入.取字节集();
}

void 队伍_查询周围(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("队伍_查询周围");
  const std::string 种类 = 读取.读文本();
  const bool 找队伍 = 种类 == k周围队伍;
  if (!找队伍 && 种类 != k周围玩家) return;
  const 坐标记录 自己 = 客户表().取坐标(连接);
  const std::int32_t 最远 = 找队伍 ? k队伍距离 : k玩家距离;
  const std::size_t 上限 = 找队伍 ? k队伍上限 : k玩家上限;

  // Who qualifies by map, state and distance, from the client table alone, in the order
  // the table lists its characters.
  std::vector<周围候选> 候选;
  for (const auto& [角色ID, 对方] : 客户表().ID表()) {
    if (对方 == 连接 || 对方 == 0) continue;
    坐标记录 坐标;
    状态记录 状态;
    if (客户表().取坐标_ID_状态(对方, 坐标, 状态) == 0 || 坐标.地图 != 自己.地图) continue;
    if (找队伍 ? (状态.在队伍 == 0 || 状态.是队长 == 0) : 状态.在队伍 != 0) continue;
    if (static_cast<std::int32_t>(外部_取坐标距离(自己, 坐标)) > 最远) continue;
    候选.push_back({角色ID, 对方});
  }

  // Their documents, read in place (views of the held ones, no copy) as many at a time as
  // entries are still missing; one without a level is left out.
  封包写入类 条目;
  std::size_t 数量 = 0;
  for (std::size_t 下一个 = 0; 下一个 < 候选.size() && 数量 < 上限;) {
    const std::size_t 本批 = std::min(上限 - 数量, 候选.size() - 下一个);
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < 本批; ++i) ids.push_back(候选[下一个 + i].角色ID);
    const std::vector<std::shared_ptr<const 角色文档>> 文档 = 看多个角色(ids);
    for (std::size_t i = 0; i < 本批; ++i) {
      if (!文档[i]->has("等级")) continue;
      if (找队伍) {
        std::int32_t 队伍索引 = 0;
        队伍记录 队伍;
        队伍表().取队伍(候选[下一个 + i].连接, 队伍索引, 队伍, true);
        条目.写字节集(封包_组合周围队伍(*文档[i], static_cast<std::int32_t>(队伍.队员.size())));
      } else {
        条目.写字节集(封包_组合周围玩家(*文档[i]));
      }
      ++数量;
    }
    下一个 += 本批;
  }
  if (数量 == 0) return;
  封包写入类 写入;
  写入.写十六进制("4F F3 00 00 00");
  写入.写文本(种类);
  写入.写短整数(static_cast<std::int32_t>(数量), true);
  写入.写字节集(条目.取字节集());
  服务_Send(连接, 写入.取封包());
}
