/*
 * Turns an NPC id and the text of the option picked there into a list of actions, which the option
 * dispatch then charges and runs in list order; nothing is executed here. 取按钮路由 asks 按NPC first,
 * and an NPC with a menu of its own yields that one action and ends the search. Otherwise the star
 * rows or 第一链 append to the list, and 第二链 appends to the same list unless 结束 was set, so one text
 * may gather none, one or several actions. Within a chain the first matching row returns, which
 * makes the order of the rows part of the rules.
 */
#include "world/option_routes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "core/text.h"
#include "core/text_helpers.h"
#include "world/steward.h"

namespace {

using namespace std::string_view_literals;

路由动作 动(按钮动作 动作, std::int32_t NPC = 0, std::string 文本 = {}, std::int32_t 数 = 0, std::int32_t 数2 = 0,
          bool 查十绝阵次数 = false) {
  路由动作 结果;
  结果.动作 = 动作;
  结果.NPC = NPC;
  结果.文本 = std::move(文本);
  结果.数 = 数;
  结果.数2 = 数2;
  结果.查十绝阵次数 = 查十绝阵次数;
  return 结果;
}

// "道具互换1" to "道具互换10": the number behind the prefix, written without a leading
// zero, or nothing.
std::optional<std::int32_t> 编号(std::string_view 文本, std::string_view 前缀) {
  // Accepts 1 to 10 only: "diy10" gives 10, while "diy", "diy0" and "diy11" give nothing and the
  // text goes on to the later rows.
  if (!文本.starts_with(前缀)) return std::nullopt;
  const std::string_view 数 = 文本.substr(前缀.size());
  if (数 == "10") return 10;
  if (数.size() == 1 && 数[0] >= '1' && 数[0] <= '9') return 数[0] - '0';
  return std::nullopt;
}

// Table 1: NPCs with a menu of their own, in the order they are tested.
constexpr std::array<std::pair<std::int32_t, 按钮动作>, 7> k前段菜单{{
    {14762, 按钮动作::钧天君按钮},
    {16164, 按钮动作::天机老人按钮},
    {16275, 按钮动作::屠娇娇按钮},
    {16272, 按钮动作::无名剑客按钮},
    {16167, 按钮动作::冯喜来按钮},
    {16286, 按钮动作::白帮忙按钮},
    {16294, 按钮动作::北斗星使按钮},
}};
constexpr std::int32_t k赤灵尊神 = 16349;
constexpr std::array<std::pair<std::int32_t, 按钮动作>, 9> k后段菜单{{
    {15830, 按钮动作::南华真人按钮},
    {15957, 按钮动作::玉真子按钮},
    {16239, 按钮动作::妙手道人按钮},
    {16293, 按钮动作::活动大使按钮},
    {16273, 按钮动作::茅山道士按钮},
    {16297, 按钮动作::帮派使者按钮},
    {20949, 按钮动作::帮派总管按钮},
    {99901, 按钮动作::猎杀者按钮},
    {19112, 按钮动作::升级按钮},
}};

// With no "【副本】" in the text the id alone decides, and 链接自有路由 and 可作刷道目标 rely on that when they
// probe with a text of their own. The menu gets the option whole and does its own matching.
std::optional<路由动作> 按NPC(std::int32_t NPC, std::string_view 文本) {
  using enum 按钮动作;
  const std::string 全文(文本);
  if (NPC == k管家NPC) return 动(理财VIP管家, 0, 全文);
  for (const auto& [号, 动作] : k前段菜单) {
    if (NPC == 号) return 动(动作, NPC, 全文);
  }
  // Any NPC not listed above hands its "【副本】" options to 赤灵尊神, even NPCs listed below.
  if (NPC == k赤灵尊神 || 文本_包含(文本, "【副本】")) return 动(赤灵尊神按钮, NPC, 全文);
  for (const auto& [号, 动作] : k后段菜单) {
    if (NPC == 号) return 动(动作, NPC, 全文);
  }
  return std::nullopt;
}

// Pet, mount and gift-pack names that are themselves the button text.
struct 名单行 {
  std::initializer_list<std::string_view> 名字;
  按钮动作 动作;
};
// Compared as whole texts, so "笛舞" gives the pack listed here while "笛舞1" was already taken by the
// 自选顶级宠物礼包 row of 第一链.
const 名单行 k名单[] = {
    {{"疆良", "东山神灵", "玄武", "朱雀", "九尾狐"}, 按钮动作::自选神兽礼包},
    {{"伶俐鼠", "笨笨牛", "威威虎", "花花蛇", "溜溜马", "咩咩羊", "帅帅猴", "蛋蛋鸡", "乖乖狗", "招财猪"}, 按钮动作::十二生肖礼包},
    {{"魔化疆良", "魔化青龙", "魔化魔尊", "魔化朱雀"}, 按钮动作::自选魔化礼包},
    {{"笛舞", "混沌", "齐天大圣"}, 按钮动作::自选元灵礼包},
    {{"净瓶", "无名", "斗战胜佛", "苍穹", "关羽", "吕布", "赵云", "张飞", "诸葛亮", "司马懿"}, 按钮动作::自选仙元礼包},
    {{"太极熊", "墨麒麟"}, 按钮动作::自选8阶坐骑礼包},
};

// Texts that reach one routine with the connection alone.
struct 单动作行 {
  std::string_view 文本;
  按钮动作 动作;
};

// The first chain's rows 3 to 63 (the star rows are tested before). 结束 is set for the
// rows after which the second chain is not tried.
void 第一链(std::int32_t NPC, std::string_view 文本, std::vector<路由动作>& 出, bool& 结束, bool& 命中) {
  using enum 按钮动作;
  const std::string 全文(文本);
  // Set before the rows because each match returns at once; only a text that falls past the last
  // row clears it.
  命中 = true;
  auto 加 = [&](路由动作 动作) { 出.push_back(std::move(动作)); };
  auto 只 = [&](按钮动作 动作) { 加(动(动作)); };

  if (文本 == "兑换妖丹") return 只(镇魔录_返还界面);
  if (文本 == "打开镇魔录") return 只(镇魔录_状态界面);
  if (文本 == "查看个人信息") return 只(生死状_发起包);
  if (文本 == "开启生死状") return 只(生死状_打开设置);
  if (文本 == "抓鬼任务") return 只(置队伍抓鬼任务);
  // "一睹风采A" before "一睹风采": both whole texts.
  if (文本 == "一睹风采A") return 加(动(读官府信息, NPC));
  if (文本 == "一睹风采") return 加(动(读证道信息, NPC));
  if (文本 == "掌门信息") return 加(动(读掌门信息, NPC));
  if (文本 == "齐天大圣1" || 文本 == "笛舞1" || 文本 == "混沌1") return 加(动(自选顶级宠物礼包, 0, 全文));
  // The suffix is a short key for the full name the action needs: "18级自选法宝礼包_珠" passes on "定海珠".
  for (const auto& [后缀, 法宝] : {std::pair{"混"sv, "混元金斗"sv}, {"珠"sv, "定海珠"sv}, {"番"sv, "番天印"sv}}) {
    if (文本 == "18级自选法宝礼包_" + std::string(后缀)) return 加(动(打开自选法宝礼包18级, 0, std::string(法宝)));
  }
  for (const auto& [后缀, 法宝] : {std::pair{"混"sv, "混元金斗"sv}, {"珠"sv, "定海珠"sv}, {"番"sv, "番天印"sv}}) {
    if (文本 == "24级自选法宝礼包_" + std::string(后缀)) return 加(动(打开自选法宝礼包24级, 0, std::string(法宝)));
  }
  if (文本_包含(文本, "战妖塔")) return 加(动(挑战妖塔, NPC, 全文));
  if (文本 == "130自选首饰礼包_敏") return 加(动(打开130自选首饰礼包, 0, {}, 4));
  if (文本 == "130自选首饰礼包_力") return 加(动(打开130自选首饰礼包, 0, {}, 5));
  if (文本 == "打金查询") return 只(查询打金值);
  if (文本 == "130自选首饰礼包_法") return 加(动(打开130自选首饰礼包, 0, {}, 1));
  if (文本 == "130自选套装礼包_力") return 加(动(打开130自选套装礼包, 0, {}, 5));
  if (文本 == "130自选套装礼包_法") return 加(动(打开130自选套装礼包, 0, {}, 1));
  if (文本 == "领取首杀奖励") return 只(领取首杀奖励);
  if (文本 == "查询献花份额") return 加(动(周年献花轮播, 0, {}, 1));
  if (文本 == "周年献花十" || 文本 == "周年献花一") {
    结束 = true;
    return 加(动(周年献花, 0, {}, 文本 == "周年献花十" ? 10 : 1));
  }
  // Without 结束 the text would also meet the "挑战" prefix row of 第二链 and gain a second action,
  // 挑战进入战斗 with "守护神".
  if (文本 == "挑战守护神") {
    结束 = true;
    return 加(动(挑战守护神, NPC));
  }
  if (文本 == "挑战财神") return 加(动(进入战斗PVE, NPC, "挑战财神"));
  if (文本 == "护送镖银") return 只(送达镖银);
  if (文本 == "领取押镖") return 只(领取押镖任务);
  if (文本 == "领取累计礼包") return 只(累计充值邮件);
  if (文本 == "领取充值奖励") return 只(领取充值奖励);
  if (文本 == "#B【日常挑战】帮派日常") return 加(动(进入战斗PVE, NPC, "帮派挑战"));
  if (文本 == "#B【日常跑腿】帮派日常") return 加(动(帮派日常跑腿, NPC));
  if (文本_包含(文本, "斩杀")) {
    // Both sub-tests run; neither has to hold.
    if (文本_包含(文本, "海盗")) 加(动(战斗_海盗战斗, NPC));
    if (文本_包含(文本, "战神")) 加(动(战斗_战神战斗, NPC));
    // A text with neither word still counts as matched though it adds nothing, and 第二链 is tried
    // after it.
    return;
  }
  if (文本 == "【地府】深入考验" || 文本 == "【地府】说明目的" || 文本 == "了解飞升" || 文本_包含(文本, "【主线】")) {
    return 加(动(打开剧情对话, NPC, 全文));
  }
  if (文本 == "文曲星答题") return 加(动(文曲星_问题信息, NPC, "stage_1", 1));
  if (文本 == "冥海引魂") return 只(冥海引魂);
  if (文本 == "挑战竞技场") return 只(竞技场固定帧);
  // Stands before the tag rows, so a text holding both "BOSS" and "【超级】" becomes 战斗挑战_BOSS. Moving
  // it below them would change which fight such a text starts.
  if (文本_包含(文本, "BOSS")) return 加(动(战斗挑战_BOSS, NPC));
  if (文本_包含(文本, "【法宝任务】")) {
    if (文本 == "【法宝任务】领取任务") return 加(动(法宝_更新领取任务, 0, {}, 1));
    if (文本 == "【法宝任务】-宝物化形") return 只(提交首饰封包);
    if (文本 == "【法宝任务】-助人灵气") return 只(法宝注灵封包);
    // A step written without its hyphen, such as "【法宝任务】宝物化形", misses the whole texts above and
    // lands here; the dispatch's 无此剧情 then checks whether that story exists.
    return 加(动(打开剧情对话, NPC, 全文));
  }
  if (文本_包含(文本, "【八仙】")) return 加(动(打开剧情对话, NPC, 全文));
  if (文本_包含(文本, "【传送】")) return 加(动(地图_NPC传送, 0, 全文));
  if (文本_包含(文本, "【师门】")) {
    if (文本 == "【师门】乐善好施") return 只(乐善施捐助);
    if (文本 == "【师门】物资收集") return 只(师门提交收集);
    if (文本 == "【师门】领取师门任务") return 只(更新_师门任务);
    return 加(动(打开剧情对话, NPC, 全文));
  }
  if (文本_包含(文本, "【超级】")) return 加(动(战斗挑战_四大BOSS, NPC));
  if (文本_包含(文本, "【天地】")) return 加(动(战斗挑战_天星地星, NPC));
  if (文本_包含(文本, "【上古万年】")) return 加(动(战斗挑战_上古万年, NPC));
  if (文本_包含(文本, "【抓鬼】")) return 加(动(战斗进入_抓鬼任务, NPC));
  // The task rows look at what follows the last tag.
  if (文本_包含(文本, "【除暴】")) {
    if (文本_取右边(文本, "【除暴】") == "除暴安良") return 只(添加_除暴任务);
    return 加(动(战斗进入_除暴任务, NPC));
  }
  if (文本_包含(文本, "【修行】")) {
    if (文本_取右边(文本, "【修行】") == "修行历练") return 只(添加_修行任务);
    return 加(动(战斗进入_修行历练, NPC));
  }
  if (文本_包含(文本, "【悬赏】")) {
    const std::string 右 = 文本_取右边(文本, "【悬赏】");
    if (右 == "领取悬赏") return 只(添加_悬赏任务);
    if (右 == "领取奖励") return 只(战斗结算_悬赏);
    return 加(动(战斗进入_悬赏, NPC));
  }
  if (文本_包含(文本, "【刷道】")) {
    // The counts are GBK bytes, two to a Chinese character: a "一阶" option passes on its last two
    // characters, a "二阶" option its last four.
    if (文本_包含(文本, "一阶")) return 加(动(刷道任务_领取任务, 0, GBK尾部(文本, 4)));
    if (文本_包含(文本, "二阶")) return 加(动(刷道任务_二阶任务, 0, GBK尾部(文本, 8)));
    return 加(动(战斗进入_刷道, NPC));
  }
  for (const auto& 行 : k名单) {
    for (std::string_view 名 : 行.名字) {
      if (文本 == 名) return 加(动(行.动作, 0, 全文));
    }
  }
  if (文本 == "查看排行榜活动") return 只(查看排行榜活动);
  if (文本 == "首杀玩法说明") return 只(首杀玩法说明);
  if (文本 == "查看累计奖励") return 只(查看累计奖励);
  if (const auto 号 = 编号(文本, "道具互换")) return 加(动(道具互换, 0, {}, *号));
  if (const auto 号 = 编号(文本, "道具合宠")) return 加(动(道具合宠, 0, {}, *号));
  if (const auto 号 = 编号(文本, "道具招募三国")) return 加(动(道具招募三国, 0, {}, *号));
  if (文本 == "【十绝】挑战十绝阵") return 加(动(增加_十绝阵任务, 0, {}, 1, 0, true));
  if (const auto 号 = 编号(文本, "diy")) return 加(动(战斗_diyboss, NPC, {}, *号));
  if (文本.starts_with("【十绝阵】挑战十绝阵")) {
    结束 = true;
    // The closing true makes 执行 test the day's count before it starts the fight.
    return 加(动(任务进入战斗, NPC, "十绝阵", 0, 0, true));
  }
  命中 = false;
}

// The order carries the floor number: 第二链 turns index i into 9 - i, so "妖塔九层" at index 0 gives 9
// and "妖塔一层" at index 8 gives 1.
constexpr std::array<std::string_view, 9> k妖塔层{"妖塔九层", "妖塔八层", "妖塔七层", "妖塔六层", "妖塔五层",
                                                "妖塔四层", "妖塔三层", "妖塔二层", "妖塔一层"};
// The position plus one is the number handed to 套装礼包, so reordering this list would change which
// set is given.
constexpr std::array<std::string_view, 5> k五行{"金", "木", "水", "火", "土"};
constexpr std::array<std::int32_t, 7> k套装等级{70, 80, 90, 100, 110, 120, 130};

const 单动作行 k第二链前[] = {
    {"年兽_经验", 按钮动作::打年兽_经验},
    {"年兽_道行", 按钮动作::打年兽_道行},
    {"兑换积分碎片", 按钮动作::积分碎片兑换},
};
// "我要进入八仙梦境" is the option of the dream stages' task links for a player outside
// the dream ("@P蓬莱使者|M=我要进入八仙梦境"): the envoy's way in, the panel of "八仙副本".
const 单动作行 k第二链后[] = {
    {"五行生肖乐", 按钮动作::打开五行竞猜}, {"买卖", 按钮动作::商店_打开药店},       {"我要购买野生宠物", 按钮动作::商店_打开野生},
    {"清理背包", 按钮动作::清理背包确认},   {"宠物飞升", 按钮动作::宠物_宠物飞升},   {"领取充值", 按钮动作::领取充值奖励},
    {"八仙副本", 按钮动作::组八仙界面包},   {"我要进入八仙梦境", 按钮动作::组八仙界面包},
    {"参加试道大会", 按钮动作::世道投票信息},
};
const 单动作行 k第二链末[] = {
    {"回收宠物", 按钮动作::宠物兑换}, {"打开竞技场", 按钮动作::竞技场_打开}, {"声望商店", 按钮动作::竞技场_声望商店}, {"离开", 按钮动作::关闭对话},
};

void 第二链(std::int32_t NPC, std::string_view 文本, std::vector<路由动作>& 出) {
  using enum 按钮动作;
  auto 加 = [&](路由动作 动作) { 出.push_back(std::move(动作)); };
  for (const auto& 行 : k第二链前) {
    if (文本 == 行.文本) return 加(动(行.动作));
  }
  if (文本 == "鬼宠召唤") return 加(动(取刷新打造, 0, "GhostPetCallDlg", 97));
  for (std::size_t i = 0; i < k妖塔层.size(); ++i) {
    if (文本 == k妖塔层[i]) return 加(动(置妖塔任务, 0, {}, static_cast<std::int32_t>(9 - i)));
  }
  if (文本 == "系统补偿") return 加(动(领取补偿));
  constexpr std::array<std::string_view, 3> k捐钱{"帮派捐钱一", "帮派捐钱二", "帮派捐钱三"};
  for (std::size_t i = 0; i < k捐钱.size(); ++i) {
    if (文本 == k捐钱[i]) return 加(动(帮派_捐献资金, 0, {}, static_cast<std::int32_t>(i + 1)));
  }
  if (文本 == "挑战元魔") return 加(动(战斗_元魔战斗, NPC));
  if (文本 == "挑战星君") return 加(动(检测_通天塔战斗));
  // Must follow the two whole texts above, which begin with "挑战" too. The four GBK bytes cut off
  // are "挑战" itself. Rows of 第一链 that leave 结束 unset also arrive here: "挑战财神" ends up with 进入战斗PVE
  // first, then 挑战进入战斗 with "财神".
  if (文本.starts_with("挑战")) return 加(动(挑战进入战斗, NPC, GBK去头(文本, 4)));
  for (const auto& 行 : k第二链后) {
    if (文本 == 行.文本) return 加(动(行.动作));
  }
  if (文本 == "我要做买卖") return 加(动(商店_打开杂货, NPC));
  // Whole-text comparison against the 35 pairs: "80级木系套装" gives 数 80 and 数2 2, and a level outside
  // the list matches nothing.
  for (std::int32_t 等级 : k套装等级) {
    for (std::size_t i = 0; i < k五行.size(); ++i) {
      if (文本 == std::to_string(等级) + "级" + std::string(k五行[i]) + "系套装") {
        return 加(动(套装礼包, 0, {}, 等级, static_cast<std::int32_t>(i + 1)));
      }
    }
  }
  for (const auto& 行 : k第二链末) {
    if (文本 == 行.文本) return 加(动(行.动作));
  }
  if (文本 == "宠物进阶") {
    // The one row of this chain with two actions; they run in the order added, so the dialog is
    // closed before 修炼心法 is called.
    加(动(关闭对话));
    return 加(动(修炼心法));
  }
}

}  // namespace

