// What every way into a team checks of the team itself, beside what each way checks of
// its two players: an invitation answered (10 24 "invite_join"), a request to join
// answered by the leader (10 24 "request_join") and a fake player invited (10 3C
// "invite_join"), which joins at once.
#pragma once

#include <cstdint>
#include <string_view>

// What the one who answers (or invites the fake player) is told when the team fights.
inline constexpr std::string_view k队伍战斗中 = "队伍正在战斗中!";

// Whether anyone of the team fights now, its away members included (one of them may
// fight an encounter of its own). A player who joined such a team would stand in it,
// present, when the fight is settled without having fought it; so nobody joins until
// every fight of it is over. False for a number not in use.
bool 队伍战斗中(std::int32_t 队伍索引);
