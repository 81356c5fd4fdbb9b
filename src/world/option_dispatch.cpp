#include "world/option_dispatch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "arena/arena_panel.h"
#include "arena/duels.h"
#include "arena/entry.h"
#include "arena/prestige_shop.h"
#include "battle/challenges/boss_gates.h"
#include "battle/challenges/statue_challenges.h"
#include "battle/challenges/statue_info.h"
#include "battle/pve_entry.h"
#include "battle/settlement/demon_tower.h"
#include "battle/settlement/diy_bosses.h"
#include "battle/settlement/guardian_gods.h"
#include "battle/settlement/heaven_tower.h"
#include "battle/settlement/new_year_beast.h"
#include "character/bag_store.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/position.h"
#include "core/trace.h"
#include "economy/shops/npc_shops.h"
#include "economy/welfare/anniversary_draw.h"
#include "economy/welfare/choice_packs.h"
#include "economy/welfare/first_kills.h"
#include "economy/welfare/fragment_exchange.h"
#include "economy/welfare/item_exchanges.h"
#include "economy/welfare/prize_pool.h"
#include "economy/welfare/recharge.h"
#include "economy/welfare/recharge_claim.h"
#include "items/workshop_packets.h"
#include "session/client_table.h"
#include "net/allowance.h"
#include "net/command_table.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/advancement/ascension.h"
#include "pets/advancement/mind_method.h"
#include "quests/activities/demon_record.h"
#include "quests/activities/dream_entry.h"
#include "quests/activities/quiz_star.h"
#include "quests/bounty_quest.h"
#include "quests/confirm_box.h"
#include "quests/demon_hunt_rounds.h"
#include "quests/escort.h"
#include "quests/gang_daily.h"
#include "quests/hunter_activity.h"
#include "quests/level_activity.h"
#include "quests/magic_treasure.h"
#include "quests/sect_quest.h"
#include "quests/team_rounds.h"
#include "quests/ten_arrays.h"
#include "quests/tower_tasks.h"
#include "social/gangs/gang_services.h"
#include "world/dialog_packets.h"
#include "world/map_cache.h"
#include "world/npc_click.h"
#include "world/option_routes.h"
#include "world/service_menus.h"
#include "world/steward.h"
#include "world/story_dialogs.h"
#include "world/teleports.h"

