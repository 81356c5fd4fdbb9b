// The 3038 routes as values: every row of the NPC-id table and of both text chains, with
// the cases where order or a byte cut decides.
#include "world/option_routes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A named namespace: its `using enum` stays out of the files compiled beside it.
namespace option_routes_test {

using enum 按钮动作;

路由动作 A(按钮动作 动作, std::int32_t NPC = 0, std::string 文本 = {}, std::int32_t 数 = 0, std::int32_t 数2 = 0,
         bool 查 = false) {
  路由动作 a;
  a.动作 = 动作;
  a.NPC = NPC;
  a.文本 = std::move(文本);
  a.数 = 数;
  a.数2 = 数2;
  a.查十绝阵次数 = 查;
  return a;
}

std::string show(const 按钮路由& r) {
  std::string s = r.续第二链 ? "[then second chain]" : "[stop]";
  for (const auto& a : r.动作) {
    s += " " + std::string(动作名(a.动作)) + "(" + std::to_string(a.NPC) + "," + a.文本 + "," + std::to_string(a.数) +
         "," + std::to_string(a.数2) + (a.查十绝阵次数 ? ",count" : "") + ")";
  }
  return s;
}

struct Row {
  std::int32_t npc;
  std::string text;
  std::vector<路由动作> actions;
  bool second = false;
};

// An NPC without a menu of its own.
constexpr std::int32_t N = 16001;

void check(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    按钮路由 expected;
    expected.动作 = row.actions;
    expected.续第二链 = row.second;
    EXPECT_EQ(show(取按钮路由(row.npc, row.text)), show(expected)) << row.npc << " " << row.text;
  }
}

TEST(OptionRoutes, NpcIdsWithAMenuTakeEveryText) {
  std::vector<Row> rows = {
      {888888, "【星神】星神试炼", {A(理财VIP管家, 0, "【星神】星神试炼")}},
      // 赤灵尊神 takes "【副本】" from every NPC not listed before it, 15830 included.
      {16349, "随便", {A(赤灵尊神按钮, 16349, "随便")}},
      {15830, "【副本】斩杀妖狼王", {A(赤灵尊神按钮, 15830, "【副本】斩杀妖狼王")}},
      {N, "【副本】进入", {A(赤灵尊神按钮, N, "【副本】进入")}},
      {16167, "【副本】进入", {A(冯喜来按钮, 16167, "【副本】进入")}},
      {15830, "挑战财神", {A(南华真人按钮, 15830, "挑战财神")}},
  };
  const std::pair<std::int32_t, 按钮动作> menus[] = {
      {14762, 钧天君按钮},   {16164, 天机老人按钮}, {16275, 屠娇娇按钮}, {16272, 无名剑客按钮}, {16167, 冯喜来按钮},
      {16286, 白帮忙按钮},   {16294, 北斗星使按钮}, {15830, 南华真人按钮}, {15957, 玉真子按钮},  {16239, 妙手道人按钮},
      {16293, 活动大使按钮}, {16273, 茅山道士按钮}, {16297, 帮派使者按钮}, {20949, 帮派总管按钮}, {99901, 猎杀者按钮},
      {19112, 升级按钮},
  };
  for (const auto& [id, action] : menus) rows.push_back({id, "离开", {A(action, id, "离开")}});
  check(rows);
}

