// 客户类: the session table, one slot per logged-in connection. A slot is taken when the
// login accepts the client's login entry (客户上线), bound to a character when the client
// enters the game (置ID) and given back when the connection goes (客户下线). Every other
// subsystem reaches a session by its connection id: the slot of a connection is found in
// the 客户索引表 of 索引类 (session/index_tables.h), which this table fills and clears.
//
// The table, its indexes and every slot are plain data of the logic executor: call them
// only from logic tasks. A method for a connection that holds no slot does nothing and
// answers 0, false, an empty text or an all-zero record, and leaves its out arguments as
// they were; connection 0 never holds one.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_table.h"
#include "core/position.h"
#include "session/client_slot.h"
#include "session/map_looks.h"
#include "session/map_steps.h"
#include "net/connection_id.h"
#include "net/send_buffer.h"

class 封包读取类;

class 客户类 {
 public:
  // Character id -> connection, one entry per session in the game.
  using ID表类 = std::map<std::int32_t, net::ConnectionId>;
  // Connections of logged-in sessions whose account has 权限 1000.
  using GM表类 = std::set<net::ConnectionId>;

  // ---- the table (client_table.cpp)

  // Sizes the table to 最大玩家数 fresh slots, all free; the first logins take slots
  // 1, 2, 3 … Called once at start-up.
  void 创建();
  // Slots in use / free slots.
  std::int32_t 取_成员() const;
  std::int64_t 取队列数() const;

  // Takes a free slot for a connection whose login was accepted and moves the caller's
  // account record into it (the caller gets an empty one back). The account is then
  // recorded online on this connection. False, with nothing changed, when no slot is
  // free or the connection already holds one.
  bool 客户上线(net::ConnectionId 连接, 账号记录& 账号);
  // Full logout: the close event and the kicks end here. Runs once per session however
  // often it is reached; a connection without a slot is left alone.
  void 客户下线(net::ConnectionId 连接);
  // A kick (a second login of the account, a rename, a deletion): the full logout, run in
  // the connection's order as its hangup's would be, after the session's held work and
  // its trades, so nothing in flight meets a character already saved and let go. 之后
  // runs right after that logout, also when the session was gone already. (The GM's and
  // the operator's kicks only disconnect: their close event takes the same way.)
  void 踢出(net::ConnectionId 连接, std::function<void()> 之后 = {});
  // The same without the spectator removal, the online-time update and the disconnect.
  void 掉线下线(net::ConnectionId 连接);
  // What a logout does beyond this table (the battle, the team, the save), run first, while
  // the session still has its slot, its account entry and its character; 完整 is false for
  // 掉线下线. Start-up installs it (server/hooks.cpp); without one a logout only frees the
  // slot.
  using 下线步骤 = std::function<void(net::ConnectionId 连接, bool 完整)>;
  static void 置下线步骤(下线步骤 步骤);

  // Binds the character when the client enters the game: stamps the enter time and
  // switches 驱魔 on. False without a slot.
  bool 置ID(net::ConnectionId 连接, std::int32_t 角色ID);
  // The character of a session (0 before it entered the game).
  std::int32_t 取ID(net::ConnectionId 连接) const;
  // The connection a character plays on; 0 when it is not in the game.
  net::ConnectionId ID取客户(std::int32_t 角色ID) const;
  ID表类 取ID表() const;
  // The table itself, without the copy: read it through before anything that may log a
  // session in or out.
  const ID表类& ID表() const { return ID表_; }

  // The connections of the GMs online; like the ID table, valid until a session logs in
  // or out.
  const GM表类& 取GM表() const { return GM表_; }
  std::int32_t 是否GM(net::ConnectionId 连接) const;

  // Pace of the heartbeat handler. 标志 1 counts one heartbeat that came too early and
  // answers 1 from the sixth in a row on; any other 标志 clears the count. Else 0.
  std::int32_t 心跳(net::ConnectionId 连接, std::int32_t 标志);

  // ---- per-slot state (client_slot.cpp)

  // Account: 取账号 copies the record out and answers the character id.
  std::int32_t 取账号(net::ConnectionId 连接, 账号记录& 账号) const;
  std::int32_t 取权限(net::ConnectionId 连接) const;
  void 取SID(net::ConnectionId 连接, std::string& sid) const;
  std::string 取代理(net::ConnectionId 连接) const;

