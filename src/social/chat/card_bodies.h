// The bodies of the chat link cards that are not a pet or an item detail record (those are
// pets/panels/detail_record.h and items/item_packet.h). Each is a bare payload that the
// card appends after its head, read from the speaker's documents as they stand when the
// line is composed; empty when the source is missing, as each says.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "net/connection_id.h"

using 卡片体 = std::vector<std::uint8_t>;

// The character: 30 fields (identity, school, 道行, the 元婴 and 内丹 state, the combat
// values with every bonus layer summed, looks and the map it stands on), 00, text8
// "zdy时装", four zero bytes. Empty when the character's document is not in the cache.
卡片体 组合_查看角色(std::int32_t 角色ID);

// A task: D0 9B, its name, texts, the current time, its rewards, its title (the name, with
// " (min/max)" when both are set) and progress. Empty when the task document is not in the
// cache or holds no task of that name.
卡片体 组合_查看任务(std::int32_t 角色ID, std::string_view 任务名);

// The day's statistics of the character the connection plays: the day counters, the time
// online (whole minutes, in seconds), the icon and level (the 元婴's while it shows),
// name and gang. Empty when its document is not in the cache.
卡片体 组合_今日统计(net::ConnectionId 连接);

// A skill: 00 02, u16 the skill id, int32 its level (0 when the character lacks it).
卡片体 组合_查看技能(std::int32_t 角色ID, std::int32_t 技能ID);

// The 附灵阵: the low bytes of 阶数, 附灵等级, 青龙, 白虎, 朱雀 and 玄武 of "附灵结构"
// (zeros without one).
卡片体 组合_查看附灵(std::int32_t 角色ID);

// A title: text8 the title, twice. Nothing is looked up.
卡片体 组合_查看称号(std::string_view 称号);