TEST(OptionRoutes, FirstChainRowsInOrder) {
  check({
      {N, "【星神】星神试炼", {A(开启星神试炼)}, true},
      {N, "【星神】我已寻得罗盘", {A(交星神罗盘)}, true},
      {N, "【星神】挑战下一位星神", {A(挑战下一位星神)}, true},
      {N, "再【星神】挑战下一位星神", {A(挑战下一位星神)}, true},
      {N, "【星神】我已挑战完成", {A(星神试炼完成, 888888, "【星神】我已挑战完成")}, true},
      {N, "【星神】我已寻得罗盘吗", {A(打开剧情对话, 888888, "【星神】我已寻得罗盘吗")}, true},
      {N, "兑换妖丹", {A(镇魔录_返还界面)}, true},
      {N, "打开镇魔录", {A(镇魔录_状态界面)}, true},
      {N, "查看个人信息", {A(生死状_发起包)}, true},
      {N, "开启生死状", {A(生死状_打开设置)}, true},
      {N, "抓鬼任务", {A(置队伍抓鬼任务)}, true},
      {N, "一睹风采A", {A(读官府信息, N)}, true},
      {N, "一睹风采", {A(读证道信息, N)}, true},
      {N, "一睹风采B", {}, false},
      {N, "掌门信息", {A(读掌门信息, N)}, true},
      {N, "齐天大圣1", {A(自选顶级宠物礼包, 0, "齐天大圣1")}, true},
      {N, "笛舞1", {A(自选顶级宠物礼包, 0, "笛舞1")}, true},
      {N, "混沌1", {A(自选顶级宠物礼包, 0, "混沌1")}, true},
      {N, "18级自选法宝礼包_混", {A(打开自选法宝礼包18级, 0, "混元金斗")}, true},
      {N, "18级自选法宝礼包_珠", {A(打开自选法宝礼包18级, 0, "定海珠")}, true},
      {N, "18级自选法宝礼包_番", {A(打开自选法宝礼包18级, 0, "番天印")}, true},
      {N, "24级自选法宝礼包_混", {A(打开自选法宝礼包24级, 0, "混元金斗")}, true},
      {N, "24级自选法宝礼包_珠", {A(打开自选法宝礼包24级, 0, "定海珠")}, true},
      {N, "24级自选法宝礼包_番", {A(打开自选法宝礼包24级, 0, "番天印")}, true},
      {N, "我要战妖塔", {A(挑战妖塔, N, "我要战妖塔")}, true},
      // Contains "战妖塔" and begins with "挑战": both chains act.
      {N, "挑战妖塔三", {A(挑战妖塔, N, "挑战妖塔三"), A(挑战进入战斗, N, "妖塔三")}, true},
      {N, "130自选首饰礼包_敏", {A(打开130自选首饰礼包, 0, {}, 4)}, true},
      {N, "130自选首饰礼包_力", {A(打开130自选首饰礼包, 0, {}, 5)}, true},
      {N, "打金查询", {A(查询打金值)}, true},
      {N, "130自选首饰礼包_法", {A(打开130自选首饰礼包, 0, {}, 1)}, true},
      {N, "130自选套装礼包_力", {A(打开130自选套装礼包, 0, {}, 5)}, true},
      {N, "130自选套装礼包_法", {A(打开130自选套装礼包, 0, {}, 1)}, true},
      {N, "领取首杀奖励", {A(领取首杀奖励)}, true},
      {N, "查询献花份额", {A(周年献花轮播, 0, {}, 1)}, true},
      {N, "周年献花十", {A(周年献花, 0, {}, 10)}, false},
      {N, "周年献花一", {A(周年献花, 0, {}, 1)}, false},
      // One action and no second chain, although the text begins with "挑战".
      {N, "挑战守护神", {A(挑战守护神, N)}, false},
      {N, "挑战财神", {A(进入战斗PVE, N, "挑战财神"), A(挑战进入战斗, N, "财神")}, true},
      {N, "护送镖银", {A(送达镖银)}, true},
      {N, "领取押镖", {A(领取押镖任务)}, true},
      {N, "领取累计礼包", {A(累计充值邮件)}, true},
      {N, "领取充值奖励", {A(领取充值奖励)}, true},
      {N, "#B【日常挑战】帮派日常", {A(进入战斗PVE, N, "帮派挑战")}, true},
      {N, "#B【日常跑腿】帮派日常", {A(帮派日常跑腿, N)}, true},
      {N, "斩杀海盗战神", {A(战斗_海盗战斗, N), A(战斗_战神战斗, N)}, true},
      {N, "斩杀海盗", {A(战斗_海盗战斗, N)}, true},
      {N, "斩杀战神", {A(战斗_战神战斗, N)}, true},
      {N, "斩杀山贼", {}, true},
      {N, "【地府】深入考验", {A(打开剧情对话, N, "【地府】深入考验")}, true},
      {N, "【地府】说明目的", {A(打开剧情对话, N, "【地府】说明目的")}, true},
      {N, "了解飞升", {A(打开剧情对话, N, "了解飞升")}, true},
      {N, "【主线】初入揽仙镇", {A(打开剧情对话, N, "【主线】初入揽仙镇")}, true},
      {N, "文曲星答题", {A(文曲星_问题信息, N, "stage_1", 1)}, true},
      {N, "冥海引魂", {A(冥海引魂)}, true},
      {N, "挑战竞技场", {A(竞技场固定帧), A(挑战进入战斗, N, "竞技场")}, true},
      {N, "年兽BOSS", {A(战斗挑战_BOSS, N)}, true},
      {N, "【法宝任务】领取任务", {A(法宝_更新领取任务, 0, {}, 1)}, true},
      {N, "【法宝任务】-宝物化形", {A(提交首饰封包)}, true},
      {N, "【法宝任务】-助人灵气", {A(法宝注灵封包)}, true},
      {N, "【法宝任务】寻宝", {A(打开剧情对话, N, "【法宝任务】寻宝")}, true},
      {N, "【八仙】醉八仙", {A(打开剧情对话, N, "【八仙】醉八仙")}, true},
      {N, "【传送】(天墉城)", {A(地图_NPC传送, 0, "【传送】(天墉城)")}, true},
      {N, "【师门】乐善好施", {A(乐善施捐助)}, true},
      {N, "【师门】物资收集", {A(师门提交收集)}, true},
      {N, "【师门】领取师门任务", {A(更新_师门任务)}, true},
      {N, "【师门】拜见师父", {A(打开剧情对话, N, "【师门】拜见师父")}, true},
      {N, "【超级】青龙", {A(战斗挑战_四大BOSS, N)}, true},
      {N, "【天地】天星", {A(战斗挑战_天星地星, N)}, true},
      {N, "【上古万年】妖王", {A(战斗挑战_上古万年, N)}, true},
      {N, "【抓鬼】捉拿", {A(战斗进入_抓鬼任务, N)}, true},
      {N, "【除暴】除暴安良", {A(添加_除暴任务)}, true},
      {N, "【除暴】【除暴】除暴安良", {A(添加_除暴任务)}, true},
      {N, "【除暴】除暴安良吧", {A(战斗进入_除暴任务, N)}, true},
      {N, "【修行】修行历练", {A(添加_修行任务)}, true},
      {N, "【修行】出战", {A(战斗进入_修行历练, N)}, true},
      {N, "【悬赏】领取悬赏", {A(添加_悬赏任务)}, true},
      {N, "【悬赏】领取奖励", {A(战斗结算_悬赏)}, true},
      {N, "【悬赏】出战", {A(战斗进入_悬赏, N)}, true},
      // The grinding rows pass on the text's last 4 or 8 GBK bytes.
      {N, "【刷道】一阶降妖", {A(刷道任务_领取任务, 0, "降妖")}, true},
      {N, "【刷道】领取二阶降妖", {A(刷道任务_二阶任务, 0, "二阶降妖")}, true},
      {N, "【刷道】一阶二阶", {A(刷道任务_领取任务, 0, "二阶")}, true},
      {N, "【刷道】降妖", {A(战斗进入_刷道, N)}, true},
      {N, "疆良", {A(自选神兽礼包, 0, "疆良")}, true},
      {N, "九尾狐", {A(自选神兽礼包, 0, "九尾狐")}, true},
      {N, "伶俐鼠", {A(十二生肖礼包, 0, "伶俐鼠")}, true},
      {N, "招财猪", {A(十二生肖礼包, 0, "招财猪")}, true},
      {N, "魔化青龙", {A(自选魔化礼包, 0, "魔化青龙")}, true},
      {N, "齐天大圣", {A(自选元灵礼包, 0, "齐天大圣")}, true},
      {N, "司马懿", {A(自选仙元礼包, 0, "司马懿")}, true},
      {N, "墨麒麟", {A(自选8阶坐骑礼包, 0, "墨麒麟")}, true},
      {N, "查看排行榜活动", {A(查看排行榜活动)}, true},
      {N, "首杀玩法说明", {A(首杀玩法说明)}, true},
      {N, "查看累计奖励", {A(查看累计奖励)}, true},
      {N, "道具互换1", {A(道具互换, 0, {}, 1)}, true},
      {N, "道具互换10", {A(道具互换, 0, {}, 10)}, true},
      {N, "道具合宠10", {A(道具合宠, 0, {}, 10)}, true},
      {N, "道具招募三国7", {A(道具招募三国, 0, {}, 7)}, true},
      {N, "道具互换11", {}, false},
      {N, "道具合宠0", {}, false},
      {N, "道具合宠01", {}, false},
      {N, "【十绝】挑战十绝阵", {A(增加_十绝阵任务, 0, {}, 1, 0, true)}, true},
      {N, "diy7", {A(战斗_diyboss, N, {}, 7)}, true},
      {N, "diy10", {A(战斗_diyboss, N, {}, 10)}, true},
      {N, "diy", {}, false},
      {N, "【十绝阵】挑战十绝阵", {A(任务进入战斗, N, "十绝阵", 0, 0, true)}, false},
      {N, "【十绝阵】挑战十绝阵第三阵", {A(任务进入战斗, N, "十绝阵", 0, 0, true)}, false},
      {N, "【十绝阵】挑战", {}, false},
  });
}

