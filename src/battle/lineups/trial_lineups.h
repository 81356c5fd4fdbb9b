// The enemy line-ups of the Eight Immortals' trials (【八仙】), the four dungeons (【副本】),
// the 元婴 and 地劫 trials and the artefact task's fights (【法宝任务】). Each stage picks
// its monsters from constant tables: a leader at L + 20 (L + 30 for a boss trio) and the
// rest at L, at the enemy places. 关卡 is the stage text the PVE entry cut from the kind.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"

// Stages no builder lists: 吕洞宾 and 张果老 build nobody; 何仙姑, 曹国舅 and 蓝采和 build
// their count of nameless members of icon 0. The other four ignore the stage.
void 生成阵容_吕洞宾(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡);
void 生成阵容_韩湘子(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡);
void 生成阵容_张果老(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡);
void 生成阵容_何仙姑(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡);
void 生成阵容_曹国舅(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡);
void 生成阵容_汉钟离(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡);
void 生成阵容_蓝采和(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡);
void 生成阵容_铁拐李(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡);
void 生成阵容_八仙过海(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡);

// Unlisted stages build nobody, except in 烈火涧: ten nameless members of icon 0.
void 生成阵容_黑风洞(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡);
void 生成阵容_兰若寺(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡);
void 生成阵容_烈火涧(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡);
void 生成阵容_飘渺仙府(std::int32_t L, 阵容列表& 敌方, std::string_view 关卡);

// Ten of the trial named by the whole kind text, at L but never below 80, each with a
// magic weapon of its own. 地劫 is given L 0: its monsters are always level 80.
void 生成阵容_元婴(std::int32_t L, 阵容列表& 敌方, std::string_view 类型);
void 生成阵容_地劫(std::int32_t L, 阵容列表& 敌方, std::string_view 类型);

// The artefact task's fights: "东海五怪", the four beasts, and "仙魄", whose leader looks
// like a player and whose level is held at 120. Any other task text builds nobody.
void 注灵_怪物(std::int32_t L, 阵容列表& 敌方, std::string_view 任务);

void 注册试炼阵容();
