// The recharge lottery of the welfare panel: the character's "抽奖" draws buy a prize of
// the prize table "/data/福利/抽奖配置.json" (tiers "0" … "4", each mapping prize names to
// the text the client shows). The tier comes from the chances of the group "抽奖几率" of
// 配置.json. The panel (B148) shows the prize list B145, built once at start-up; a draw
// (B149) charges first, answers with one B146 a draw and A118, then hands the prizes out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "character/document.h"
#include "core/config.h"
#include "net/connection_id.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send_buffer.h"

namespace economy {

// Builds the prize list from the prize table as it stands now (start-up). A table that
// 奖品表问题 finds fault with gives a list without entries, and the log says why.
void 抽奖_初始化();
// The framed B145 as 抽奖_初始化 left it (empty before).
std::shared_ptr<const 字节集> 奖品名单包();

// Why the prize table cannot serve draws, or the empty text when it can: every tier "0"
// … "4" an object with at least one prize, at most 255 prizes over all groups (B145
// counts them in a byte), names and display texts of at most 255 GBK bytes.
std::string 奖品表问题(const core::JsonTable& 表);

// One B145 entry without a frame: group ordinal, name, display text, tier byte.
字节集 组奖品名单(std::int32_t 序号, std::int32_t 奖级, const std::string& 显示, const std::string& 名字);

// B148: the draws left (panel field 036403), then the prize list as a second send.
void 福利_打开抽奖(net::ConnectionId 连接, 封包读取类& 读取);
// B149: one mode byte, 1 to 4.
void 福利_充值抽奖(net::ConnectionId 连接, 封包读取类& 读取);

// A tier 0 … 4. Three chance tests are always made (特等级, 一等奖, 二等奖); an ordinary draw
// that misses 二等奖 makes a fourth (小额奖). Ordinary draws give 2, 3 or 4, premium ones 0 … 3.
std::int32_t 抽奖_取介数(bool 高级);
// A prize of the tier, each equally likely; false when the tier holds none.
bool 抽奖_取物品(const core::JsonTable& 表, std::int32_t 奖级, std::string& 名字, std::string& 显示);
// Appends one framed B146: the display text, then the tier.
void 快速_抽奖动画(发送缓冲& 批, const std::string& 显示, std::int32_t 奖级);
// Grants the prizes in order by their kind (pet, item, full-attribute equipment of the
// character's level, jewellery of level 20, 35 or 50; any other name nothing).
void 抽奖_发送奖品(net::ConnectionId 连接, const 角色文档& 文档, const std::vector<std::string>& 奖品);

}  // namespace economy
