// The intake of the round's actions: a fighter's action (3202) and a capture (1208), the
// acknowledgement (9019) and the notice that a player is done (2DC1). The manager's part
// (出手操作, 检测出手) is in battle_manager.h; a completed round is resolved by
// 组合出手动作 (battle/round_resolution.h).
#pragma once

#include <cstdint>
#include <string>

#include "net/connection_id.h"
#include "net/send_buffer.h"

class 封包读取类;

// The action kinds a client sends (word 16 of a fighter).
inline constexpr std::int32_t k动作不攻击 = 1;
inline constexpr std::int32_t k动作物理 = 2;
inline constexpr std::int32_t k动作法术 = 3;
inline constexpr std::int32_t k动作法术别名 = 16;  // a client may send 16 for a spell
inline constexpr std::int32_t k动作道具 = 4;
inline constexpr std::int32_t k动作逃跑 = 7;
inline constexpr std::int32_t k动作召唤 = 8;
inline constexpr std::int32_t k动作召回 = 14;
inline constexpr std::int32_t k动作捕捉 = 15;
// A capture once its choice has been shown at round start: nothing plays it.
inline constexpr std::int32_t k动作已示捕捉 = 9;

// One action as the intake takes it: from a 3202, from a capture, or built by the server
// for a player (auto battle, the flight of a logout).
struct 出手数据 {
  std::int32_t 出手ID = 0;
  std::int32_t 目标ID = 0;  // 0 lets the server draw one
  std::int32_t 动作 = 0;
  std::int32_t 技能 = 0;
  std::string 属性名A;  // the two attributes 颠倒乾坤 exchanges
  std::string 属性名B;
};

// 3202: actor, target, kind, skill, the two attribute names, a trailing 16-bit word. A
// packet shorter than its fields is dropped.
void 战斗_出手数据(net::ConnectionId 连接, 封包读取类& 读取);
// 1208: the capture of the target the packet names, by the sender's own character.
void 战斗_捕捉出手(net::ConnectionId 连接, 封包读取类& 读取);
// The intake of one action, whatever brought it: dropped unless the actor is the sender's
// own fighter; kind 52 gets its fixed reply, 16 counts as a spell; a completed round is
// resolved at once.
void 出手(net::ConnectionId 连接, const 出手数据& 数据);

// Whether the skill supports its own side ("界面" 138 or 522 in the skill table).
bool 是否辅助技能(std::int32_t 技能);
// 9019 to the connection for a kind of 1 to 3, which also becomes the actor's automatic
// action; other kinds get nothing.
void 出手反馈(net::ConnectionId 连接, std::int32_t 出手ID, std::int32_t 动作, std::int32_t 技能);
// 2DC1: the player has chosen (with its pet's action when it has one).
void 出手完成请等待(发送缓冲& 缓冲, std::int32_t 角色ID);
