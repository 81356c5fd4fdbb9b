// The team vote: a team goes into a dungeon (or onto the tournament field) only when
// every member present has agreed. The opener shows the vote window (B0 37) and the vote
// panel (B0 47) to the members; each answer (F908 30030 agree, 30031 refuse) is stored in
// the member's entry of the team table and refreshes the panel for the members present;
// once every member present has answered, the outcome runs: the team's entry when
// nobody refused, a refusal tip to everybody otherwise. No timer: a vote that a member
// never answers stays open until the team opens the next one.
//
// The kind of the open vote is kept in the team's own record, so an outcome acts on what
// that team opened; an outcome clears it, and an answer from a team with no open vote
// does nothing (a replayed agreement cannot run an entry twice).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"
#include "social/teams/team_table.h"

// A005 with action 40: every outcome ends with it on the members' clients.
inline constexpr std::string_view k投票结束帧 = "4D 5A 00 00 00 00 00 00 00 04 A0 05 00 28";

// B0 37: the vote window, with a deadline four hours from now for the client to show.
void 组投票(发送缓冲& 缓冲, std::string_view 活动名, std::string_view 标题);
// B0 47: one entry (副本子信息) per member of the list that has a connection and a
// character: the member's name and 1 for the leader, else the vote held in the list.
void 组投票信息(发送缓冲& 缓冲, const 队伍记录& 队伍);
字节集 副本子信息(std::string_view 名字, std::int32_t 状态);

// Opens a vote of the kind for the leader's team and shows it to every member of 名单
// (the opener's list, away members as the opener chose): every member's value goes back
// to 0, the team's kind is set, the leader agrees at once (which may already complete
// the vote), then the window and the panel go out in one batch.
void 开启投票(net::ConnectionId 队长, 队伍记录 名单, std::string_view 类型, std::string_view 活动名,
          std::string_view 标题);

// An agreement of the connection. A non-empty kind opens the team's vote of that kind
// (the leader's own agreement at the opening); an empty one answers the open vote.
void 同意投票(net::ConnectionId 连接, std::string_view 类型, std::int32_t 标志);
void 同意投票_拒绝(net::ConnectionId 连接);

// F908 30030, 30031, 30037 (the client's report that nobody agreed: nothing to do).
void 投票_同意(net::ConnectionId 连接, 封包读取类& 读取);
void 投票_拒绝(net::ConnectionId 连接, 封包读取类& 读取);
void 副本无人同意(net::ConnectionId 连接, 封包读取类& 读取);
