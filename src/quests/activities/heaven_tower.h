// The tower of heaven (通天塔, map 37000) at its NPC 北斗星使 and inside: today's climb
// offered or taken up again, the next floor past a beaten lord, the paid fly-over of
// several floors, leaving the tower, and the 天星石 exchange window. The climb itself is
// one task record named 通天塔 (quests/tower_tasks.h creates it; the battle settlement
// marks a floor beaten and closes a climb through the routines below).
#pragma once

#include <cstdint>
#include <string>

#include "character/document.h"
#include "character/task_store.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

// The NPC's option "通天塔": the held climb goes on where it stopped; else today's climb
// is offered (the reward-kind window B172); else the player hears it is done for today.
void 检测_通天塔任务(net::ConnectionId 连接);
// The NPC's option "天星石": the exchange window (A0 35) with the exchanges allowed.
void 对换天星石(net::ConnectionId 连接);

// F908 40006: on to the next floor once its lord is beaten; the climb ends above 200
// floors or after the third defeat above the target.
void 更新下一层(net::ConnectionId 连接, 封包读取类& 读取);
// F908 40002: the fly-over of the floors named, quoted (FD 0A) and kept until confirmed.
void 飞越通天塔(net::ConnectionId 连接, 封包读取类& 读取);
// 40 CE with member id 0 (after the id): the quoted fly-over confirmed and paid.
void 确定飞跃(net::ConnectionId 连接, 封包读取类& 读取);
// F908 40007 and the teleport "传送出塔": a character out of battle inside the tower is
// put outside it.
void 通天塔_出塔(net::ConnectionId 连接);

// The climber on the record's next floor: the record names the drawn lord and is stored
// (the line appended to 批), the tower state of a floor still to be fought is sent and
// the walk to the lord appended. False, with nothing sent, when the store refused it.
bool 通天塔_换层(net::ConnectionId 连接, 任务类& 任务, 任务记录 记录, std::int32_t 层, const std::string& 星君,
            std::int32_t 星君NPC, 发送缓冲& 批);
// The end of a climb: the task goes (line dropped), the climber is put outside the tower
// wherever he stands, and the document read afresh comes back with today's 通天塔 set,
// for the caller to add its own keys and save.
角色文档 通天塔_结束(net::ConnectionId 连接, std::int32_t 角色ID, 任务类& 任务);
