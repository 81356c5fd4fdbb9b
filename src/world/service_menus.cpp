/*
 * Answers the options a player picks in the dialogs of a number of NPCs, and builds a few of the
 * pages and packets those answers need. A handler compares the option text row by row; the first
 * row that holds ends the request, usually by calling a routine of another module, and in many
 * handlers a text no row takes falls through to the shared grinding row. Some answers send a
 * further page whose option texts come back to the same handler, so the texts in pages and rows
 * must agree. Nothing is kept here between calls; lasting changes go through the character
 * document.
 */
#include "world/service_menus.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "battle/pve_entry.h"
#include "character/document.h"
#include "character/nascent_soul.h"
#include "character/rebirth.h"
#include "character/school_change.h"
#include "core/log.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "economy/shops/npc_shops.h"
#include "economy/welfare/first_kills.h"
#include "items/workshop_packets.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/activities/heaven_tower.h"
#include "quests/activities/team_dungeons.h"
#include "quests/demon_hunt_rounds.h"
#include "quests/gang_daily.h"
#include "quests/helping_quest.h"
#include "social/gangs/gang_services.h"
#include "world/dialog_packets.h"
#include "world/npc_click.h"
#include "world/steward.h"
#include "world/story_dialogs.h"
#include "world/teleports.h"
#include "world/valuables.h"

namespace {

constexpr std::string_view k刷道 = "【刷道】";

// A text that reaches a router's "【刷道】" row starts the grinding fight against the NPC
// when the character's grinding task names it.
void 刷道(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  // Texts without the mark stop here, so a handler can call this as its last row and an unknown
  // option simply does nothing.
  if (!文本_包含(文本, k刷道)) return;
  战斗进入_刷道(连接, NPC);
}

constexpr std::int32_t k菜单白帮忙 = 16286;
constexpr std::int32_t k菜单白帮忙头像 = 6010;
// Inside the brackets the part before the slash is the caption and the part after it is the text
// that comes back: "我要经验奖励" is shown, "助人额外经验" arrives. 白帮忙按钮 compares those returned texts, so
// both must be changed together.
constexpr std::string_view k白帮忙页A =
    "天墉城里的百姓有了麻烦事都爱找我帮忙，忙不过来啊，你能来帮帮忙吗？[【助人】我要经验奖励/助人额外经验]"
    "[【助人】我要道行奖励/助人额外道行][【助人】我要潜能奖励/助人额外潜能][离开]";
constexpr std::string_view k白帮忙页B =
    "天墉城里的百姓有了麻烦事都爱找我帮忙，忙不过来啊，你能来帮帮忙吗？[【助人】我要经验奖励/助人经验]"
    "[【助人】我要道行奖励/助人道行][【助人】我要潜能奖励/助人潜能][离开]";
constexpr std::int32_t k活动大使 = 16293;
constexpr std::int32_t k活动大使头像 = 6236;
// The five options come back as the bare element, such as "金", which the loop in 活动大使按钮 looks for.
constexpr std::string_view k门派转换页 =
    "门派转换一次需要1000积分，转换请卸下所有装首饰，转换后所有技能会被清零，需要重新学习![确认转换#R【金】/金]"
    "[确认转换#R【木】/木][确认转换#R【水】/水][确认转换#R【火】/火][确认转换#R【土】/土][离开]";

constexpr std::int32_t k玉真子 = 15957;
constexpr std::int32_t k玉真子头像 = 6053;
// Pages are numbered from 1 in this order, and 玉真子按钮 asks for them by number, so a page put in
// between would shift what its options show.
constexpr std::array<std::string_view, 4> k召唤页{
    "千兽图内气象万千，精怪无穷，若想成功召唤，至少需要一袋#R精怪诱饵#n及#cBA55DC5,000,000#n文钱#n，才能将精怪引出。"
    "道友准备好便可随我入千兽图阵中召唤精怪！[我准备好了/准备抓精怪][离开]",
    "道友想要了解哪些内容？[如何召唤精怪][如何驯化精怪][离开]",
    "精怪乃天地灵气所聚，由于长期受到灵气的淬炼，所以精怪不仅可以像宠物一样战斗，还有成为坐骑的潜质。贫道的千兽图内"
    "气象万千，精怪无穷，道友若想获得精怪，可携带一袋#R精怪诱饵#n与#cBA55DC5,000,000#n文钱#n前来，贫道自会帮助道友"
    "施法召唤精怪，不过召唤到是何种精怪，就要看道友的造化了。[如何驯化精怪][离开]",
    "精怪野性未除，桀骜不驯，并不适合骑乘。道友可携带#R拘首环#n、#R困灵砂#n、#R驱力刺#n、#R定鞍石#n、#R控心玉#n各1个，"
    "待贫道施展手段，必能将精怪驯化，使精怪变为可骑乘的#R御灵#n，还能增加#R30天#n风灵丸时间。[如何召唤精怪][离开]",
};
// The client's own windows, frames sent as they stand.
constexpr std::string_view k七杀帧 = "4D5A000000000000000D23A90061085169536861446C67";
constexpr std::string_view k抓精怪帧 = "4D 5A 00 00 00 00 00 00 00 0F 23 A9 00 61 0A 50 65 74 43 61 6C 6C 44 6C 67";
constexpr std::string_view k驯化帧 = "4D 5A 00 00 00 00 00 00 00 05 A0 51 02 00 00";

void 发送帧(net::ConnectionId 连接, std::string_view 十六进制) { 服务_Send(连接, 十六进制到字节集(十六进制)); }

void 发送召唤页(net::ConnectionId 连接, std::int32_t 页) { 服务_Send(连接, 召唤对话(连接, 页)); }

}  // namespace