// The names are the entries of 按钮动作表 turned into strings, so the lookup holds only while the
// enum's values count from 0 in that table's order. A value past the end gives an empty view; the
// others point at literals and stay valid.
std::string_view 动作名(按钮动作 动作) {
#define 按钮动作_名字(名) #名,
  static constexpr std::string_view k名字[] = {按钮动作表(按钮动作_名字)};
#undef 按钮动作_名字
  const auto 序 = static_cast<std::size_t>(动作);
  return 序 < std::size(k名字) ? k名字[序] : std::string_view();
}

std::string GBK尾部(std::string_view 文本, std::size_t 数量) {
  const std::string 字节 = core::utf8_to_gbk(文本);
  // A text no longer than 数量 comes back whole. The comparison keeps the unsigned subtraction from
  // wrapping: 6 bytes with 数量 8 would otherwise give a huge start and substr would throw.
  return core::gbk_to_utf8(std::string_view(字节).substr(字节.size() > 数量 ? 字节.size() - 数量 : 0));
}

// 数量 has to cover whole characters, or the cut leaves half of one for the conversion back. A text
// shorter than that gives an empty string.
std::string GBK去头(std::string_view 文本, std::size_t 数量) {
  const std::string 字节 = core::utf8_to_gbk(文本);
  return core::gbk_to_utf8(std::string_view(字节).substr(std::min(数量, 字节.size())));
}

