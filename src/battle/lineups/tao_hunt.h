// The Tao hunt's enemy line-up (降妖, 伏魔, 飞仙 and their 二阶 kinds): a leader at L + 20
// and followers at L, five to ten of them, or a full ten for four charges of the player's
// 急急如律令 talisman when it is switched on.
#pragma once

#include <cstdint>
#include <string_view>

#include "battle/lineups/member_record.h"
#include "net/connection_id.h"

// The hunt named by 刷道 fills 敌方; any other text builds nobody and changes nothing.
// The talisman's charges and the monster count the hunt's settlement reads back from the
// client slot are left to the battle's registration (登记开战提交): a fight that does not
// start costs nothing. The 二阶 kinds fight with the values of one and a half times their
// shown level and show the second-tier look.
void 生成阵容_刷道(std::int32_t L, 阵容列表& 敌方, std::string_view 刷道, net::ConnectionId 连接);
// The same builder under the name the 【刷道1】 kinds reach, always given "二阶飞仙".
void 生成阵容_刷道1(std::int32_t L, 阵容列表& 敌方, std::string_view 刷道, net::ConnectionId 连接);

void 注册刷道阵容();
