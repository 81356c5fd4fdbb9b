// The owner's side of a pet entering a battle: the character document names the pet as
// fighting, the owner's client is told, and the fighter record takes the pet's values.
// The summon action of 战斗动作类 (召唤动画, summons.cpp) uses it once it has allowed the
// summon.
#pragma once

#include <cstdint>

#include "battle/lineups/member_record.h"
#include "net/send_buffer.h"

// Makes 宠物ID the owner's fighting pet ("参战"), remembers (宠物ID, "掠阵") in the owner's
// client slot for the restore after the battle, sends the owner 10 43 (fighting) and the
// summon notice FD CB, and fills 记录's pet fields from the stored pet (宠物转阵容): full
// 气血 and 法力, everything the pet does not give kept.
void 取召唤信息(阵容成员记录& 记录, std::int32_t 主人ID, std::int32_t 宠物ID);

// The notice that a reserve pet came in (FD CB), for the owner whose id is given.
void 掠阵(发送缓冲& 缓冲, std::int32_t ID);
