// A gang's members as its members see them: leaving the gang (40 BA), the leader's list of
// applicants (10 B0) and the member list (20 B8). Membership is the member's own document
// (social/gangs/gang_members.h); the gang's row is not touched by leaving.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "character/document.h"

#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"
#include "social/gangs/gang_table.h"

// The sect's home as the gang lists show it; any number outside 1 to 5 gives the empty text.
std::string_view 帮派门派名(std::int32_t 门派);

// One applicant as the leader's list shows it (4F F3 "remote" … "party").
void 组帮派申请条目(发送缓冲& 缓冲, std::string_view 名字, std::int32_t 道行, std::int32_t 门派, std::int32_t 角色ID,
                  std::int32_t 等级, std::int32_t 性别);
// Every applicant of the stored list in its order, then the packet that ends the list, to
// the connection.
void 组帮派申请列表(net::ConnectionId 连接, std::string_view 列表文本);
// Worker side: the stored documents that name the gang (帮派ID), in id order. Empty when
// the database did not answer.
struct 存档帮派文档 {
  std::int32_t 角色ID = 0;
  角色文档 文档;
};
std::vector<存档帮派文档> 读存档帮派文档(std::int32_t SQLID);

// One member's entry of the member list F0 A3, stamped with the current time.
void 组帮派成员(发送缓冲& 缓冲, const 帮派角色& 成员);

// 40 BA: the sender leaves its gang. Its leader cannot: it is sent to the magistrate.
void 退出帮派(net::ConnectionId 连接, 封包读取类& 读取);
// 10 B0: the gang's leader gets its applicants.
void 获取帮派申请列表(net::ConnectionId 连接, 封包读取类& 读取);
// 20 B8: two bytes (not used), a text that must be empty: the sender's gang's members.
void 获取帮派成员(net::ConnectionId 连接, 封包读取类& 读取);
