// What a gang's officers (its 帮主 and 副帮主) change for everyone: the notice its members
// read on the panel (10 B6) and the icon shown over every member's head (50 36), bought with
// 建设度.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// 10 B6: the notice, a text behind a 16-bit length.
void 更新帮派公告(net::ConnectionId 连接, 封包读取类& 读取);
// 50 36: the icon's file name, bytes behind a 16-bit length.
void 帮派更改图标(net::ConnectionId 连接, 封包读取类& 读取);

// Puts the icon into the live document of every member in the game and shows it to the
// member and its map, and into the documents of the members out of the game named (the
// rows the worker could not write; a member back in the game meanwhile is skipped there).
// Logic executor.
void 帮派成员更新图标(std::int32_t SQLID, const std::string& 图标, std::span<const std::int32_t> 离线成员);
