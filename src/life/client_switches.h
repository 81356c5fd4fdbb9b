// The switches a client reports through F908 and the session keeps: the exorcism incense
// and whether the client runs in the background.
#pragma once

#include "net/connection_id.h"

class 封包读取类;

// Sub-commands 20008 and 20009: the incense on and off, answered with a tip and the
// client's switch.
void 驱魔香_开启(net::ConnectionId 连接, 封包读取类& 读取);
void 驱魔香_关闭(net::ConnectionId 连接, 封包读取类& 读取);
// Sub-command 16: the client says whether it runs in the background (a decimal text).
void 置后台(net::ConnectionId 连接, 封包读取类& 读取);
