// How a character looks to the others on its map: the appearance packet (FF F9), the
// state packet (F0 E7, the team and battle marks over its head), the packets of its two
// kinds of follow pet, and the vanish packet (2F FD) that takes an object out of view.
// Every client on the map redraws a character from these, its own client included.
//
// The builders append one framed packet each to the caller's buffer and never fail: a
// missing document key gives 0 or the empty text, and a character that is not online has
// an all-zero state (no leader mark, no team).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/document.h"
#include "session/client_slot.h"
#include "session/map_looks.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

class 封包写入类;

// Redraws the connection's character for everyone on its map, itself included: its
// appearance at the session's position, its state and its follow pets, at the session's
// pace of map looks (session/map_looks.h). The owner alone also gets the button of its
// following pet, at once. A session without a character sends nothing.
void 角色_更新当前(net::ConnectionId 连接);

// The state packet of 主体's character (F0 E7, its slot's state when it leaves) to the map
// it stands on, at 请求's pace of map looks: a team founded and ended without end reaches
// its map once a second, the latest state last. While the map's copy waits the character's
// own client gets it at once (unless, with 本人已有, the request's reply to it carries it
// already), and so does the requester's on that map.
void 公布地图状态(net::ConnectionId 请求, net::ConnectionId 主体, bool 本人已有 = false);
// What it builds when it leaves.
地图外观类::生成器 地图状态(net::ConnectionId 主体);

// The character's team as its flight block shows it: the leader's flying state and
// vehicle, and every member in member order, the leader among them.
struct 飞行队伍 {
  struct 成员 {
    std::int32_t 角色ID = 0;
    bool 暂离 = false;  // temporarily away: not drawn in the formation
    bool operator==(const 成员&) const = default;
  };
  std::int32_t 队长ID = 0;
  std::int32_t 队长起飞 = 0;
  std::int32_t 队长载具 = 0;
  std::vector<成员> 队员;
  bool operator==(const 飞行队伍&) const = default;
};

// The character's team as the client table and the team table know it now; nullopt for
// a character in no team or offline.
std::optional<飞行队伍> 取飞行队伍(std::int32_t 角色ID);
// The same without the leader's flight state (起飞 and 载具 left 0): the team table alone,
// no document read. Looked up by the character's connection.
std::optional<飞行队伍> 取队伍编成(net::ConnectionId 连接);
// A character drawn alone in its flight state: its "起飞" and "载具" bytes, then on a large
// vehicle ("载具" 3 or more) the given count and its own id, on a small one a count of 0.
// (The appearance and the look update disagree on that count.)
void 写单人飞行(封包写入类& 写入, const 角色文档& 文档, std::int32_t 大载具计数);
// The formation of a flying team: the leader's "起飞" and "载具" bytes, then the count and
// the ids of the leader and of every other member present, in member order.
void 写飞行编队(封包写入类& 写入, const 飞行队伍& 队伍);

// The fields a character's appearance (FF F9) and its look update (F0 DD) share, from
// the id up to the flight block: position, looks, name under the given level, title,
// school, gang, fashion (the escort costume of an escorting leader), mount and riding
// pose, membership, speed, infant form, effect block, custom costume and team icon.
void 写角色外观字段(封包写入类& 写入, const 角色文档& 文档, std::int32_t 等级);
// The same with the word after the effect block given: the character's "头像" above, 0 in
// the flight look of a team member.
void 写角色外观字段(封包写入类& 写入, const 角色文档& 文档, std::int32_t 等级, std::int32_t 特效后字);

// The appearance packet of the character the document describes (its "x", "y", "z" are
// the position drawn). The team of its flight block is looked up from its session.
void 取加载外观(发送缓冲& 缓冲, const 角色文档& 文档);
// The same with the team already at hand (nullptr: in no team).
void 取加载外观(发送缓冲& 缓冲, const 角色文档& 文档, const 飞行队伍* 队伍);
// Drawn where its session stands (the document's position may lag behind a walk).
void 取加载外观(发送缓冲& 缓冲, const 角色文档& 文档, const 坐标记录& 位置);
// Both given.
void 取加载外观(发送缓冲& 缓冲, const 角色文档& 文档, const 飞行队伍* 队伍, const 坐标记录& 位置);
// The appearance of the connection's character where its session stands, as a look for its
// map built when it leaves (session/map_looks.h).
地图外观类::生成器 当前加载外观(net::ConnectionId 连接);

// The state packet: the marks of the leader (full team or not), of a fight, of a member
// and of a spectator, in that order.
void 取加载状态(发送缓冲& 缓冲, std::int32_t 角色ID, const 状态记录& 状态);

// The follow pet walking behind the character ("跟宠…" keys), and the pet it has chosen to
// follow it ("跟随宠物…" keys); both drawn at the owner's position.
void 取跟宠外观(发送缓冲& 缓冲, const 角色文档& 文档);
void 取宠物跟随外观(发送缓冲& 缓冲, const 角色文档& 文档);
void 取跟宠外观(发送缓冲& 缓冲, const 角色文档& 文档, const 坐标记录& 位置);
void 取宠物跟随外观(发送缓冲& 缓冲, const 角色文档& 文档, const 坐标记录& 位置);
// Sends the owner the button of its following pet at once.
void 跟宠按钮(net::ConnectionId 连接, std::int32_t 宠物ID);

// Clients remove the object (character, follow pet or monster) with this id from view.
void 取角色消失(发送缓冲& 缓冲, std::int32_t 对象ID);

// The home of a school, shown under the name; an unknown school shows the first.
std::string 取门派名(std::int32_t 门派);
// The model of a rider sitting on a mount (the document's "坐骑" less 1000); 0 when the
// mount has no riding posture.
std::int32_t 取坐姿(std::int32_t 坐骑, std::int32_t 门派, std::int32_t 性别, std::int32_t 元婴状态);
// The riding pose of the document's "坐骑" with its school, sex and infant form; 0 without
// a mount. The hide-mount switch is the caller's to apply.
std::int32_t 取坐骑坐姿(const 角色文档& 文档);
// The rider model of a school and sex for "站姿", "侧坐" or "坐姿"; 0 for anything else.
std::int32_t 取正常姿势(std::int32_t 门派, std::int32_t 性别, std::string_view 姿势);