  // Stores the position. With 检查, answers whether the first auto-path target on the
  // position's map lies closer than 3 and hands that target back.
  bool 置坐标(net::ConnectionId 连接, const 坐标记录& 坐标, 坐标记录& 目标, bool 检查);
  坐标记录 取坐标(net::ConnectionId 连接) const;
  // Position and state in one call; answers the character id.
  std::int32_t 取坐标_ID_状态(net::ConnectionId 连接, 坐标记录& 坐标, 状态记录& 状态) const;
  void 置状态(net::ConnectionId 连接, const 状态记录& 状态);
  状态记录 取状态(net::ConnectionId 连接) const;

  // When the session last entered a map (the epoch before its first entry).
  void 置入图时间(net::ConnectionId 连接, core::clock::time_point 时间);
  core::clock::time_point 取入图时间(net::ConnectionId 连接) const;

  // One step of walking: the map id when a random encounter is due there, else 0.
  std::int32_t 置步伐(net::ConnectionId 连接);
  void 置驱魔(net::ConnectionId 连接, std::int32_t 值);

  // Auto-path targets of quests. A target may stand in the list more than once;
  // 删寻路 removes the first one on the same map at the same x and y (z is ignored).
  void 置寻路(net::ConnectionId 连接, const 坐标记录& 目标);
  void 删寻路(net::ConnectionId 连接, const 坐标记录& 目标);

  // A pending confirmation is answered once, and only while its box is up: 置确定 swaps
  // the caller's record with the slot's (the caller gets the one it replaces) for the
  // box's countdown of 秒数 (0: a client window without one, kept for five minutes), a
  // few seconds more for the answer's way back. 取确定 takes it and leaves an empty one;
  // a record whose box has closed comes back empty. Features ask through 确定提问
  // (quests/confirm_box.h), which stores the record and sends its box together.
  void 置确定(net::ConnectionId 连接, 确定记录& 确定, std::int32_t 秒数);
  确定记录 取确定(net::ConnectionId 连接);
  // The pending record as 取确定 would give it, left in place.
  确定记录 看确定(net::ConnectionId 连接) const;

  // The options of the dialog an NPC just sent replace that NPC's earlier ones. Only the
  // latest 32 NPCs are kept: a session talks to a handful at a time, and the list must
  // not grow with every NPC of the world.
  void 置对话选项(net::ConnectionId 连接, std::int32_t NPC, std::vector<std::string> 选项);
  // Whether the last dialog of the NPC offered this text to the session.
  bool 是对话选项(net::ConnectionId 连接, std::int32_t NPC, std::string_view 文本) const;

  // Writes the character id and the time of the previous call (0 for none), then stamps
  // now: callers go on only when a second or more has passed.
  void 喊话(net::ConnectionId 连接, std::int32_t& 角色ID, std::int32_t& 上次时间);
  void 取接入时间(net::ConnectionId 连接, std::int32_t& 角色ID, std::int32_t& 接入时间) const;
  // Whole minutes since the TCP server accepted the connection; needs no slot.
  std::int32_t 取在线时长(net::ConnectionId 连接) const;

  void 置自动开关(net::ConnectionId 连接, std::int32_t 值);
  void 取自动开关(net::ConnectionId 连接, std::int32_t& 开关, std::int32_t& 角色ID) const;
  void 置后台(net::ConnectionId 连接, std::int32_t 值);
  std::int32_t 取后台(net::ConnectionId 连接) const;

  void 置答题(net::ConnectionId 连接, std::string_view 题目);
  std::string 取答题(net::ConnectionId 连接) const;
  void 置答对数(net::ConnectionId 连接, std::int32_t 值);
  std::int32_t 取答对数(net::ConnectionId 连接) const;
  void 置答题奖励(net::ConnectionId 连接, std::int32_t 值);
  std::int32_t 取答题奖励(net::ConnectionId 连接) const;
  void 置答题进度(net::ConnectionId 连接, std::int32_t 值);
  std::int32_t 取答题进度(net::ConnectionId 连接) const;
  void 置答题所问(net::ConnectionId 连接, const 所问记录& 所问);
  所问记录 取答题所问(net::ConnectionId 连接) const;