TEST(OptionRoutes, SecondChainRows) {
  std::vector<Row> rows = {
      {N, "年兽_经验", {A(打年兽_经验)}},
      {N, "年兽_道行", {A(打年兽_道行)}},
      {N, "鬼宠召唤", {A(取刷新打造, 0, "GhostPetCallDlg", 97)}},
      {N, "兑换积分碎片", {A(积分碎片兑换)}},
      {N, "妖塔九层", {A(置妖塔任务, 0, {}, 9)}},
      {N, "妖塔五层", {A(置妖塔任务, 0, {}, 5)}},
      {N, "妖塔一层", {A(置妖塔任务, 0, {}, 1)}},
      {N, "系统补偿", {A(领取补偿)}},
      {N, "帮派捐钱一", {A(帮派_捐献资金, 0, {}, 1)}},
      {N, "帮派捐钱三", {A(帮派_捐献资金, 0, {}, 3)}},
      {N, "挑战元魔", {A(战斗_元魔战斗, N)}},
      {N, "挑战星君", {A(检测_通天塔战斗)}},
      {N, "挑战掌门", {A(挑战进入战斗, N, "掌门")}},
      {N, "挑战", {A(挑战进入战斗, N, "")}},
      {N, "五行生肖乐", {A(打开五行竞猜)}},
      {N, "买卖", {A(商店_打开药店)}},
      {N, "我要做买卖", {A(商店_打开杂货, N)}},
      {N, "我要购买野生宠物", {A(商店_打开野生)}},
      {N, "清理背包", {A(清理背包确认)}},
      {N, "宠物飞升", {A(宠物_宠物飞升)}},
      {N, "领取充值", {A(领取充值奖励)}},
      {N, "八仙副本", {A(组八仙界面包)}},
      {N, "我要进入八仙梦境", {A(组八仙界面包)}},
      {N, "参加试道大会", {A(世道投票信息)}},
      {N, "回收宠物", {A(宠物兑换)}},
      {N, "宠物进阶", {A(关闭对话), A(修炼心法)}},
      {N, "打开竞技场", {A(竞技场_打开)}},
      {N, "声望商店", {A(竞技场_声望商店)}},
      {N, "离开", {A(关闭对话)}},
      // No row: nothing.
      {N, "未知的选项", {}},
      {N, "", {}},
      {0, "", {}},
      {N, "70级金系套装 ", {}},
      {N, "75级金系套装", {}},
  };
  // The 35 suit texts: level, then element 金 1 to 土 5.
  const char* elements[] = {"金", "木", "水", "火", "土"};
  for (int level : {70, 80, 90, 100, 110, 120, 130}) {
    for (int e = 0; e < 5; ++e) {
      rows.push_back({N, std::to_string(level) + "级" + elements[e] + "系套装", {A(套装礼包, 0, {}, level, e + 1)}});
    }
  }
  check(rows);
}