void 钧天君按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t) {
  if (文本 == "九天真君挑战") 九天真君_打开(连接);
}

void 天机老人按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  if (文本 == "【七杀】七杀挑战") return 七杀_打开七杀(连接);
  if (文本 == "了解飞升") return 打开剧情对话(连接, NPC, 文本);
  if (文本 == "超级BOSS图鉴") {
    发送缓冲 批;
    取刷新打造(批, "SuperBossIntroduceDlg", 97);
    服务_Send_快速(连接, 批);
    return;
  }
  if (文本 == "领取首杀奖励") return economy::领取首杀奖励(连接);
  if (文本 == "离开") return 关闭对话(连接);
  if (文本_包含(文本, k刷道)) return 刷道(连接, 文本, NPC);
  if (文本 == "轮回转生") 转生轮回(连接);
}

void 屠娇娇按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  if (文本 == "提交变异兑换神兽") return economy::神兽兑换(连接, 文本);
  if (文本 == "我要兑换变异宠物") return economy::商店_打开变异(连接);
  if (文本 == "我要兑换神兽宠物") return economy::商店_打开神兽(连接);
  刷道(连接, 文本, NPC);
}

void 无名剑客按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  // Runs before the rows, so the old dialog is closed even for a text no row takes, and a story
  // dialog opened below comes after the close instead of before it.
  关闭对话(连接);
  if (文本 == "【助人】比试过招") return 打开剧情对话(连接, NPC, 文本);
  刷道(连接, 文本, NPC);
}

void 冯喜来按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  关闭对话(连接);
  if (文本 == "【助人】帮助冯喜来" || 文本 == "【助人】回复冯喜来") return 打开剧情对话(连接, NPC, 文本);
  刷道(连接, 文本, NPC);
}