namespace {

// World monsters and treasure chests of the monster registry, not map NPCs.
constexpr std::int32_t k首个怪物ID = 99999;
constexpr std::int32_t k末个怪物ID = 129999;
// A virtual NPC whose options only close its dialog, but for the one of the 100-yuan menu
// (5E15) that asks for the choice those 100 yuan give: it shows the accumulated-recharge
// window, with the progress towards them and what they give.
constexpr std::int32_t k只关闭NPC = 888887;
constexpr std::string_view k累计自选 = "我要累计自选";

// Ids of NPCs that stand on no map or speak from anywhere (virtual speakers, item and
// story dialogs): the reach test does not apply to them. Their options still count only
// when offered, like any NPC's.
constexpr std::array<std::int32_t, 6> k免距离NPC{0, 16164, 16359, 888886, 888887, 888888};
// Texts a client sends under a virtual id by itself, with no dialog of the server behind
// them. Only the close: every other option must have been offered to this session.
//   "离开"  the close every box ends with (the dialog mark-up; the second chain's last row)
constexpr std::array<std::string_view, 1> k自发文本{"离开"};
// Options a player may pick away from the NPC (statues of the 证道殿, challenges).
// Every text that begins with "挑战" counts too.
constexpr std::array<std::string_view, 7> k免距离文本{
    "开始挑战",          "【传送】(金系证道殿)", "【传送】(木系证道殿)", "【传送】(水系证道殿)",
    "【传送】(火系证道殿)", "【传送】(土系证道殿)", "挑战守护神"};
// Farthest an NPC may stand from the player whose option it takes.
constexpr float k可及距离 = 20.0F;

constexpr std::int32_t k十绝阵上限 = 30;
constexpr std::string_view k十绝阵已满 = "任务次数已满30次！";

// Command A4A4 with an 11-byte payload the server does not interpret: the client opens
// the arena from it. Its frame header is not the usual one and goes out as it stands.
constexpr std::uint8_t k竞技场帧[] = {0x4D, 0x5A, 0x37, 0x8A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0D, 0xA4, 0xA4,
                                    0x8F, 0x5E, 0xB7, 0xFC, 0xFD, 0x5A, 0xD1, 0xDC, 0x4C, 0x65, 0x6D};

constexpr std::string_view k星神罗盘 = "星神罗盘";
constexpr std::string_view k无罗盘对话 =
    "你背包里根本没有#R1#n块#Y星神罗盘#n,居然来糊弄我!莫不是你糟蹋坏了星神却不想负责?[看来糊弄不过去啊/离开]";
constexpr std::int32_t k太乙真人NPC = 14887;
constexpr std::int32_t k太乙真人头像 = 6065;
// "星神战斗" reaches 13 only once the twelfth star fight is behind the player.
constexpr std::int32_t k星神完成次数 = 13;

bool 免距离NPC(std::int32_t NPC) { return std::ranges::find(k免距离NPC, NPC) != k免距离NPC.end(); }

// How far the NPC stands from the player on the player's map; nullopt when it is not there.
std::optional<float> NPC距离(std::int32_t NPC, const 坐标记录& 坐标) {
  坐标记录 NPC坐标;
  if (!地图缓存().取NPC坐标(坐标.地图, NPC, NPC坐标)) return std::nullopt;
  return 外部_取坐标距离(NPC坐标, 坐标);
}

// An NPC that some map lists acts only for a player beside it on the same map.
bool 可及(std::int32_t NPC, std::string_view 文本, const 坐标记录& 坐标) {
  if (免距离NPC(NPC) || 文本.starts_with("挑战")) return true;
  if (std::ranges::find(k免距离文本, 文本) != k免距离文本.end()) return true;
  if (!地图缓存().是地图NPC(NPC)) return true;
  const std::optional<float> 距离 = NPC距离(NPC, 坐标);
  return 距离 && *距离 <= k可及距离;
}

// An option whose action waits on the database, or reaches other players, pays that
// allowance itself, as the commands that do (net/allowance.h): the dialog that offers it
// is anyone's to have again (the steward's menu is a fixed reply, the arena's NPC a click
// away, a giver's dialog stays offered), so under 30 38's own allowance the option ran a
// hundred times a second.
const 配额* 选项配额(按钮动作 动作) {
  switch (动作) {
    case 按钮动作::领取充值奖励:  // a whole trade step, the character saved
    case 按钮动作::帮派_捐献资金:  // the gang's row read on a worker before any charge
      return &配额类::查库;
    case 按钮动作::竞技场_打开:  // stored characters drawn and read whole
      return &配额类::看他人;
    // A team round handed to every member, or every member told why not (a tower floor
    // or fight refused too, a heaven tower's lord challenged by a team on two floors):
    // under 30 38's own allowance one member streamed task lines and tips to the whole
    // team.
    case 按钮动作::刷道任务_领取任务:
    case 按钮动作::刷道任务_二阶任务:
    case 按钮动作::添加_修行任务:
    case 按钮动作::增加_十绝阵任务:
    case 按钮动作::置妖塔任务:
    case 按钮动作::挑战妖塔:
    case 按钮动作::检测_通天塔战斗:
    // A boss refused for a member out of the day's challenges: the boss's dialog to every
    // member.
    case 按钮动作::战斗挑战_BOSS:
    case 按钮动作::战斗挑战_四大BOSS:
    case 按钮动作::战斗挑战_天星地星:
    case 按钮动作::战斗挑战_上古万年:
    // The tournament's sign-up: any member's, refused to the whole team outside its hours;
    // the dungeons' way in at 赤灵尊神's, any member's, refused to the whole team when one
    // is done for the day.
    case 按钮动作::世道投票信息:
    case 按钮动作::赤灵尊神按钮:
    // The escort taken again: the line to every member, the leader's costume to the map;
    // its delivery, again by a player alone past the week's limit: the look to the map.
    case 按钮动作::领取押镖任务:
    case 按钮动作::送达镖银:
      return &配额类::发给他人;
    default:
      return nullptr;
  }
}

// The place of an option's kind in the sessions' books, given out at its first charge.
std::uint32_t 选项配额位(按钮动作 动作) {
  static std::array<std::uint32_t, 256> 位{};
  std::uint32_t& 项 = 位[static_cast<std::uint8_t>(动作)];
  if (项 == 0) 项 = net::新配额位();
  return 项;
}

// A click on a walk-to link of the task window sends the link's option under this id.
constexpr std::int32_t k任务链接NPC = 0;

// The held task whose walk-to link names the option: the NPC the link leads to (its
// record's 对话, 0 when it names none) and the task's button there; for an option after
// an "@P", the NPC of that name when it stands on the player's map, where the link walked
// him because its own NPC was out of reach (the tower's way in is 北斗星使's, not the
// star lord's). Elsewhere such an option stays the task's own NPC's, as the dream's way
// back from inside the dream is. Every task the character holds was sent to its
// client (at entry, and with each change), so the record is the offer, for as long as it
// is held. The client sends the option alone, and two tasks may carry the same one (the
// level envoy's and the hunter's "【天墉城】", whose NPCs stand a few steps apart): the link
// has walked the player to its NPC, so the task whose NPC stands nearest within reach is
// the one, else the first.
struct 任务链接 {
  std::int32_t NPC = 0;
  std::string 按钮;
};

std::optional<任务链接> 取任务链接(net::ConnectionId 连接, std::string_view 文本, const 坐标记录& 坐标) {
  任务类 任务;
  任务.打开(客户表().取ID(连接));
  const 任务文档 全部 = 任务.取所有任务();
  const boost::json::object* 表 = 全部.root().if_object();
  if (表 == nullptr) return std::nullopt;
  std::optional<任务链接> 首个;
  std::optional<任务链接> 最近;
  float 最近距离 = k可及距离;
  for (const auto& 成员 : *表) {
    if (!成员.value().is_object()) continue;
    const 任务记录 记录(成员.value());
    for (std::string_view 字段 : {"介绍", "窗口"}) {
      for (const 链接选项& 项 : 取链接选项及NPC(记录.text(字段))) {
        if (项.选项 != 文本) continue;
        任务链接 链接{记录.integer("对话"), 记录.text("按钮")};
        if (!项.NPC名.empty()) {
          if (const std::int32_t 指名 = 地图缓存().名取NPC(坐标.地图, 项.NPC名); 指名 != 0) 链接 = {指名, {}};
        }
        if (!首个) 首个 = 链接;
        const std::optional<float> 距离 = NPC距离(链接.NPC, 坐标);
        if (距离 && *距离 <= 最近距离) {
          最近 = 链接;
          最近距离 = *距离;
        }
      }
    }
  }
  return 最近 ? 最近 : 首个;
}

// Whether the option at the NPC would open a story the NPC has none of. The magic
// treasure's links name three of its steps without the hyphen their buttons carry: such a
// link names the place, as a link whose option routes nowhere does.
bool 无此剧情(std::int32_t NPC, std::string_view 文本) {
  const 按钮路由 路由 = 取按钮路由(NPC, 文本);
  if (路由.动作.empty() || 路由.动作.front().动作 != 按钮动作::打开剧情对话) return false;
  return !有剧情(路由.动作.front().NPC, 路由.动作.front().文本);
}

// Who takes an offered option: the NPC it is routed under, or, for a task link whose
// option is no step of its own, the NPC whose dialog the link opens instead.
struct 提供 {
  std::int32_t NPC = 0;
  bool 打开对话 = false;
};

// The option must be one the NPC's last dialog offered this session: without it a
// client could send any teleport, shop, gift or fight text to any NPC, a virtual one
// included (every dialog the server sends is recorded under the id it carries). A task
// link's option is the option of the NPC it leads to, its story included.
std::optional<提供> 提供者(net::ConnectionId 连接, std::int32_t NPC, std::string_view 文本, const 坐标记录& 坐标) {
  if (免距离NPC(NPC) && std::ranges::find(k自发文本, 文本) != k自发文本.end()) return 提供{NPC};
  if (客户表().是对话选项(连接, NPC, 文本)) return 提供{NPC};
  if (NPC != k任务链接NPC) return std::nullopt;
  const std::optional<任务链接> 链接 = 取任务链接(连接, 文本, 坐标);
  if (!链接) return std::nullopt;
  // A link that names the place (【天墉城】, 请高人指点, 挑战日常) takes the player to the NPC,
  // who shows the task's button as a click on it would.
  if (链接->NPC != 0 && (!链接自有路由(链接->NPC, 链接->按钮, 文本) || 无此剧情(链接->NPC, 文本))) {
    return 提供{链接->NPC, true};
  }
  return 提供{链接->NPC};
}

// The day's 十绝阵 tasks are capped; a full count gets the tip and neither task nor fight.
bool 十绝阵未满(net::ConnectionId 连接) {
  const 角色文档 角色 = 取角色(客户表().取ID(连接));
  if (角色.integer("十绝阵") + 1 > k十绝阵上限) {
    文本提示(连接, k十绝阵已满);
    return false;
  }
  return true;
}

void 星神_交罗盘(net::ConnectionId 连接) {
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return;
  发送缓冲 批;
  if (!背包.名字删除物品(k星神罗盘, 1, false, 批)) {
    组npc对话(连接, "太乙真人", k太乙真人NPC, k太乙真人头像, k无罗盘对话, 批);
    return;
  }
  // A bag the cache refused stays as it was: no slot packet, no story.
  if (!背包.保存()) return;
  服务_Send_快速(连接, 批);
  打开剧情对话(连接, k管家NPC, "提交1");
}

void 星神_完成(net::ConnectionId 连接, std::int32_t NPC, std::string_view 文本) {
  const 角色文档 角色 = 取角色(客户表().取ID(连接));
  // The client offers this option only after the last fight: an earlier claim is forged.
  if (角色.integer("星神战斗") < k星神完成次数) {
    服务_断开(连接);
    return;
  }
  打开剧情对话(连接, NPC, 文本);
}

void 执行(net::ConnectionId 连接, const 路由动作& 动作) {
  if (动作.查十绝阵次数 && !十绝阵未满(连接)) return;
  using enum 按钮动作;
  switch (动作.动作) {
    // Per-NPC menus.
    case 理财VIP管家:
      ::理财VIP管家(连接, 动作.文本);
      break;
    case 钧天君按钮:
      ::钧天君按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 天机老人按钮:
      ::天机老人按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 屠娇娇按钮:
      ::屠娇娇按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 无名剑客按钮:
      ::无名剑客按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 冯喜来按钮:
      ::冯喜来按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 白帮忙按钮:
      ::白帮忙按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 北斗星使按钮:
      ::北斗星使按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 赤灵尊神按钮:
      ::赤灵尊神按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 南华真人按钮:
      ::南华真人按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 玉真子按钮:
      ::玉真子按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 妙手道人按钮:
      ::妙手道人按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 活动大使按钮:
      ::活动大使按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 茅山道士按钮:
      ::茅山道士按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 帮派使者按钮:
      ::帮派使者按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 帮派总管按钮:
      ::帮派总管按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 猎杀者按钮:
      ::猎杀者按钮(连接, 动作.文本, 动作.NPC);
      break;
    case 升级按钮:
      ::升级按钮(连接, 动作.文本, 动作.NPC);
      break;

    // The star trial.
    case 开启星神试炼:
      ::开启星神试炼(连接);
      break;
    case 交星神罗盘:
      星神_交罗盘(连接);
      break;
    case 挑战下一位星神:
      ::进入战斗PVE(连接, "十二星神", 0, 取角色(客户表().取ID(连接)).integer("星神战斗"));
      break;
    case 星神试炼完成:
      星神_完成(连接, 动作.NPC, 动作.文本);
      break;
    case 打开剧情对话:
      ::打开剧情对话(连接, 动作.NPC, 动作.文本);
      break;

    // This dispatch's own steps.
    case 竞技场固定帧:
      服务_Send(连接, k竞技场帧);
      break;
    case 关闭对话:
      ::关闭对话(连接);
      break;
    case 取刷新打造: {
      发送缓冲 批;
      ::取刷新打造(批, 动作.文本, 动作.数);
      服务_Send_快速(连接, 批);
      break;
    }
    case 清理背包确认:
      问清理背包(连接);
      break;
    case 套装礼包:
      economy::领取等级套装(连接, 动作.数, 动作.数2);
      break;
    case 增加_十绝阵任务:
      ::增加_十绝阵任务(连接, 动作.数, 动作.数2);
      break;
    case 任务进入战斗:
      ::任务进入战斗(连接, 动作.NPC, 动作.文本);
      break;
    case 地图_NPC传送:
      ::地图_NPC传送(连接, 动作.文本);
      break;

    // Quests and activities.
    case 置队伍抓鬼任务:
      ::置队伍抓鬼任务(连接);
      break;
    case 战斗进入_抓鬼任务:
      ::战斗进入_抓鬼任务(连接, 动作.NPC);
      break;
    case 添加_除暴任务:
      ::添加_除暴任务(连接);
      break;
    case 战斗进入_除暴任务:
      ::战斗进入_除暴任务(连接, 动作.NPC);
      break;
    case 添加_修行任务:
      ::添加_修行任务(连接);
      break;
    case 战斗进入_修行历练:
      ::战斗进入_修行历练(连接, 动作.NPC);
      break;
    case 镇魔录_返还界面: {
      发送缓冲 批;
      ::镇魔录_返还界面(连接, 批);
      服务_Send_快速(连接, 批);
      break;
    }
    case 镇魔录_状态界面: {
      发送缓冲 批;
      ::镇魔录_状态界面(连接, 批);
      服务_Send_快速(连接, 批);
      break;
    }
    case 文曲星_问题信息:
      ::文曲星_问题信息(连接, 动作.文本, 动作.数, 动作.NPC);
      break;
    case 组八仙界面包:
      ::组八仙界面包(连接);
      break;
    case 法宝_更新领取任务:
      ::法宝_更新领取任务(连接, 动作.数);
      break;
    case 提交首饰封包:
      ::提交首饰封包(连接);
      break;
    case 法宝注灵封包:
      ::法宝注灵封包(连接);
      break;
    case 帮派日常跑腿:
      ::帮派日常跑腿(连接, 动作.NPC);
      break;
    case 刷道任务_领取任务:
      ::刷道任务_领取任务(连接, 动作.文本);
      break;
    case 刷道任务_二阶任务:
      ::刷道任务_二阶任务(连接, 动作.文本);
      break;
    case 战斗进入_刷道:
      ::战斗进入_刷道(连接, 动作.NPC);
      break;
    case 送达镖银:
      ::送达镖银(连接);
      break;
    case 添加_悬赏任务:
      ::添加_悬赏任务(连接);
      break;
    case 战斗结算_悬赏:
      ::战斗结算_悬赏(连接);
      break;
    case 战斗进入_悬赏:
      ::战斗进入_悬赏(连接, 动作.NPC);
      break;
    case 置妖塔任务:
      ::置妖塔任务(连接, 动作.数);
      break;
    case 领取押镖任务:
      ::领取押镖任务(连接);
      break;
    case 乐善施捐助:
      ::乐善施捐助(连接);
      break;
    case 师门提交收集:
      ::师门提交收集(连接);
      break;
    case 更新_师门任务:
      ::更新_师门任务(连接, 0);
      break;

    // Fights and challenges.
    case 读官府信息:
      ::读官府信息(连接, 动作.NPC);
      break;
    case 读证道信息:
      ::读证道信息(连接, 动作.NPC);
      break;
    case 读掌门信息:
      ::读掌门信息(连接, 动作.NPC);
      break;
    case 挑战进入战斗:
      ::挑战进入战斗(连接, 动作.NPC, 动作.文本);
      break;
    case 进入战斗PVE:
      ::进入战斗PVE(连接, 动作.文本, 动作.NPC);
      break;
    case 挑战妖塔:
      ::挑战妖塔(连接, 动作.文本, 动作.NPC);
      break;
    case 检测_通天塔战斗:
      ::检测_通天塔战斗(连接);
      break;
    case 战斗_diyboss:
      ::战斗_diyboss(连接, 动作.NPC, 动作.数);
      break;
    case 打年兽_经验:
      ::打年兽_经验(连接);
      break;
    case 打年兽_道行:
      ::打年兽_道行(连接);
      break;
    case 战斗_海盗战斗:
      ::战斗_海盗战斗(连接, 动作.NPC);
      break;
    case 战斗_战神战斗:
      ::战斗_战神战斗(连接, 动作.NPC);
      break;
    case 战斗_元魔战斗:
      ::战斗_元魔战斗(连接, 动作.NPC);
      break;
    case 战斗挑战_BOSS:
      ::战斗挑战_BOSS(连接, 动作.NPC);
      break;
    case 战斗挑战_四大BOSS:
      ::战斗挑战_四大BOSS(连接, 动作.NPC);
      break;
    case 战斗挑战_天星地星:
      ::战斗挑战_天星地星(连接, 动作.NPC);
      break;
    case 战斗挑战_上古万年:
      ::战斗挑战_上古万年(连接, 动作.NPC);
      break;
    case 挑战守护神:
      ::挑战守护神(连接, 动作.NPC);
      break;

    // Gifts, shops and recharge.
    case 自选顶级宠物礼包:
      economy::打开宠物礼包(连接, "自选顶级宠物礼包", 动作.文本);
      break;
    case 自选神兽礼包:
      economy::打开宠物礼包(连接, "自选神兽礼包", 动作.文本);
      break;
    case 十二生肖礼包:
      economy::打开宠物礼包(连接, "十二生肖礼包", 动作.文本);
      break;
    case 自选魔化礼包:
      economy::打开宠物礼包(连接, "自选魔化礼包", 动作.文本);
      break;
    case 自选元灵礼包:
      economy::打开宠物礼包(连接, "自选元灵礼包", 动作.文本);
      break;
    case 自选仙元礼包:
      economy::打开宠物礼包(连接, "自选仙元礼包", 动作.文本);
      break;
    case 自选8阶坐骑礼包:
      economy::打开宠物礼包(连接, "自选8阶坐骑礼包", 动作.文本);
      break;
    case 打开自选法宝礼包18级:
      economy::打开自选法宝礼包(连接, 动作.文本, 18);
      break;
    case 打开自选法宝礼包24级:
      economy::打开自选法宝礼包(连接, 动作.文本, 24);
      break;
    case 打开130自选首饰礼包:
      economy::打开130自选首饰礼包(连接, 动作.数);
      break;
    case 打开130自选套装礼包:
      economy::打开130自选套装礼包(连接, 动作.数);
      break;
    case 查询打金值:
      economy::查询打金值(连接);
      break;
    case 领取充值奖励:
      economy::领取充值奖励(连接);
      break;
    case 周年献花轮播:
      economy::周年献花轮播(连接);
      break;
    case 周年献花:
      economy::周年献花(连接, 动作.数);
      break;
    case 领取首杀奖励:
      economy::领取首杀奖励(连接);
      break;
    case 查看排行榜活动:
      economy::查看排行榜活动(连接);
      break;
    case 首杀玩法说明:
      economy::首杀玩法说明(连接);
      break;
    case 查看累计奖励:
      economy::查看累计奖励(连接);
      break;
    case 累计充值邮件:
      economy::累计充值邮件(连接);
      break;
    case 道具互换:
      economy::道具互换(连接, 动作.数);
      break;
    case 道具合宠:
      economy::道具合宠(连接, 动作.数);
      break;
    case 道具招募三国:
      economy::道具招募三国(连接, 动作.数);
      break;
    case 积分碎片兑换:
      economy::积分碎片兑换(连接);
      break;
    case 商店_打开药店:
      economy::商店_打开药店(连接);
      break;
    case 商店_打开杂货:
      economy::商店_打开杂货(连接, 动作.NPC);
      break;
    case 商店_打开野生:
      economy::商店_打开野生(连接);
      break;

    // Duels, the arena and the 试道 tournament.
    case 生死状_发起包:
      ::生死状_个人信息(连接);
      break;
    case 生死状_打开设置:
      ::生死状_打开设置(连接);
      break;
    case 竞技场_打开:
      ::竞技场_打开(连接);
      break;
    case 竞技场_声望商店:
      ::竞技场_声望商店(连接);
      break;
    case 世道投票信息:
      ::世道投票信息(连接);
      break;

    // Pets, gangs and the remaining service menus.
    case 宠物_宠物飞升:
      ::宠物_宠物飞升(连接);
      break;
    case 宠物兑换:
      ::宠物兑换(连接);
      break;
    case 修炼心法:
      ::修炼心法(连接);
      break;
    case 帮派_捐献资金:
      ::帮派_捐献资金(连接, 动作.数);
      break;
    case 冥海引魂:
      ::冥海引魂(连接);
      break;
    case 领取补偿:
      ::领取补偿(连接);
      break;
    case 打开五行竞猜:
      ::打开五行竞猜(连接);
      break;
  }
}

}  // namespace