TEST(OptionRoutes, GbkCutsCountBytes) {
  const struct {
    const char* text;
    std::size_t bytes;
    const char* tail;
    const char* without_head;
  } cases[] = {
      {"挑战掌门", 4, "掌门", "掌门"},
      {"ab挑战", 4, "挑战", "战"},
      {"挑", 4, "挑", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GBK尾部(c.text, c.bytes), c.tail) << c.text;
    EXPECT_EQ(GBK去头(c.text, c.bytes), c.without_head) << c.text;
  }
}

// A task link's option leads by itself when it is the task's button or a step the chains
// route by its text; one that only the NPC's menu, the statue challenges' "挑战" prefix or
// nothing takes names the place, and the link opens the NPC's dialog instead.
TEST(OptionRoutes, ATaskLinksOptionLeadsByItselfOnlyWhenItIsAStep) {
  const struct {
    std::int32_t npc;
    const char* button;
    const char* link;
    bool own;
  } cases[] = {
      // The place: the level envoy's and the hunter's menus have no such button, nor has
      // the array lord a route; the gang's challenge is no statue's.
      {19112, "领取升级奖励1", "【天墉城】", false},
      {99901, "递交龟甲", "【天墉城】", false},
      {16164, "轮回转生", "【天墉城】", false},
      {16474, "【十绝阵】挑战十绝阵风吼阵主", "请高人指点", false},
      {20946, "#B【日常挑战】帮派日常", "挑战日常", false},
      {16296, "", "禀报情况", false},
      // Steps: the task's own button, at a menu too, and texts the chains route.
      {16164, "了解飞升", "了解飞升", true},
      {15830, "开启地劫", "开启地劫", true},
      {15960, "【八仙】韩湘子的苦恼", "我要进入八仙梦境", true},
      {16296, "", "【刷道】一阶降妖", true},
      {16298, "", "买卖", true},
      {16024, "", "【主线】初来乍到", true},
      // An empty button matches no empty option.
      {16474, "", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(链接自有路由(c.npc, c.button, c.link), c.own) << c.npc << " [" << c.link << "]";
  }
}

}  // namespace option_routes_test
