// The recharge incentives that answer packets: the accumulated-recharge window (5E13,
// 5E14), the first-recharge gift (F908 50009) and the notice that tells a player where recharge rewards are claimed (F908
// 50010).
#pragma once

#include <cstdint>

#include "net/connection_id.h"
#include "net/packet_reader.h"

namespace economy {

// The recharge NPC: its id, portrait and the name its dialogs and the notice show.
inline constexpr std::int32_t k充值管家NPC = 16359;
inline constexpr std::int32_t k充值管家头像 = 21027;
inline constexpr const char* k充值管家 = "充值管家";

// 5E13: the window 5E14 with the progress of "累计" towards 100.
void 回归累充(net::ConnectionId 连接, 封包读取类& 读取);
// The same window, for the option of the 100-yuan menu (5E15) that asks for it.
void 累充窗口(net::ConnectionId 连接);
// The dialog actions of the recharge NPC: the next accumulated-recharge tier by mail, one
// tier a request ("领取累计礼包"), and the mail that explains the tiers ("查看累计奖励").
void 累计充值邮件(net::ConnectionId 连接);
void 查看累计奖励(net::ConnectionId 连接);

// F908 50009: the first-recharge gift, once, for a character whose "累计" reached 30 and
// who has room for all of it; the welfare panel (C007) in every case.
void 首充30类(net::ConnectionId 连接, 封包读取类& 读取);
// F908 50010: a notice box (B0B8) unless the player turned notices off ("公告提示").
void 充值界面自动弹出(net::ConnectionId 连接, 封包读取类& 读取);

}  // namespace economy
