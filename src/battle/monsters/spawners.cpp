// The spawners of the world's bosses, stars, chests, pirates and the operators' bosses:
// each monster takes a free id and a point, is stored, shown to its map and, for most
// kinds, announced to the whole server.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "battle/lineups/lineup_helpers.h"
#include "battle/monsters/registry.h"
#include "battle/portrait.h"
#include "character/document.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/suit.h"
#include "session/client_table.h"
#include "server/scheduled_jobs.h"

namespace {

constexpr std::int32_t k世界频道 = 6;
// The look of a star's 天书.
constexpr std::int32_t k星天书 = 7041;
// Below this level a star shows no suit and no pedestal.
constexpr std::int32_t k星套装等级 = 70;
// The timed announcements in 放海盗 compare the pass number with this value, so a wave of another
// size would not reach its second announcement at its last pirate.
constexpr std::int32_t k海盗波数 = 40;
// The first 20 pirates of a wave come to 无名小镇, the rest to 东海渔村.
constexpr std::int32_t k海盗首段 = 20;
constexpr std::int32_t k元魔次数 = 10;

std::string 数(std::int64_t 值) { return std::to_string(值); }

std::string 服务器名() { return core::主配置()->text("//gs.name"); }

void 喊话(std::string_view 文本, std::int32_t 频道 = k世界频道) { server::定时喊话(频道, 文本); }

}  // namespace

// One kind of hundred-year boss.
struct 怪物类::百年BOSS {
  std::string_view 名字;
  std::int32_t 头像;
  std::string_view 标签;  // what the dialog's option names before the level
};

// Takes an id first and then looks for a point, so the two ways to fail can be told apart: with no
// free id, 无ID is set to true; with no usable point it is left as it was. The flag is never set to
// false here, so the caller must clear it before the call.
std::optional<出生点> 怪物类::取出生点(std::int32_t& ID, std::string_view 点类, bool* 无ID) {
  if (!索引是否已调用(ID)) {
    if (无ID != nullptr) *无ID = true;
    return std::nullopt;
  }
  return 落点(ID, 取随机坐标(点类), 点类);
}

怪物记录 怪物类::记录头(const 出生点& 点, std::int32_t ID, std::string_view 名字, std::int32_t 头像) {
  怪物记录 记录;
  记录.set_text("名字", 名字);
  记录.set_int("x", 点.坐标.x);
  记录.set_int("y", 点.坐标.y);
  记录.set_int("z", 6);
  记录.set_int("ID", ID);
  记录.set_int("头像", 头像);
  return 记录;
}

// 消失 receives the time of the spawn, not a later deadline, so whoever expires the monster has to
// add its lifetime. The head and tail are separate so that each kind can put its own fields
// between them.
void 怪物类::记录尾(怪物记录& 记录, const 出生点& 点) {
  记录.set_int("地图", 点.坐标.地图);
  记录.set_int("消失", 取时间戳());
  记录.set_int("状态", 0);
}

怪物记录 怪物类::普通记录(const 出生点& 点, std::int32_t ID, std::string_view 名字, std::int32_t 头像,
                        std::int32_t 等级, std::string_view 对话) {
  怪物记录 记录 = 记录头(点, ID, 名字, 头像);
  记录.set_int("等级", 等级);
  记录.set_text("对话", 对话);
  记录尾(记录, 点);
  return 记录;
}

// Gives the map name only once 放出 has accepted the record. Callers build their announcement from
// that name, so a failed spawn is never announced. No id, no point and a refused record all come
// back as the same nullopt.
std::optional<std::string> 怪物类::放出普通怪物(std::string_view 点类, std::string_view 名字, std::int32_t 头像,
                                             std::int32_t 等级, std::string_view 对话) {
  std::int32_t ID = 0;
  std::optional<出生点> 点 = 取出生点(ID, 点类);
  if (!点 || !放出(普通记录(*点, ID, 名字, 头像, 等级, 对话))) return std::nullopt;
  return 点->地图名;
}

