// Small look-ups of the enemy line-up builders: the world monster a player attacked (from
// the world monster registry), a random magic weapon and the star god of a progress step.
#pragma once

#include <cstdint>
#include <string>

// Sets the outputs the caller passes (the others are nullptr) from the monster of the
// world monster registry with that id: "名字", "头像", "等级" and "类型". An output whose
// key the monster lacks, and every output when there is no such monster, keeps the
// caller's value. Logic executor.
void 缓存_取怪物(std::int32_t 怪物ID, std::string* 名字, std::int32_t* 头像 = nullptr, std::int32_t* 等级 = nullptr,
               std::string* 类型 = nullptr);

// One of the seven magic weapons, drawn evenly.
std::string 取随机法宝();

// The star god of steps 1 to 11; every other step gives 天芒星神 (gender 2, school 4).
void 进度取星神信息(std::int32_t 进度, std::int32_t& 性别, std::int32_t& 门派, std::string& 名字);