void 白帮忙按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  // Closed first for the same reason: the reward pages below and the repeated click on the NPC put
  // up a new dialog, which must follow the close.
  关闭对话(连接);
  if (文本 == "【领取】助人为乐") return 增加_助人为乐任务(连接);
  // The sweep leaves the character where a finished errand does: his dialog then offers
  // the two ways of taking the reward.
  if (文本 == "【扫荡】助人为乐") {
    if (扫荡_助人为乐(连接)) 点击NPC(连接, NPC);
    return;
  }
  if (文本 == "捐助穷人领取额外奖励") return 组合npc对话框(连接, k菜单白帮忙, "白帮忙", k菜单白帮忙头像, k白帮忙页A);
  if (文本 == "我想领取原有奖励") return 组合npc对话框(连接, k菜单白帮忙, "白帮忙", k菜单白帮忙头像, k白帮忙页B);
  // The order carries meaning, as kind and multiplier are worked out from the position: the three
  // paid texts come first, and both halves list the kinds alike.
  constexpr std::array<std::string_view, 6> 领奖{"助人额外经验", "助人额外道行", "助人额外潜能",
                                                 "助人经验",     "助人道行",     "助人潜能"};
  if (const auto 项 = std::ranges::find(领奖, 文本); 项 != 领奖.end()) {
    // The first three buy a drawn multiplier; 经验, 道行 and 潜能 are kinds 1, 2 and 3.
    const auto 序 = static_cast<std::int32_t>(项 - 领奖.begin());
    // "助人额外潜能" at position 2 gives kind 3 and 10, while "助人经验" at position 3 gives kind 1 and 1.
    return 完成_助人为乐(连接, 序 % 3 + 1, 序 < 3 ? 10 : 1);
  }
  刷道(连接, 文本, NPC);
}

void 北斗星使按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  if (文本 == "天星石") return 对换天星石(连接);
  if (文本 == "通天塔") return 检测_通天塔任务(连接);
  if (文本 == "更换奖励类型") return;
  刷道(连接, 文本, NPC);
}

void 赤灵尊神按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  if (!文本_包含(文本, "【副本】")) return 刷道(连接, 文本, NPC);
  if (文本_包含(文本, "奖励") || 文本_包含(文本, "装备")) return;
  if (文本_包含(文本, "进入副本")) return 组副本界面包(连接);
  // What is left carries "【副本】" but asked for none of the things above, so the story dialog
  // chooses its answer from the text itself.
  打开剧情对话(连接, NPC, 文本);
}

void 南华真人按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  // The text is passed on because several options share this one routine, which has nothing else
  // here to tell them apart.
  if (文本 == "选择元婴" || 文本 == "遁入仙魔") return 元婴选择包(连接, 文本, NPC);
  if (文本 == "了解飞升") return 打开剧情对话(连接, NPC, 文本);
  // "挑战地劫" is 8 GBK bytes, so the test on the first 8 bytes is this prefix.
  if (文本.starts_with("挑战地劫") || 文本 == "开启地劫") return 元婴选择包(连接, 文本, NPC);
  if (文本 == "卡元婴任务") return 卡元婴任务(连接);
  刷道(连接, 文本, NPC);
}

void 玉真子按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  if (文本 == "召唤精怪") return 发送召唤页(连接, 1);
  if (文本 == "准备抓精怪") return 发送帧(连接, k抓精怪帧);
  if (文本 == "精怪介绍") return 发送召唤页(连接, 2);
  if (文本 == "如何召唤精怪") return 发送召唤页(连接, 3);
  if (文本 == "如何驯化精怪") return 发送召唤页(连接, 4);
  if (文本 == "驯化精怪") return 发送帧(连接, k驯化帧);
  刷道(连接, 文本, NPC);
}

void 妙手道人按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  if (文本 == "销毁贵重宠物") return 销毁贵重宠物(连接);
  if (文本 == "销毁贵重物品") return 销毁贵重物品(连接);
  刷道(连接, 文本, NPC);
}

void 活动大使按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  if (文本 == "领取无限金银元宝") return 领取无限金银元宝(连接);
  if (文本 == "金换银" || 文本 == "银元兑积分") return;
  if (文本 == "门派转换") return 组合npc对话框(连接, k活动大使, "活动大使", k活动大使头像, k门派转换页);
  if (文本 == "元宝兑金币") return 金币系统页(连接);
  constexpr std::array<std::string_view, 5> 五行{"金", "木", "水", "火", "土"};
  for (std::string_view 门派 : 五行) {
    // Whole texts are compared, so only the bare element from the conversion page starts a change
    // of school; a longer text that merely begins with "金" does not.
    if (文本 == 门派) return 门派转换(连接, 文本);
  }
  if (文本 == "兑换卷换法宝") return;
  if (文本_包含(文本, k刷道)) return 刷道(连接, 文本, NPC);
  if (文本 == "传送灵霄宝殿") 地图_NPC传送(连接, "【传送】(灵霄宝殿)");
}