void NPC_对话按钮(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("NPC_对话按钮");
  const std::int32_t NPC = 读取.读整数();
  const std::string 文本 = 读取.读文本();
  const 坐标记录 坐标 = 客户表().取坐标(连接);

  if (NPC >= k首个怪物ID && NPC <= k末个怪物ID) {
    坐标记录 怪物坐标;
    if (!取怪物坐标(坐标.地图, NPC, 怪物坐标)) return;
  }
  ::关闭对话(连接);
  if (NPC == k只关闭NPC) {
    if (文本 == k累计自选 && 客户表().是对话选项(连接, NPC, 文本)) economy::累充窗口(连接);
    return;
  }
  if (!可及(NPC, 文本, 坐标)) return;
  const std::optional<提供> 由 = 提供者(连接, NPC, 文本, 坐标);
  if (!由) return;
  if (由->打开对话) return 点击NPC(连接, 由->NPC);

  const 按钮路由 路由 = 取按钮路由(由->NPC, 文本);
  // 30 38 itself paid the session's share of the request.
  for (const 路由动作& 动作 : 路由.动作) {
    const 配额* 价 = 选项配额(动作.动作);
    if (价 != nullptr && !net::配额放行(连接, 选项配额位(动作.动作), 0x3038, *价, false)) return;
  }
  for (const 路由动作& 动作 : 路由.动作) 执行(连接, 动作);
}
