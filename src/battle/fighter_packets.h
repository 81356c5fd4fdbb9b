// The packets that show what happens to one fighter, shared by the battle start, the
// formations and the round actions: its status marks (2D ED) and a magic-weapon or
// formation animation over it (2E FC). Both are appended to a caller's batch.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"
#include "net/send_buffer.h"

// The status marks of a fighter, worked out from every status that is on (a counter
// above 0); the soul-artefact name adds the artefact's own marks.
void 附加战斗状态(发送缓冲& 缓冲, std::int32_t 成员ID, const 战斗状态记录& 状态, std::string_view 魂器名 = {});

// Plays the named effect over the fighter; a name the client has no effect for plays 0.
void 取法宝动画(发送缓冲& 缓冲, std::int32_t 成员ID, std::string_view 特效名);
// The client's display id of a magic-weapon or formation effect; 0 for any other name.
std::int32_t 取法宝特效ID(std::string_view 特效名);