  void 置引魂事件ID(net::ConnectionId 连接, std::int32_t 值);
  std::int32_t 取引魂事件ID(net::ConnectionId 连接) const;
  void 置引魂待结(net::ConnectionId 连接, std::int32_t 值);
  std::int32_t 取引魂待结(net::ConnectionId 连接) const;

  // Treasure chest: the flag is always stored, the value only when it is not 0.
  void 置开关宝箱(net::ConnectionId 连接, std::int32_t 标志, std::int32_t 值);
  std::int32_t 取是否宝箱(net::ConnectionId 连接, std::int32_t& 值) const;
  void 置自动挖宝(net::ConnectionId 连接, std::int32_t 值);
  std::int32_t 取自动挖宝(net::ConnectionId 连接) const;
  void 置挖宝类型(net::ConnectionId 连接, std::string_view 类型);
  std::string 取挖宝类型(net::ConnectionId 连接) const;

  void 置改造状态(net::ConnectionId 连接, std::int32_t 值);
  std::int32_t 取改造状态(net::ConnectionId 连接) const;

  // The pets to put back after a battle; one the character no longer owns reads as 0.
  void 置还原宠物(net::ConnectionId 连接, std::int32_t 第一, std::int32_t 第二);
  void 取还原宠物(net::ConnectionId 连接, std::int32_t& 第一, std::int32_t& 第二) const;

  void 置魂器引动(net::ConnectionId 连接, std::int32_t 值);
  std::int32_t 取魂器引动(net::ConnectionId 连接) const;
  void 置脱机效验(net::ConnectionId 连接, std::int32_t 值);
  std::int32_t 取脱机效验(net::ConnectionId 连接) const;
  void 置正道殿ID(net::ConnectionId 连接, std::string_view 值);
  std::string 取正道殿ID(net::ConnectionId 连接) const;
  void 置自选魂器(net::ConnectionId 连接, std::string_view 值);
  std::string 取自选魂器(net::ConnectionId 连接) const;
  bool 置怪物数量(net::ConnectionId 连接, std::int32_t 值);
  std::int32_t 取怪物数量(net::ConnectionId 连接) const;
  void 置镇魔类型(net::ConnectionId 连接, std::int32_t 值);
  std::int32_t 取镇魔类型(net::ConnectionId 连接) const;
  // The tower's pending fly-over; taking it leaves none, so one quote flies once.
  void 置通天塔飞跃(net::ConnectionId 连接, const 飞跃记录& 飞跃);
  飞跃记录 取走通天塔飞跃(net::ConnectionId 连接);

  // The scripted dialog in progress lives in the document cache under the character id
  // followed by "对话". The first three take a slot number (from 取对话 or the client
  // index) and do nothing, answering 0, for a number that names no slot.
  void 对话置空(std::int32_t 槽号);
  std::int32_t 对话自增(std::int32_t 槽号);
  void 置对话(std::int32_t 槽号, const 配置表& 对话);
  // The NPC the dialog was opened for, whose options its lines offer.
  void 置对话NPC(std::int32_t 槽号, std::int32_t NPC);
  std::int32_t 取对话NPC(std::int32_t 槽号) const;
  // The last step's action runs once per opening, whether it is reached or skipped to:
  // true the first time it is asked for since the opening, false after.
  bool 执行对话末步(std::int32_t 槽号);
  // The dialog (an empty object when none is stored or there is no slot) and the slot
  // number of the connection (0 without one).
  配置表 取对话(net::ConnectionId 连接, std::int32_t& 槽号) const;

  // ---- delivery to a map (session/map_broadcast.cpp)

  // To every session on the map, walking the slots in order; with 附近 only to those
  // closer than 80 to 坐标. Map 0 holds the sessions that have not entered the game yet.
  void 地图_send(std::int32_t 地图, const 发送缓冲& 缓冲, const 坐标记录& 坐标, bool 附近);
  // The same for finished packets held as bytes (the fashion shop, fake players).
  void 地图_send2(std::int32_t 地图, std::span<const std::uint8_t> 字节, const 坐标记录& 坐标, bool 附近);
  void 地图_send假人(std::int32_t 地图, std::span<const std::uint8_t> 字节, const 坐标记录& 坐标, bool 附近);
  // To every session on the map but the ones listed, which have the bytes already.
  void 地图_send除外(std::int32_t 地图, std::span<const std::uint8_t> 字节, std::span<const net::ConnectionId> 除外);
  // To the sessions on the map whose character climbs the same tower ("当前妖塔").
  void 妖塔_send(std::int32_t 地图, const 发送缓冲& 缓冲, std::string_view 妖塔);
  // Only on map 38004: to the characters whose level lies in the same ten as 等级.
  void 世道地图_send(std::int32_t 地图, const 发送缓冲& 缓冲, std::int32_t 等级);
  // The looks requests show a whole map, each session's at most once a second
  // (session/map_looks.h).
  地图外观类& 地图外观() { return 地图外观_; }
  // The steps walkers show a whole map, each walker's at most four times a second
  // (session/map_steps.h).
  地图步伐类& 地图步伐() { return 地图步伐_; }

