// The read-only views of gangs: the panel of one's own gang (F0 A1), the directory of all
// gangs (A0 11), a gang's details card (A0 13) and the activity window (D1 34). Each reads
// table 帮派 afresh on a worker; member counts count the live documents of members in the
// game and the stored ones of the rest (social/gangs/gang_members.h).
#pragma once

#include <cstdint>
#include <functional>

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"
#include "social/gangs/gang_table.h"

// Appends the gang panel F0 A1 of the gang with its member count.
void 组帮派面板消息(发送缓冲& 缓冲, const 帮派类型& 帮派, std::int32_t 人数);

// Reads the gang of that row id and its member count on a worker; 完成 runs on the logic
// executor with both (an empty record and 0 when there is no such gang). The session of
// 连接 (0 for none) waits meanwhile.
void 读帮派(net::ConnectionId 连接, std::int32_t SQLID, std::function<void(const 帮派类型&, std::int32_t 人数)> 完成);

// 00 B2: the panel of the sender's gang; nothing for a sender in no gang.
void 打开帮派列表(net::ConnectionId 连接, 封包读取类& 读取);
// 21 A0: the panel of the gang the sender has just founded, taken from the confirmation
// the creation left; a pending confirmation of another kind stays, and nothing is sent.
void 创建时载入帮派信息(net::ConnectionId 连接, 封包读取类& 读取);
// 80 0E: text "order", text (not used): the directory of every gang.
void 初始帮派所有信息(net::ConnectionId 连接, 封包读取类& 读取);
void 初始化帮派目录(net::ConnectionId 连接);
// A0 12: text (not used), text a wire id, text "brief": that gang's details card.
void 查看帮派详细信息(net::ConnectionId 连接, 封包读取类& 读取);
void 查看详细信息(net::ConnectionId 连接, std::string_view 线上ID文本);
// D1 34: the activity window. Answered with nothing: the window's six packets are not the
// server's to invent, and it has none of its own yet.
void 帮派活动界面(net::ConnectionId 连接, 封包读取类& 读取);
