// What a gang's officers (its 帮主 and 副帮主) change for everyone: the notice its members
// read on the panel (10 B6) and the icon shown over every member's head (50 36), bought with
// 建设度.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/connection_id.h"
#include "net/packet_reader.h"

// 10 B6: the notice, a text behind a 16-bit length.
void 更新帮派公告(net::ConnectionId 连接, 封包读取类& 读取);
// 50 36: the icon's file name, bytes behind a 16-bit length.
void 帮派更改图标(net::ConnectionId 连接, 封包读取类& 读取);

// Puts the icon into the document of every member of the gang: those in the game get it in
// their live document and show it to their map, the others in their row (written on a
// worker, 存档成员 being the members the rows named). 完成 runs on the logic executor when
// every document holds it. Logic executor; the session of 连接 waits meanwhile.
void 帮派成员更新图标(net::ConnectionId 连接, std::int32_t SQLID, const std::string& 图标,
                    std::vector<std::int32_t> 存档成员, std::function<void()> 完成);
