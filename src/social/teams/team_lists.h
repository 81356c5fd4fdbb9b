// The packets that show a team to its members: the list of members present (10 17) and
// the list of all members with their positions and away state (10 19), the delivery of a
// batch to every member, and a member's flight look, in which the members ride the
// leader's vehicle. Every change of a team, and every change of a member's entry (level,
// equipment, equipment page, transformation card, 元婴 form), sends both lists again.
#pragma once

#include <cstdint>
#include <string_view>

#include "character/document.h"
#include "net/connection_id.h"
#include "net/hex_bytes.h"
#include "net/send_buffer.h"
#include "session/map_looks.h"
#include "social/teams/team_table.h"

// One member's entry of a team list, from its document: with 带坐标 the 10 19 form, whose
// presence byte says 2 for a member away (暂离 1), else the 10 17 form.
字节集 取队员包(const 角色文档& 文档, bool 带坐标, std::int32_t 暂离);
// A finished list packet: the command ("1017" or "1019"), the entry count and the entries.
字节集 组队伍包(std::string_view 命令, std::int32_t 数量, std::span<const std::uint8_t> 队员包);

// Both lists of the team as the record gives it (its members' documents read now), 10 17
// then 10 19, appended to the batch.
void 取队伍列表(发送缓冲& 缓冲, const 队伍记录& 队伍);
// Both lists of the connection's team to every member, away members included. Nothing
// for a connection in no team.
void 队伍_更新队伍(net::ConnectionId 连接);
// The batch to every member of the list, in list order; an entry without a connection (0)
// is skipped.
void 群发_队伍(const 队伍记录& 队伍, const 发送缓冲& 缓冲);

// A member's look update (F0 DD) as the team's flight draws it: the member's own looks,
// the flying state and vehicle of the reference (the leader, or the inviting member), and
// on a large vehicle ("载具" 3 or more) the present members of 连接's team as passengers,
// in list order; on a small one, no passenger besides the member itself.
void 取更新队员飞行外观(发送缓冲& 缓冲, const 角色文档& 成员, const 角色文档& 参考, net::ConnectionId 连接);
// Every member's flight look drawn for the vehicle of 连接's character (the leader, or the
// member that invited), as a map look built when it leaves (session/map_looks.h): the
// members of 连接's team as the table lists them then, away ones only with 含暂离.
地图外观类::生成器 队伍飞行外观(net::ConnectionId 连接, bool 含暂离, net::ConnectionId 乘客连接);