  // ---- team and battle return (life/map_delivery.cpp: they call the battle, the team
  // and the world, which this table sits below)

  // Stores the background flag the client reports and, for a team member, ends its fight,
  // lets the server act for it, or puts it back beside the member the packet names.
  void 置后台改(net::ConnectionId 连接, 封包读取类& 读取);
  // Drops the team and battle marks and shows the plain state to the map.
  void 清除队伍战斗状态(net::ConnectionId 连接);
  // After the player left its team: its look and a clear state to itself, the state to the
  // map at the session's pace of looks (the leaving shows the map the look). The second
  // argument is not used.
  void 离队更新外观(net::ConnectionId 连接, std::int32_t 角色ID);
  // Whether a player whose client runs in the background (后台 1) may go back to its
  // team: only while the leader is out of battle.
  bool 是否可回归队伍(net::ConnectionId 连接, std::int32_t 标志);
  // Out of the fight and back onto its map, seen by the player alone.
  void 回归战斗sss(net::ConnectionId 连接);
  // To the exit of its map that leads to the destination the packet names, to wait there
  // for its team.
  void 无战斗回归队伍(net::ConnectionId 连接, 封包读取类& 读取);

 private:
  客户槽记录* 取槽(net::ConnectionId 连接);
  const 客户槽记录* 取槽(net::ConnectionId 连接) const;
  客户槽记录* 槽号取槽(std::int32_t 槽号);
  void 下线(net::ConnectionId 连接, bool 完整);
  template <class 发送>
  void 遍历地图(std::int32_t 地图, const 坐标记录& 坐标, bool 附近, 发送 send);

  template <class T>
  void 置字段(net::ConnectionId 连接, T 客户槽记录::*字段, T 值) {
    if (客户槽记录* 槽 = 取槽(连接)) 槽->*字段 = std::move(值);
  }
  template <class T>
  T 取字段(net::ConnectionId 连接, T 客户槽记录::*字段) const {
    const 客户槽记录* 槽 = 取槽(连接);
    return 槽 != nullptr ? 槽->*字段 : T{};
  }

  std::vector<客户槽记录> 槽_;  // slot n is 槽_[n - 1]
  ID表类 ID表_;
  GM表类 GM表_;
  std::deque<std::int32_t> 空闲槽队列_;  // first in, first out
  地图外观类 地图外观_;
  地图步伐类 地图步伐_;
};

// The one instance, alive for the whole process; start-up calls 创建 on it. Reached off
// the logic executor while it runs (or from worker work), it reports the breach
// (core::check_logic_state).
客户类& 客户表();

// The buffer to every session on the map; map 0 holds the sessions that have logged in
// but not entered the game yet. It reads the client table: logic executor only. Like all
// of a map's traffic it leaves at the broadcast tick (net/tcp_server.h).
void 群发_地图(std::int32_t 地图, const 发送缓冲& 缓冲);

// What the command dispatch asks about a connection before it runs a handler.
bool 已登录(net::ConnectionId 连接);    // holds a client slot
bool 在游戏中(net::ConnectionId 连接);  // and has entered the game with a character
bool 是GM(net::ConnectionId 连接);      // logged in with 权限 1000
std::string 取账号文本(net::ConnectionId 连接);

// The one-second guard of the requests that share 喊话's stamp (chat lines, shop
// purchases, breakthroughs): stamps now and answers true when the previous stamp lies
// less than a second back; the caller then drops the request without a word. A dropped
// request renews the stamp as well, and any of those features counts for all of them.
bool 喊话过快(net::ConnectionId 连接);
