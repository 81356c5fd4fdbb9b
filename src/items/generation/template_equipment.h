// Equipment of fixed attributes for the choice gift packs: a weapon or armour piece of a
// template whose coloured groups come from preset tables chosen by level, position and
// variant (1 for the spell build, 5 for the physical one). The packs place several pieces
// on one bag view and keep it only when every piece was placed, so nothing here saves or
// sends: the packets go into the caller's batch.
//
// Logic executor only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "core/json_table.h"
#include "items/generation/equipment_templates.h"
#include "net/send_buffer.h"

// Places the piece of the template 名字 into the first free bag slot of the view and
// appends the tip "你获得了#R1#n<unit>#R<name>", the slot's FF F5 and the effect A0 04
// (code "0", slot 0) to the batch. Above level 9 with a variant other than 0 the piece
// takes the preset groups "2", "3", "4", "12", "27" (empty for a code without presets)
// and the colour of the highest of them; from reform level 4 on the reform groups follow
// (取改造属性). False, view and batch unchanged, for a full bag or a name 装备配置 lacks.
bool 获得装备_Vey(背包类& 背包, 发送缓冲& 批, std::string_view 名字, std::int32_t 变体, std::int32_t 改造等级,
              std::int32_t 门派);

// Group "0" of a template piece in the order the client's item view was built around:
// 269 = 1, 207 = 500, the reform level in 208, "蓝色", unbound, the variant in 268.
配置表 模板装备基础(const 装备模板& 模板, std::int32_t 编号, std::int32_t 变体, std::int32_t 改造等级);

// The preset code of a piece: level, position (shoes written as 4) and variant as one
// decimal number; 0 at level 9 or below and for variant 0.
std::int32_t 取预设代码(std::int32_t 等级, std::int32_t 位置, std::int32_t 变体);

// Each adds its column of the preset table for the code to the group; nothing for a code
// without presets. 门派 picks the school's polarity and spell-damage ids (1 to 5; any
// other school takes the first).
void 蓝属性_Vey(配置表& 组, std::int32_t 代码, std::int32_t 门派);
void 黄属性_Vey(配置表& 组, std::int32_t 代码, std::int32_t 门派);
void 粉属性_Vey(配置表& 组, std::int32_t 代码, std::int32_t 门派);
void 绿属性_Vey(配置表& 组, std::int32_t 代码, std::int32_t 门派);
void 共鸣属性_Vey(配置表& 组, std::int32_t 代码, std::int32_t 门派);
