// The four daily team dungeons once the team is inside: each member holds the dungeon's
// record, and every call of the dungeon's stepper (from the dungeon NPCs' stories and the
// won 【副本】 fights) performs one step of the caller's record, shows the new task line to
// the members present and sometimes moves the caller to the next floor. The last step
// takes the caller back to 天墉城 (138,13), takes the record from every member present,
// marks the dungeon done for today ("副本", "副本活跃度") and pays the "副本" reward.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "net/connection_id.h"

// The dungeons; a fight's kind names its dungeon by the first of these it contains.
inline constexpr std::array<std::string_view, 4> k副本名{"黑风洞", "兰若寺", "烈火涧", "飘渺仙府"};

// One step of the dungeon 副本 (one of k副本名) for the connection. A caller without the
// dungeon's record, or whose record is past its steps, changes nothing. A caller in no
// team moves on alone: nobody is shown its task lines, and its last step only takes its
// own record away, with neither the day's mark nor the reward. False for a name that is
// no dungeon. A won fight's step gives its fighters (参战ID, character ids): its last step
// marks and pays only the members present among them.
bool 副本_更新(net::ConnectionId 连接, std::string_view 副本,
            std::optional<std::span<const std::int32_t>> 参战ID = std::nullopt);