按钮路由 取按钮路由(std::int32_t NPC, std::string_view 文本) {
  using enum 按钮动作;
  按钮路由 路由;
  if (auto 菜单 = 按NPC(NPC, 文本)) {
    路由.动作.push_back(std::move(*菜单));
    return 路由;
  }

  bool 结束 = false;
  // Starts true for the star branches, each of which adds an action and never touches it; 第一链
  // overwrites it.
  bool 命中 = true;
  // Tested before the tag, since this text contains "【星神】" as well and would otherwise open a
  // story instead of the trial.
  if (文本 == "【星神】星神试炼") {
    路由.动作.push_back(动(开启星神试炼));
  } else if (文本_包含(文本, "【星神】")) {
    if (文本 == "【星神】我已寻得罗盘") {
      路由.动作.push_back(动(交星神罗盘));
    } else if (文本_包含(文本, "【星神】挑战下一位星神")) {
      路由.动作.push_back(动(挑战下一位星神));
    } else if (文本 == "【星神】我已挑战完成") {
      路由.动作.push_back(动(星神试炼完成, k管家NPC, std::string(文本)));
    } else {
      路由.动作.push_back(动(打开剧情对话, k管家NPC, std::string(文本)));
    }
  } else {
    第一链(NPC, 文本, 路由.动作, 结束, 命中);
  }
  if (结束) return 路由;
  // Only records whether a star row or a first-chain row matched; 第二链 runs either way.
  路由.续第二链 = 命中;
  第二链(NPC, 文本, 路由.动作);
  return 路由;
}

