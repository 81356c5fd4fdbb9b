// The settlement rows of the winner's and the loser's table, as the battle kind chooses
// them: the first matching row wins, so a kind that two rows match shows which is first.
#include "battle/settlement/settlement_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace settlement_rows_test {

using enum 结算例程;
// 无 is an enumerator of both enums, so 怪物处理's own goes by 无怪 here and a bare 无 stays the routine.
constexpr auto 删除 = 怪物处理::删除;
constexpr auto 释放 = 怪物处理::释放;
constexpr auto 无怪 = 怪物处理::无;

struct Case {
  const char* kind;
  bool winner;
  // The whole row expected: its number in the table, the routine, the routine's number and text,
  // and what happens to the monster. An empty {} stands for a kind that no row matches.
  结算行 row;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.kind << (c.winner ? " (winner)" : " (loser)"); }

class SettlementRows : public testing::TestWithParam<Case> {};

TEST_P(SettlementRows, TheFirstMatchingRowIsChosen) {
  const Case& c = GetParam();
  // The row number has to be compared too: for a winner, rows 18 and 21 give 朱天君 the same routine,
  // text and handling, and differ in nothing else.
  EXPECT_EQ(选择结算(c.kind, c.winner), c.row);
}

// Some numbers come from the kind's name: 地劫三 gives 4 and 地劫十 gives 11, one above the numeral,
// while 元婴7 gives 107. 地劫零 still matches row 9 but gets no routine.
INSTANTIATE_TEST_SUITE_P(
    Winner, SettlementRows,
    testing::Values(
        Case{"竞技场48", true, {1, 竞技场_战斗结算, 0, "", 无怪}},
        Case{"十二星神", true, {2, 队伍结算_十二星神, 0, "", 无怪}},
        Case{"竞技场49", true, {4, 竞技场_战斗结算, 1, "", 无怪}},
        Case{"十绝阵·天", true, {3, 增加_十绝阵任务, 0, "", 无怪}},
        Case{"【除暴】山贼", true, {6, 日常战斗处理, 0, "", 删除}},
        Case{"【修行】试炼", true, {6, 日常战斗处理, 0, "", 无怪}},
        Case{"挑战地劫三", true, {9, 地劫结算, 4, "", 无怪}},
        Case{"挑战地劫十", true, {9, 地劫结算, 11, "", 无怪}},
        Case{"挑战地劫零", true, {9, 无, 0, "", 无怪}},
        Case{"切磋", true, {12, 提示, 0, "你在本次切磋中取得胜利!", 无怪}},
        Case{"元婴7", true, {15, 更新飞升任务, 107, "", 无怪}},
        // "【超级】朱天君" also ends with 天君: row 18 comes first, with the boss name.
        Case{"【超级】朱天君", true, {18, 战斗结算_整体, 0, "朱天君", 无怪}},
        Case{"朱天君", true, {21, 战斗结算_整体, 0, "朱天君", 无怪}},
        Case{"【天地】天星", true, {20, 战斗结算_天星地星, 0, "", 删除}},
        Case{"【天地】地星", true, {20, 战斗结算_天星地星, 1, "", 删除}},
        Case{"天【天地】地煞", true, {20, 战斗结算_天星地星, 1, "", 删除}},
        Case{"【野生BOSS】熊王", true, {17, BOSS_结算, 0, "", 删除}},
        Case{"七杀剑阵", true, {22, 打开剧情对话, 20063, "【七杀】七杀星君", 无怪}},
        Case{"海盗", true, {25, 战斗_海盗结算, 0, "", 删除}},
        Case{"挑战守护神", true, {28, 战斗结算_挑战守护神, 1, "", 无怪}},
        Case{"挑战战妖塔五层", true, {29, 妖塔奖励, 0, "", 无怪}},
        Case{"diy7", true, {34, 战斗diy结算, 7, "", 删除}},
        Case{"diy11", true, {}},
        Case{"未知的战斗", true, {}}));

// Rows are numbered separately from the winner's: 切磋 is row 3 here and 12 there. 熊王 is released
// after a loss, where a win deletes it.
INSTANTIATE_TEST_SUITE_P(
    Loser, SettlementRows,
    testing::Values(
        Case{"引魂恶鬼", false, {1, 提示, 0, "挑战引魂恶鬼#R失败#n，无法获得奖励", 无怪}},
        Case{"切磋", false, {3, 提示, 0, "你在本次切磋中败北了!", 无怪}},
        Case{"挑战官府", false, {4, 战斗结算_挑战掌门, 0, "", 无怪}},
        Case{"元魔", false, {6, 试道元魔奖励, 0, "", 释放}},
        Case{"【野生BOSS】熊王", false, {7, 战斗结算死亡, 0, "", 释放}},
        Case{"【超级】朱天君", false, {8, 战斗结算死亡, 0, "", 无怪}},
        Case{"【天地】天星", false, {10, 战斗结算死亡, 0, "", 释放}},
        Case{"朱天君", false, {11, 战斗结算死亡, 0, "", 无怪}},
        Case{"战神", false, {13, 战斗结算死亡, 0, "", 释放}},
        Case{"十二星神", false, {14, 打开剧情对话, 888888, "【星神】战斗失败", 无怪}},
        Case{"巡逻", false, {}}));

}  // namespace settlement_rows_test
