// Strengthening (operations 9, 10 and 11) raises one blue, pink or yellow attribute of a
// piece towards a maximum with an attribute crystal and a 超级圣水晶: each failed attempt
// adds 0.33 % of completion (groups "13", "14", "15"), and full completion always
// succeeds. Recasting (operation 28) replaces one extra attribute of a piece of jewellery
// by a newly drawn one, for two 超级女娲石 and 60 首饰精华.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "net/connection_id.h"

class 封包读取类;

// "crystal|x|y" on the piece in slot 格 (worn or in the bag); 组 is the attribute group,
// 2, 3 or 4. The crystal is a bag slot other than the piece's holding a crystal (74 =
// 10) with one attribute, of a level (31) not above the piece's level in tens, whose
// attribute the group holds; the bag holds a 超级圣水晶; the attribute has a maximum
// above 0. All that is checked silently before the fee ((effective level + 30) x 1000,
// "金币不足"). The chance is "//cs.强化几率" percent. Success (the chance, or completion
// reaching 100 %) spends the crystal and raises the value by a seventh of the maximum
// (at least 1) up to the maximum; failure keeps the crystal and adds 33 to the
// completion. 23 A9 (51 success, 50 failure) carries the piece's unique id; the bonuses
// of the worn pieces are then stored and shown.
void 装备强化(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取, std::int32_t 组);

// "prop/<name>" (group "2") or "prop2/<name>" (group "3") on jewellery in bag slots 41 to
// 159: the named attribute is replaced by one drawn among the conversion candidates the
// group lacks (转换首饰属性). A slot outside 40-166 "请脱下首饰再转化属性，避免造成角色卡死",
// else outside 41-159 "请把首饰脱下，再转化属性"; short of the stones or the essence
// "#Y背包超级女娲石不足或首饰精华不足"; another tag, or a name the group lacks, nothing.
void 重铸转换(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取);

// The strengthening cap of an attribute at an effective level, where the fixed table has
// one; nullopt in the bands it leaves open and for other attributes.
std::optional<std::int32_t> 属性强化升级(std::int32_t 等级, std::int32_t 编号);

// The maximum of the refining table of a weapon, hat, clothes or shoes position under the
// level in tens and the attribute: the number after the last ","; 0 otherwise.
std::int32_t 取属性最大值(std::int32_t 等级, std::string_view 编号, std::int32_t 位置);
