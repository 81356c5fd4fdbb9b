// Auto-battle methods: what a character or a pet does in a round its player leaves
// alone. The method of a fighter lives in the document cache under its ID followed by
// "自动", as the JSON {"方式", "技能"}; the battle's auto-battle setting writes it (2 and 2
// when no method is chosen).
//
// 90 19 tells the client the methods: a count byte (2 with a pet, else 1), then per
// fighter, the character first: ID (int32), 00, 方式 (int16), 技能 (int32), 00.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/send_buffer.h"

// A fighter without an entry, or whose 方式 is 0, has the default method 2 and 2: a zero
// 方式 discards the stored skill.
void ID取自动方法(std::int32_t 战斗者ID, std::int32_t& 方式, std::int32_t& 技能);

struct 自动方法 {
  std::int32_t 方式 = 2;
  std::int32_t 技能 = 2;
};
// The methods of several fighters, in their order, read in one cache request: what the
// round timer needs for every fighter that let it run out.
std::vector<自动方法> ID取自动方法(std::span<const std::int32_t> 战斗者ID);

// Stores the method's text under the fighter's key for that many seconds, written behind:
// the caller (an acknowledged action, every round of every fighter) never waits for the
// cache. The readers above answer a method this process stored from memory until its
// expiry, so they answer what was stored last and ask the cache only for methods an
// earlier run stored. Writes of one key reach the cache in their
// order (a newer text waiting replaces an older one).
void 写自动方法(std::int32_t 战斗者ID, std::string 文本, std::uint32_t 有效秒);
// Waits until the cache has taken every stored method (for the tests and the stop).
void 等待自动方法写完();
// The readers answer the methods this process stored from memory, until the cache lets
// them go: a test that removes a method from the cache by hand forgets them here too.
// Logic executor only.
void 忘记自动方法();

// Appends 90 19 for the character and, when 宠物ID is not 0, its pet.
void 宠物_取自动战斗(发送缓冲& 缓冲, std::int32_t 角色ID, std::int32_t 宠物ID);
