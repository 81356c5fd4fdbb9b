/*
 * Maps a battle's kind text to the row that settles it, through a chain of tests that stops at the
 * first match. 选择结算 goes to 胜方行 for a winner and 败方行 for a loser, and both build their answer with
 * 行 without calling any settlement routine. Order matters, since many tests look for a mark
 * anywhere in the text and one kind can fit several rows. 锁定怪物类型 reads the loser's table too, so a
 * change there also changes its answer.
 */
#include "battle/settlement/settlement_rows.h"

#include <array>
#include <initializer_list>

#include "core/text_helpers.h"

namespace {

bool 是其一(std::string_view 文本, std::initializer_list<std::string_view> 候选) {
  for (std::string_view c : 候选) {
    if (文本 == c) return true;
  }
  return false;
}

// The kinds are UTF-8: a character is a lead byte and its continuation bytes.
bool 续字节(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Walks back from the end over continuation bytes to the lead byte. In "挑战地劫三", 15 bytes long, it
// passes 14 and 13, stops at 12 and returns "三". Empty text gives an empty view.
std::string_view 末字(std::string_view 文本) {
  std::size_t 起 = 文本.size();
  while (起 > 0) {
    --起;
    if (!续字节(文本[起])) break;
  }
  return 文本.substr(起);
}

std::string_view 去前字(std::string_view 文本, int 字数) {
  std::size_t 位 = 0;
  for (int i = 0; i < 字数 && 位 < 文本.size(); ++i) {
    // One step over the lead byte, then over its continuation bytes, so the cut never splits a
    // character. Text shorter than 字数 characters gives an empty view.
    ++位;
    while (位 < 文本.size() && 续字节(文本[位])) ++位;
  }
  return 文本.substr(位);
}

// What follows the last occurrence of the mark.
std::string_view 末标记后(std::string_view 文本, std::string_view 标记) {
  const std::size_t 位 = 文本.rfind(标记);
  // Without this test npos plus the mark's length would wrap round to a small offset and return
  // part of the text as if the mark had been there.
  return 位 == std::string_view::npos ? std::string_view{} : 文本.substr(位 + 标记.size());
}

结算行 行(std::int32_t 号, 结算例程 例程, std::int32_t 数 = 0, std::string_view 文本 = {}, 怪物处理 怪物 = 怪物处理::无) {
  return {号, 例程, 数, std::string(文本), 怪物};
}

// The stage of a 地劫 challenge: its numeral plus one; 0 for any other last character.
std::int32_t 地劫阶段(std::string_view 类型) {
  static constexpr std::array<std::string_view, 10> 数字{"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
  const std::string_view 末 = 末字(类型);
  for (std::size_t i = 0; i < 数字.size(); ++i) {
    // 一 at index 0 gives stage 2 and 十 gives 11; stage 1 belongs to the separate kind "开启地劫".
    if (末 == 数字[i]) return static_cast<std::int32_t>(i) + 2;
  }
  return 0;
}

std::int32_t diy序号(std::string_view 类型) {
  for (std::int32_t n = 1; n <= 10; ++n) {
    // The whole text is compared, so "diy10" is not taken for "diy1".
    if (类型 == "diy" + std::to_string(n)) return n;
  }
  return 0;
}

结算行 胜方行(std::string_view 类型) {
  using enum 结算例程;
  constexpr auto 删除 = 怪物处理::删除;
  if (类型 == "竞技场48") return 行(1, 竞技场_战斗结算, 0);
  if (类型 == "十二星神") return 行(2, 队伍结算_十二星神);
  if (类型.starts_with("十绝阵")) return 行(3, 增加_十绝阵任务);
  if (类型 == "竞技场49") return 行(4, 竞技场_战斗结算, 1);
  if (是其一(类型, {"新手战斗", "寻找玉佩", "主线打劫", "教训强盗"})) return 行(5, 剧情战斗处理);
  if (是其一(类型, {"助人为乐", "比试过招", "通天塔", "扫除妖魔A", "扫除妖魔B"}) || 文本_包含(类型, "【修行】") ||
      文本_包含(类型, "【除暴】") || 文本_包含(类型, "【悬赏】") || 文本_包含(类型, "【刷道】")) {
    const bool 怪物 = 文本_包含(类型, "【除暴】") || 文本_包含(类型, "【悬赏】");
    return 行(6, 日常战斗处理, 0, {}, 怪物 ? 删除 : 怪物处理::无);
  }
  if (文本_包含(类型, "【八仙】")) return 行(7, 八仙战斗处理);
  if (文本_包含(类型, "【副本】")) return 行(8, 副本战斗处理);
  if (类型.starts_with("挑战地劫")) {
    const std::int32_t 阶段 = 地劫阶段(类型);
    // Without a known numeral the kind still takes row 9, with no routine, and does not fall
    // through to later rows.
    return 阶段 == 0 ? 行(9, 无) : 行(9, 地劫结算, 阶段);
  }
  if (文本_包含(类型, "【法宝任务】")) return 行(10, 法宝战斗处理);
  if (是其一(类型, {"挑战掌门", "挑战官府", "挑战证道殿"})) return 行(11, 战斗结算_挑战掌门, 1);
  if (类型 == "切磋") return 行(12, 提示, 0, "你在本次切磋中取得胜利!");
  if (类型 == "巡逻") return 行(13, 战斗结算_巡逻);
  if (类型 == "试道") return 行(14, 试道结算, 1);
  // The first two characters are cut off and the rest is read as a number: "元婴3" leaves "3" and
  // gives step 103.
  if (文本_包含(类型, "元婴")) return 行(15, 更新飞升任务, core::text_to_int32(去前字(类型, 2)) + 100);
  if (类型 == "开启地劫") return 行(16, 地劫结算, 1);
  if (文本_包含(类型, "【野生BOSS】")) return 行(17, BOSS_结算, 0, {}, 删除);
  if (文本_包含(类型, "【超级】")) return 行(18, 战斗结算_整体, 0, 末标记后(类型, "【超级】"));
  if (文本_包含(类型, "【上古万年】")) return 行(19, 战斗结算_上古万年, 0, {}, 删除);
  // Only the first character after the mark counts: 天 gives 0, anything else 1.
  if (文本_包含(类型, "【天地】")) return 行(20, 战斗结算_天星地星, 末标记后(类型, "【天地】").starts_with("天") ? 0 : 1, {}, 删除);
  // Stands after the marked kinds, so a "【超级】" kind ending in 天君 has already taken row 18 with its
  // mark cut off; here the whole kind is the name.
  if (类型.ends_with("天君")) return 行(21, 战斗结算_整体, 0, 类型);
  if (类型 == "七杀剑阵") return 行(22, 打开剧情对话, 20063, "【七杀】七杀星君");
  if (类型 == "七杀星君") return 行(23, 战斗结算_整体, 0, 类型);
  if (类型 == "元魔") return 行(24, 试道元魔奖励, 1, {}, 删除);
  if (类型 == "海盗") return 行(25, 战斗_海盗结算, 0, {}, 删除);
  if (类型 == "战神") return 行(26, 战斗_战神结算, 0, {}, 删除);
  if (类型 == "帮派挑战") return 行(27, 帮派日常结算);
  if (类型 == "挑战守护神") return 行(28, 战斗结算_挑战守护神, 1);
  if (文本_包含(类型, "战妖塔")) return 行(29, 妖塔奖励);
  if (类型 == "【地府】探寻地府") return 行(30, 战斗结算_探寻地府);
  if (类型 == "【地府】深入考验") return 行(31, 战斗结算_深入地府);
  if (类型 == "引魂恶鬼") return 行(32, 战斗结算_引魂恶鬼);
  if (类型 == "【抓鬼】为民除害") return 行(33, 战斗结算_地府抓鬼, 0, {}, 删除);
  if (const std::int32_t n = diy序号(类型); n != 0) return 行(34, 战斗diy结算, n, {}, 删除);
  // Row 6 does not catch this kind, because "【刷道1】" does not contain "【刷道】".
  if (类型 == "【刷道1】二阶飞仙") return 行(35, 日常战斗处理);
  return {};
}

结算行 败方行(std::string_view 类型) {
  using enum 结算例程;
  constexpr auto 释放 = 怪物处理::释放;
  if (类型 == "引魂恶鬼") return 行(1, 提示, 0, "挑战引魂恶鬼#R失败#n，无法获得奖励");
  if (类型 == "通天塔") return 行(2, 更新_通天塔);
  if (类型 == "切磋") return 行(3, 提示, 0, "你在本次切磋中败北了!");
  if (是其一(类型, {"挑战掌门", "挑战官府", "挑战证道殿"})) return 行(4, 战斗结算_挑战掌门, 0);
  if (类型 == "试道") return 行(5, 试道结算, 0);
  if (类型 == "元魔") return 行(6, 试道元魔奖励, 0, {}, 释放);
  if (文本_包含(类型, "【野生BOSS】")) return 行(7, 战斗结算死亡, 0, {}, 释放);
  if (文本_包含(类型, "【超级】")) return 行(8, 战斗结算死亡);
  if (文本_包含(类型, "【上古万年】")) return 行(9, 战斗结算死亡, 0, {}, 释放);
  if (文本_包含(类型, "【天地】")) return 行(10, 战斗结算死亡, 0, {}, 释放);
  if (类型.ends_with("天君")) return 行(11, 战斗结算死亡);
  if (是其一(类型, {"七杀剑阵", "七杀星君"})) return 行(12, 战斗结算死亡);
  if (是其一(类型, {"海盗", "战神"})) return 行(13, 战斗结算死亡, 0, {}, 释放);
  if (文本_包含(类型, "十二星神")) return 行(14, 打开剧情对话, 888888, "【星神】战斗失败");
  return {};
}

}  // namespace

结算行 选择结算(std::string_view 类型, bool 胜方) { return 胜方 ? 胜方行(类型) : 败方行(类型); }

// True for "元魔", whose loser row says 释放; false for "切磋", whose row leaves the monster at 无, and
// for a kind with no loser row.
bool 锁定怪物类型(std::string_view 类型) { return 败方行(类型).怪物 == 怪物处理::释放; }
