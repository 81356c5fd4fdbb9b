// The fashion shop: its two tabs (A211), buying a whole fashion with 金元宝, buying custom
// pieces with 积分, and putting custom pieces on (8226), which composes the custom look.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fashion/stores.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/send_buffer.h"

namespace fashion {

// The elements of a "|" list: every text before a "|" (an empty one included), and the
// rest after the last "|" when it is not empty.
std::vector<std::string> 拆分名字(std::string_view 列表);

// Puts the custom piece on: the piece worn at its equipment position goes back into the
// custom store (to the first free position, or, with the store full, to the position the
// new piece leaves; with neither, nothing changes for it), the new piece leaves the store
// and is worn. A gets the emptied bag and store places, B the filled ones. A piece that
// the store does not hold is not put on (the one worn there is still taken off).
void 穿上部件(时装类& 仓库, std::string_view 名字, 发送缓冲& A, 发送缓冲& B);

// The custom look of the worn set: its pieces' names composed.
std::string 穿戴外观编码(const 时装类& 仓库);

void 时装_打开时装(net::ConnectionId 连接, 封包读取类& 读取);  // A211
void 时装_购买时装(net::ConnectionId 连接, 封包读取类& 读取);  // 8226

}  // namespace fashion