// A failed boss is skipped and not tried again, so the result can be below 数量; a count of zero or
// less stores nothing and gives 0. The dialog is the same for the whole batch and is built once.
std::int32_t 怪物类::增加百年BOSS(const 百年BOSS& 种, std::int32_t 等级, std::int32_t 数量) {
  const std::string 对话 = "就看你们能不能挑战赢得这场胜利！#R战斗结束时死亡的角色会受到惩罚。#n[为民除害（" +
                         std::string(种.标签) + 数(等级) + "级）/BOSS" + std::string(种.名字) +
                         "] [隔岸观火/观战][饶了我吧/离开]";
  std::int32_t 存入 = 0;
  for (std::int32_t i = 1; i <= 数量; ++i) {
    const std::optional<std::string> 地图名 = 放出普通怪物("", 种.名字, 种.头像, 等级, 对话);
    if (!地图名) continue;
    ++存入;
    喊话("听闻在#R" + 服务器名() + "1线，#Y" + std::string(种.名字) + "#R（" + 数(等级) + "）#n将在#R三分钟后#n入侵到#R#Z" +
         *地图名 + "|1线#Z#n魔界各大妖妄图入侵我中州大陆，各位道友快去该地图等候降服！");
  }
  return 存入;
}

#define 百年BOSS方法(方法, 名字, 头像, 标签)                                 \
  std::int32_t 怪物类::方法(std::int32_t 等级, std::int32_t 数量) {           \
    TRACE_ROUTINE("怪物类." #方法);                                          \
    static constexpr 百年BOSS 种{名字, 头像, 标签};                            \
    return 增加百年BOSS(种, 等级, 数量);                                     \
  }
// The last argument goes in the visible option, while the second forms the command after the
// slash. 增加猪妖 at level 90 thus offers "为民除害（百年猪妖90级）/BOSS猪妖". Changing a name therefore changes
// the command the dialog sends as well.
百年BOSS方法(增加羊头怪, "羊头怪", 6215, "羊头怪")
百年BOSS方法(增加牛头怪, "牛头怪", 6214, "牛头怪")
百年BOSS方法(增加牛魔王, "牛魔王", 6259, "牛魔王")
百年BOSS方法(增加罗刹王, "罗刹王", 6278, "罗刹王")
百年BOSS方法(增加猪妖, "猪妖", 6208, "百年猪妖")
百年BOSS方法(增加象精, "象精", 6207, "百年象精")
百年BOSS方法(增加狂狮怪, "狂狮怪", 6209, "百年狂狮怪")
百年BOSS方法(增加刺猬精, "刺猬精", 6210, "百年刺猬精")
百年BOSS方法(增加百花羞, "百花羞", 6241, "百花羞")
百年BOSS方法(增加白骨精, "白骨精", 6280, "白骨精")
#undef 百年BOSS方法

bool 怪物类::增加上古万年(std::string_view 名字, std::int32_t 等级, bool 万年, std::string_view 发现者) {
  TRACE_ROUTINE("怪物类.增加上古万年");
  const std::string 对话 = "新鲜的人肉，看来今天又有口福了！#R战斗结束时死亡的角色会受到惩罚。#n[为民除害（妖王等级" +
                         数(等级) + "级）/【上古万年】" + std::string(名字) + "] [隔岸观火/观战][饶了我吧/离开]";
  // 万年 picks the portrait here and the kind named in the announcement below, while 名字 goes into
  // the record and the dialog. Callers must pass a matching pair, as the announcement does not use
  // 名字.
  const std::optional<std::string> 地图名 = 放出普通怪物("", 名字, 万年 ? 6258 : 6239, 等级, 对话);
  if (!地图名) return false;
  喊话("大事不好了！#Y" + std::string(发现者) + "#n挖掘宝藏时，不小心将#Y神龙真人#n禁锢的#Y" +
       (万年 ? "万年老妖" : "上古妖王") + "#R（" + 数(等级) + "）#n放了出来，据说那妖王现正在#R#Z" + *地图名 +
       "|1线#Z#n为害世人，正道人士请速往降服！");
  return true;
}

// One draw of sex and school feeds every part, so suit, weapon and portrait belong to the same
// character. Sex 1 with school 2, for example, gives portrait 7002 from 取头像.
怪物类::星外观 怪物类::生成随机星外观(std::int32_t 等级) {
  const std::int32_t 整级 = 外部_取绝对整(等级);
  const std::int32_t 性别 = 外部_取随机数(1, 2);
  const std::int32_t 门派 = 外部_取随机数(1, 5);
  星外观 外观;
  外观.天书 = k星天书;
  外观.底座 = 取套装底座(门派);
  外观.套装 = 取套装外观(整级, 性别, 门派);
  外观.武器 = 取武器外观(整级, 门派);
  外观.头像 = 取头像(门派, 性别);
  return 外观;
}

namespace {

// The quiz star's mark goes from everyone in the game, read in one request. Only the
// cached documents change: a character who left meanwhile keeps its row as saved.
void 清除文曲星标记() {
  const 客户类::ID表类& 在线 = 客户表().ID表();
  std::vector<std::string> 键;
  键.reserve(在线.size());
  for (const auto& [角色ID, 连接] : 在线) 键.push_back(角色文档键(角色ID));
  // The texts are matched to 键 by position, so both lists must keep the same order up to the write
  // at the end of the loop. A character without a cached text is skipped.
  const std::vector<std::optional<std::string>> 文本 = 文档缓存().get_many(键);
  static constexpr std::string_view k键[] = {"文曲星ID"};
  for (std::size_t i = 0; i < 键.size(); ++i) {
    if (!文本[i]) continue;
    // Reading the one field first spares a full parse and a write for characters whose mark is
    // already 0. If that quick read fails, the document goes through the full parse instead.
    boost::json::value 值[1];
    // A document without a mark has nothing to clear.
    if (core::JsonTable::scalar_members(*文本[i], k键, 值) && core::JsonTable::value_integer(值[0]) == 0) continue;
    角色文档 文档;
    if (!文档.parse(*文本[i])) continue;
    文档.set_int("文曲星ID", 0);
    文档缓存().replace(键[i], 文档.dump());
  }
}

}  // namespace

怪物记录 怪物类::星记录(const 出生点& 点, std::int32_t ID, std::string_view 名字, std::int32_t 等级,
                      const 星外观& 外观, std::string_view 对话) {
  怪物记录 记录 = 记录头(点, ID, 名字, 外观.头像);
  记录.set_int("套装", 外观.套装);
  记录.set_int("底座", 外观.底座);
  记录.set_int("等级", 等级);
  记录.set_int("天书", 外观.天书);
  记录.set_int("武器", 外观.武器);
  记录.set_text("对话", 对话);
  记录尾(记录, 点);
  return 记录;
}

// The last parameter has no name because the kind does not affect the spawn. Nothing is announced
// here: the caller does that when the result is true.
bool 怪物类::增加天星地星(std::string_view 名字, std::int32_t 等级, std::string_view 地图名, std::string_view) {
  TRACE_ROUTINE("怪物类.增加天星地星");
  std::int32_t ID = 0;
  if (!索引是否已调用(ID)) return false;
  // The map is given by the caller, so the point comes from that map rather than from a point
  // kind, and 取出生点 cannot be used.
  const std::optional<出生点> 点 = 落点(ID, 取指定地图随机坐标(地图名), "星官 " + std::string(地图名));
  if (!点) return false;
  星外观 外观 = 生成随机星外观(等级);
  // Level 69 loses suit and pedestal, level 70 keeps them. Weapon, portrait and 天书 stay in both
  // cases.
  if (等级 < k星套装等级) {
    外观.套装 = 0;
    外观.底座 = 0;
  }
  const std::string 对话 = "我乃天界星官" + std::string(名字) + "（" + 数(等级) +
                         "级），巡游至此，你一介凡人，怎可挡我去路？#R高于星官29级以上将无法获得奖励。#n"
                         "#R战斗结束时死亡的角色会受到惩罚。#n[我是来向你挑战的/【天地】" +
                         std::string(名字) + "][我是来观战的/look_on][我是路过的/离开]";
  return 放出(星记录(*点, ID, 名字, 等级, 外观, 对话));
}

bool 怪物类::增加文曲星() {
  TRACE_ROUTINE("怪物类.增加文曲星");
  std::int32_t ID = 0;
  const std::optional<出生点> 点 = 取出生点(ID, "");
  if (!点) return false;
  // The range lies wholly above k星套装等级, so this star needs no check for hiding its suit and
  // pedestal.
  const std::int32_t 等级 = 外部_取随机数(80, 129);
  const 星外观 外观 = 生成随机星外观(等级);
  const std::string 对话 =
      "我乃天界星官文曲星（" + 数(等级) + "级），巡游至此，你可愿意与我探讨文学世界。#n[我要答题/文曲星答题][我是路过的/离开]";
  if (!放出(星记录(*点, ID, "文曲星", 等级, 外观, 对话))) return false;
  const std::string 点文本 = 坐标到文本(点->坐标);
  喊话("听闻在#R" + 服务器名() + "#n，#Y" + 点文本 + "#B文曲星#R（" + 数(等级) + "）级#n将在#R30秒后#n下凡云游到#Z" + 点文本 +
       "|1线#Z，各位道友快去该地图等候答题吧，奖励很丰富哦！");
  // Runs only after the new star is stored; a failed spawn returns earlier and leaves the marks as
  // they were.
  清除文曲星标记();
  return true;
}

std::int32_t 怪物类::增加天降宝箱(std::int32_t 数量) {
  TRACE_ROUTINE("怪物类.增加天降宝箱");
  std::int32_t 存入 = 0;
  bool 最后一个 = false;
  for (std::int32_t i = 1; i <= 数量; ++i) {
    std::int32_t ID = 0;
    const std::optional<出生点> 点 = 取出生点(ID, "宝箱");
    if (!点) continue;
    // Built by hand instead of through 记录头 because 怪物类型 stands between y and z. A chest gets
    // neither level nor dialog.
    怪物记录 记录;
    记录.set_text("名字", "天降宝箱");
    记录.set_int("x", 点->坐标.x);
    记录.set_int("y", 点->坐标.y);
    记录.set_text("怪物类型", "宝箱");
    记录.set_int("z", 6);
    记录.set_int("ID", ID);
    记录.set_int("头像", 20038);
    记录尾(记录, *点);
    if (!放出(std::move(记录))) continue;
    ++存入;
    // Passes that fail skip this line, so the flag becomes true only when the final pass stores
    // its chest. The notice then goes out once per channel for the batch, not once per chest.
    最后一个 = i == 数量;
  }
  if (最后一个) {
    for (std::int32_t 频道 : {6, 19, 30}) {
      喊话("普天同庆，宝箱贺福，听闻财神巡游#R天墉城#n之际,财神的宝箱不小心洒落人间，大家快来抢宝箱啊！", 频道);
    }
  }
  return 存入;
}

// Makes a fixed number of attempts without retrying failures, and announces nothing; the result is
// how many were stored.
std::int32_t 怪物类::增加元魔() {
  TRACE_ROUTINE("怪物类.增加元魔");
  std::int32_t 存入 = 0;
  for (std::int32_t i = 0; i < k元魔次数; ++i) {
    if (放出普通怪物("元魔", "元魔", 6049, 1, "把我击败将获得世道积分哦！[挑战元魔][离开/离开]")) ++存入;
  }
  return 存入;
}

std::int32_t 怪物类::放海盗(std::int32_t 等级, std::int32_t 数量, bool 每只喊话) {
  const std::string 对话 = "看来今天又有口福了！小的们冲啊，给我抢光杀光奸光。#R战斗结束时死亡的角色会受到惩罚。#n[为民除害（海盗等级" +
                         数(等级) + "级）/斩杀海盗] [隔岸观火/观战][饶了我吧/离开]";
  std::int32_t 存入 = 0;
  for (std::int32_t i = 1; i <= 数量; ++i) {
    std::int32_t ID = 0;
    bool 无ID = false;
    const std::optional<出生点> 点 = 取出生点(ID, i <= k海盗首段 ? "海盗" : "海盗A", &无ID);
    // Without a free id the whole run ends, whereas a missing point costs only this pirate, since
    // the next pass draws another point.
    if (无ID) break;
    if (!点) continue;
    怪物记录 记录 = 记录头(*点, ID, "海盗", 6230);
    记录.set_text("是否海盗", "真");
    记录.set_int("等级", 等级);
    记录.set_text("对话", 对话);
    记录尾(记录, *点);
    if (!放出(std::move(记录))) continue;
    ++存入;
    const std::string 去向 = "#Z" + 点->地图名 + "|" + 点->地图名 + "|1线#Z";
    // The number announced is the pass, not the count stored: if pirate 3 fails, the next one is
    // still announced as 4. In the other mode a wave of 40 is announced at passes 20 and 40, each
    // time with the map of that very pirate, and a pass that failed sends no announcement.
    if (每只喊话) {
      喊话("大事不好了！" + 服务器名() + "#R1线#n有#R" + 数(i) + "#n名#R" + 数(等级) + "级#n海盗正在前往#R#n" + 去向 +
           "#n烧杀掠夺居民，正道人士请速往击退海盗有#R大量奖励#n哦！");
    } else if (i == k海盗首段 || i == k海盗波数) {
      喊话("大事不好了！" + 服务器名() + "#R1线#n有一波海盗正在前往#R#n" + 去向 +
           "#n烧杀掠夺居民，正道人士请速往击退海盗有#R大量奖励#n哦！");
    }
  }
  return 存入;
}

std::int32_t 怪物类::增加海盗(std::int32_t 等级) {
  TRACE_ROUTINE("怪物类.增加海盗");
  return 放海盗(等级, k海盗波数, false);
}

std::int32_t 怪物类::增加海盗1(std::int32_t 等级, std::int32_t 数量) {
  TRACE_ROUTINE("怪物类.增加海盗1");
  return 放海盗(等级, 数量, true);
}

// Counted from the table on each call, so there is no separate counter to keep in step when
// pirates are removed.
std::int32_t 怪物类::取海盗数量() const {
  return static_cast<std::int32_t>(std::count_if(表_.begin(), 表_.end(), [](const 条目& 项) { return 项.海盗; }));
}

bool 怪物类::增加财神(std::string_view 发现者) {
  TRACE_ROUTINE("怪物类.增加财神");
  const std::optional<std::string> 地图名 =
      放出普通怪物("", "财神", 6236, 130, "我是天界掌管财富的神，挑战成功，我给予你丰厚奖励哦。[我要挑战/挑战财神][离开/离开]");
  if (!地图名) return false;
  喊话("意外！！#Y" + std::string(发现者) + "#n砸蛋时，竟然砸出了#Y财神#n，据说财神现正在#R" + 服务器名() + "1线#n的#R #Z" +
       *地图名 + "|" + *地图名 + "|1线#Z#n，大家快去前往挑战财神吧！");
  return true;
}

// 发现者 appears only in the announcement and is not stored with the monster; the timed job passes
// "系统" there.
bool 怪物类::增加战神(std::int32_t 等级, std::string_view 发现者) {
  TRACE_ROUTINE("怪物类.增加战神");
  const std::optional<std::string> 地图名 = 放出普通怪物(
      "", "战神", 6232, 等级, "只有最勇敢的人，才可以得到最好的装备！#R战斗结束时死亡的角色会受到惩罚#n。[我要挑战/斩杀战神][离开/离开]");
  if (!地图名) return false;
  喊话("意外！！#Y" + std::string(发现者) + "#n砸蛋时，竟然砸出了#Y战神#n，据说战神现正在#R" + 服务器名() + "1线#n的#R #Z" +
       *地图名 + "|" + *地图名 + "|1线#Z#n，正道人士请速往查看！");
  return true;
}

std::int32_t 怪物类::增加DIY怪物(std::int32_t 序号, std::string_view 命令, std::int32_t 数量) {
  TRACE_ROUTINE("怪物类.增加DIY怪物");
  // Only sections boss1 to boss10 are accepted; any other number gives 0 before the configuration
  // is read.
  if (序号 < 1 || 序号 > 10) return 0;
  // The fields are read from one snapshot before the loop, so every monster of the batch has the
  // same name, level and portrait.
  const core::TableSnapshot 配置 = core::取数据表("DIYboss");
  const std::string 节 = "//boss" + 数(序号) + ".";
  const std::string 名字 = 配置->text(节 + "主怪名字");
  const std::string 级别 = 配置->text(节 + "怪物级别");
  const std::int32_t 头像 = 配置->integer(节 + "主怪图标");
  const std::int32_t 等级 = 配置->integer(节 + "等级");
  const std::string 对话 =
      "只有最勇敢的人，才可以得到最好的装备！#R战斗结束时死亡的角色会受到惩罚#n。[我要挑战/" + std::string(命令) + "][离开/离开]";
  std::int32_t 存入 = 0;
  for (std::int32_t i = 1; i <= 数量; ++i) {
    const std::optional<std::string> 地图名 = 放出普通怪物("", 名字, 头像, 等级, 对话);
    if (!地图名) continue;
    ++存入;
    // Each stored monster sends its own announcement, and the number in it is the count asked for.
    // With 5 requested and 3 stored, three announcements go out, each saying 5, and the result is
    // 3.
    喊话("#Y【" + 级别 + "】#n怪物降临！" + 服务器名() + "#R1线#n有#R" + 数(数量) + "#n名#R" + 数(等级) + "级#n#Y" + 名字 +
         "#n正在前往#R#n#Z" + *地图名 + "|" + *地图名 + "|1线#Z#n祸害四方，正道人士请速往击退有#R大量奖励#n哦！");
  }
  return 存入;
}