bool 链接自有路由(std::int32_t NPC, std::string_view 按钮, std::string_view 文本) {
  // The task's own button counts as a step before any route is looked up. The empty check keeps an
  // empty text from matching a task that names no button.
  if (!按钮.empty() && 文本 == 按钮) return true;
  const 按钮路由 路由 = 取按钮路由(NPC, 文本);
  if (路由.动作.empty()) return false;
  const 按钮动作 首 = 路由.动作.front().动作;
  // The menu the NPC id picks whatever the text: an empty text reaches it alone.
  if (const auto 菜单 = 按NPC(NPC, {}); 菜单 && 菜单->动作 == 首) return false;
  // 挑战进入战斗 takes whatever begins with "挑战" and no earlier row ended, so it proves no step either:
  // "挑战日常" gets false here, and the dispatch opens the NPC's dialog.
  return 首 != 按钮动作::挑战进入战斗;
}

bool 可作刷道目标(std::int32_t NPC) {
  using enum 按钮动作;
  constexpr std::array k不接刷道{钧天君按钮, 帮派总管按钮, 猎杀者按钮, 升级按钮, 理财VIP管家, 白帮忙按钮};
  // The probe holds no "【副本】", so only the id counts. An NPC without a menu qualifies, as its
  // "【刷道】" options reach 第一链; one with a menu qualifies unless the list above names it, so 15830
  // does and 16286 does not.
  const std::optional<路由动作> 菜单 = 按NPC(NPC, "【刷道】击杀");
  return !菜单 || std::ranges::find(k不接刷道, 菜单->动作) == k不接刷道.end();
}
