// The four true spirits of the spirit array (items/souls/spirit_array.h): their levels,
// the percentage bonuses the spirit attached to the character gives, and attaching a
// spirit to the character or to one of its pets.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "net/connection_id.h"

class 封包读取类;

// The spirits by number 1 to 4, as requests and attachments name them.
inline constexpr std::array<std::string_view, 4> k真灵名 = {"青龙", "白虎", "朱雀", "玄武"};

// 真灵精粹 it costs to reach a spirit level (2 to 50).
std::int32_t 真灵升级消耗(std::int32_t 新等级);

// The spirit bonuses of the character on the connection, while a spirit (附灵 1 to 4) is
// attached to it: per spirit its level x 0.02 for the attached one, x 0.01 for the
// others (in single precision), times the value it raises with its array bonus: 白虎
// 物伤, 青龙 法伤, 朱雀 速度, 玄武 防御. Writes the document and sends the bonus panel;
// without an attachment nothing is written or sent.
void 计算真灵附身(net::ConnectionId 连接);

// D3 72, the spirit byte (1 to 4; any other is ignored): one level up for its cost.
// Never above 10 x 阶数, nor above 50, nor on an array never activated.
void 升级真灵(net::ConnectionId 连接, 封包读取类& 读取);
// D3 76: kind (1 the character, 2 a pet), the uid (text), the spirit (1 to 4). Kind 1
// takes only the character's own id, kind 2 only one of its pets; attaching a target
// again replaces its entry.
void 附灵附身(net::ConnectionId 连接, 封包读取类& 读取);
// D3 78: kind and uid. Acts only on an existing attachment of that kind, of the
// character itself or of one of its pets; the tip "解除真身".
void 解除附灵(net::ConnectionId 连接, 封包读取类& 读取);