void 茅山道士按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  if (文本 == "【助人】扫除妖魔" || 文本 == "【助人】解救茅山道士") return 打开剧情对话(连接, NPC, 文本);
  刷道(连接, 文本, NPC);
}

void 帮派使者按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  if (文本 == "【助人】询问帮派使者") return 打开剧情对话(连接, NPC, 文本);
  if (文本_包含(文本, k刷道)) return 刷道(连接, 文本, NPC);
  if (文本 == "清理帮派") 帮派_清理数据(连接);
}

void 帮派总管按钮(net::ConnectionId 连接, std::string_view 文本, std::int32_t NPC) {
  if (文本 == "帮派日常任务") {
    帮派日常挑战(连接, 2);
  } else if (文本 == "帮派日常挑战") {
    帮派日常挑战(连接, 1);
  } else if (文本 == "#B【日常跑腿】帮派日常") {
    帮派日常跑腿(连接, NPC);
  } else if (文本 == "#B【日常挑战】帮派日常") {
    进入战斗PVE(连接, "帮派挑战", NPC);
  }
}

void 九天真君_打开(net::ConnectionId 连接) {
  const 角色文档 角色 = 取角色(客户表().取ID(连接));
  发送缓冲 批;
  九天界面(批, 角色.integer("九天真君挑战次数"));
  服务_Send_快速(连接, 批);
}

// Only appends to the caller's batch; 九天真君_打开 does the sending. The count is followed by the next
// one, each cut to its low byte: 2 writes 2 and 3, 255 writes 255 and 0.
void 九天界面(发送缓冲& 批, std::int32_t 次数) {
  封包写入类 写入;
  写入.写短整数(0x8229, true);
  写入.写字节(次数 & 0xFF);
  写入.写字节((次数 + 1) & 0xFF);
  写入.写字节(1);
  写入.追加封包到(批);
}

void 七杀_打开七杀(net::ConnectionId 连接) { 发送帧(连接, k七杀帧); }

字节集 召唤对话(net::ConnectionId 连接, std::int32_t 页) {
  // Pages 1 to 4 exist; 0 or 5 gives empty bytes instead of an index outside the array.
  if (页 < 1 || 页 > static_cast<std::int32_t>(k召唤页.size())) return {};
  发送缓冲 批;
  取NPC对话包(连接, 批, k玉真子, k玉真子头像, 对话框形式::对话, k召唤页[static_cast<std::size_t>(页 - 1)], "玉真子", 0);
  const auto 内容 = 批.取内容();
  // The bytes are copied out because the content belongs to the local buffer, which is gone once
  // the function returns.
  return 字节集(内容.begin(), 内容.end());
}

void 领取无限金银元宝(net::ConnectionId 连接) {
  // Anyone else's button does nothing: filling any player's purse to the cap would end
  // the game's economy.
  if (!是GM(连接)) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  // Logged before the balances are touched, so a use leaves its trace even when the save below
  // fails.
  记录日志("领取无限金银元宝: 账号 " + 取账号文本(连接) + " 角色 " + std::to_string(角色ID));
  角色文档 角色 = 取角色(角色ID);
  角色.set_int("金元宝", k余额上限);
  角色.set_int("银元宝", k余额上限);
  角色.set_int("游戏币", k余额上限);
  // A failed save ends here, before the panel updates, so the client is not shown balances that
  // were not stored.
  if (!置角色(角色)) return;
  发送缓冲 批;
  更新角色面板包_整数型(批, 角色ID, "007803", 角色.integer("金元宝"));
  更新角色面板包_整数型(批, 角色ID, "007703", 角色.integer("银元宝"));
  更新角色面板包_整数型(批, 角色ID, "001B03", 角色.integer("游戏币"));
  文本提示(连接, "您成功把金元宝和银元宝金币补充置满值状态");
  服务_Send_快速(连接, 批);
}

void 冥海引魂(net::ConnectionId 连接) {
  发送缓冲 批;
  封包写入类 写入;
  写入.写短整数(0x5303, true);
  写入.写十六进制("01 05 02");
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

void 领取补偿(net::ConnectionId) {}

// The option opens no window; this tip is the whole answer.
void 打开五行竞猜(net::ConnectionId 连接) { 文本提示(连接, "GM反对赌博!"); }
