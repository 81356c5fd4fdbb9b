#include "battle/monsters/spawn_timers.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "arena/schedule.h"
#include "battle/battle_manager.h"
#include "battle/monsters/registry.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/random.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "server/scheduled_jobs.h"

namespace {

constexpr std::int32_t k首次延迟毫秒 = 10000;
constexpr double k每分钟毫秒 = 60000;
// A restart waits this long for a spawn run under way before it starts that thread anew.
constexpr std::int32_t k重启等待毫秒 = 60000;
constexpr std::int32_t k每次星官数 = 12;
constexpr std::string_view k天星文件 = "/data/地图/天星.json";
constexpr std::string_view k地星文件 = "/data/地图/地星.json";

struct 刷怪项 {
  std::string_view 节;
  void (*任务)();
};

constexpr std::array<刷怪项, 刷怪计时类::k线程数> k刷怪表{{
    {"海盗刷新设置", 刷怪_海盗},
    {"天星刷新设置", 刷怪_天星},
    {"地星刷新设置", 刷怪_地星},
    {"上古刷新设置", 刷怪_上古},
    {"万年刷新设置", 刷怪_万年},
    {"战神刷新设置", 刷怪_战神},
    {"百年9种boss设置", 刷怪_百年BOSS},
}};

std::string 数(std::int64_t 值) { return std::to_string(值); }

std::int32_t 刷新配置(std::string_view 节, std::string_view 键) {
  return core::取数据表("怪物自动刷新时间")->integer("//" + std::string(节) + "." + std::string(键));
}

// The interval of a section in milliseconds; nullopt (with a log line) when it is below
// one minute or too long for a timer: at 0 a thread would spawn, write and shout without
// pause.
std::optional<std::int32_t> 刷新间隔(std::string_view 节) {
  const core::TableSnapshot 配置 = core::取数据表("怪物自动刷新时间");
  const std::string 路径 = "//" + std::string(节) + ".刷新间隔";
  const double 毫秒 = 配置->number(路径) * k每分钟毫秒;
  if (!(毫秒 >= k每分钟毫秒) || 毫秒 > std::numeric_limits<std::int32_t>::max()) {
    输出系统日志("怪物刷新间隔无效:" + std::string(节) + " " + 配置->text(路径));
    return std::nullopt;
  }
  return static_cast<std::int32_t>(毫秒);
}

void 记录刷怪(std::string_view 文本) { 输出系统日志(文本); }

// A star-lord file as read: its lords and their names. nullopt (with a log line) when it
// cannot be read or holds none.
struct 星官表 {
  配置表 星官;
  std::vector<std::string> 名字;
};

std::optional<星官表> 读星官(std::string_view 文件) {
  std::string 文本;
  星官表 表;
  if (!core::read_text_file(core::run_path(文件), 文本) || !表.星官.parse(文本) || 表.星官.empty()) {
    输出系统日志("星官文件无效:" + std::string(文件));
    return std::nullopt;
  }
  表.名字 = 表.星官.member_names();
  return 表;
}

// One star lord drawn from the file, with one of its maps; announced when stored.
bool 放一颗星(const 星官表& 表, std::string_view 种类) {
  const std::int32_t 名数 = static_cast<std::int32_t>(表.名字.size());
  const std::string& 名 = 表.名字[static_cast<std::size_t>(std::clamp(外部_取随机数(1, 名数), 1, 名数) - 1)];
  const 配置表 星 = 表.星官.object(名);
  const std::int32_t 等级 = 星.integer("等级");
  std::vector<std::string_view> 地图;
  const std::string 地图文本 = 星.text("地图");
  for (std::string_view 图 : core::split(地图文本, ',')) {
    if (!图.empty()) 地图.push_back(图);
  }
  if (地图.empty()) {
    输出系统日志("星官无地图:" + 名);
    return false;
  }
  const std::int32_t 图数 = static_cast<std::int32_t>(地图.size());
  const std::string 图名(地图[static_cast<std::size_t>(std::clamp(外部_取随机数(1, 图数), 1, 图数) - 1)]);
  if (!怪物注册表().增加天星地星(名, 等级, 图名, 种类)) return false;
  server::定时喊话(6, "听闻在#R" + core::主配置()->text("//gs.name") + "#n，#Y" + 名 + "#R（" + 数(等级) +
                          "级）#n将在#R30秒后#n下凡云游到#Z" + 图名 +
                          "#Z，期间星君将挑选幸运的道友进行指点，各位道友快去该地图等候吧！");
  return true;
}

// The star lords of one file: count of them, each drawn with one of its maps. How many
// were stored; each stored one is announced.
std::int32_t 刷星(std::string_view 文件, std::string_view 种类, std::int32_t 数量) {
  const std::optional<星官表> 表 = 读星官(文件);
  if (!表) return 0;
  std::int32_t 存入 = 0;
  for (std::int32_t i = 0; i < 数量; ++i) 存入 += 放一颗星(*表, 种类) ? 1 : 0;
  return 存入;
}

// The 神捕 notice goes out once per half past the hour, however often the job runs in
// its five seconds. Logic executor only.
std::optional<std::chrono::local_seconds> 神捕上次;

}  // namespace

刷怪计时类::刷怪计时类(core::TimerClock& clock) {
  for (auto& 线程 : 线程_) 线程 = std::make_unique<core::周期线程类>(clock);
}

void 刷怪计时类::启动() {
  for (std::size_t i = 0; i < k线程数; ++i) {
    const std::optional<std::int32_t> 间隔 = 刷新间隔(k刷怪表[i].节);
    if (!间隔) continue;
    线程_[i]->启动([任务 = k刷怪表[i].任务](std::int32_t) { 任务(); }, *间隔, k首次延迟毫秒, 0);
  }
}

void 刷怪计时类::停止(std::int32_t 等待毫秒) {
  for (std::size_t i = k线程数; i-- > 0;) {
    if (线程_[i]->停止(等待毫秒) == core::周期线程类::等待超时) {
      输出系统日志("刷怪线程未停:" + std::string(k刷怪表[i].节));
    }
  }
}

bool 刷怪计时类::是否运行(std::size_t 序号) const { return 序号 < k线程数 && 线程_[序号]->是否运行(); }

刷怪计时类& 刷怪计时() {
  static auto* 计时 = new 刷怪计时类;
  return *计时;
}

void 刷怪_启动计时(刷怪计时类& 计时) {
  TRACE_ROUTINE("刷怪_启动计时");
  if (core::ConsoleModel::instance().window_exists(core::kMainWindow)) {
    计时.启动();
  } else {
    计时.停止();
  }
}

void 刷怪_重启计时(刷怪计时类& 计时) {
  TRACE_ROUTINE("刷怪_重启计时");
  // Each thread is waited for: one still counted as running would keep its old interval.
  计时.停止(k重启等待毫秒);
  刷怪_启动计时(计时);
}

void 刷怪_海盗() {
  TRACE_ROUTINE("刷怪_海盗");
  const std::int32_t 等级 = 刷新配置("海盗刷新设置", "等级");
  const std::int32_t 存入 = 怪物注册表().增加海盗1(等级, 刷新配置("海盗刷新设置", "刷新数量"));
  记录刷怪("刷新" + 数(等级) + "级海盗：" + 数(存入) + "只");
}

void 刷怪_天星() {
  TRACE_ROUTINE("刷怪_天星");
  记录刷怪("刷新天星：" + 数(开始刷星1(刷新配置("天星刷新设置", "刷新数量"))) + "只");
}

void 刷怪_地星() {
  TRACE_ROUTINE("刷怪_地星");
  记录刷怪("刷新地星：" + 数(开始刷星2(刷新配置("地星刷新设置", "刷新数量"))) + "只");
}

namespace {

// n ancient demons of one kind, each announced with an empty finder.
void 刷上古万年(std::string_view 节, std::string_view 名字, bool 万年) {
  const std::int32_t 等级 = 刷新配置(节, "等级");
  const std::int32_t 数量 = 刷新配置(节, "刷新数量");
  std::int32_t 存入 = 0;
  for (std::int32_t i = 0; i < 数量; ++i) 存入 += 怪物注册表().增加上古万年(名字, 等级, 万年, "") ? 1 : 0;
  记录刷怪("刷新" + 数(等级) + std::string(名字) + "：" + 数(存入) + "只");
}

}  // namespace

void 刷怪_上古() {
  TRACE_ROUTINE("刷怪_上古");
  刷上古万年("上古刷新设置", "上古妖王", false);
}

void 刷怪_万年() {
  TRACE_ROUTINE("刷怪_万年");
  刷上古万年("万年刷新设置", "万年老妖", true);
}

void 刷怪_战神() {
  TRACE_ROUTINE("刷怪_战神");
  const std::int32_t 等级 = 刷新配置("战神刷新设置", "等级");
  const std::int32_t 数量 = 刷新配置("战神刷新设置", "刷新数量");
  std::int32_t 存入 = 0;
  for (std::int32_t i = 0; i < 数量; ++i) 存入 += 怪物注册表().增加战神(等级, "系统") ? 1 : 0;
  记录刷怪("刷新" + 数(等级) + "级战神：" + 数(存入) + "只");
}

namespace {

struct 百年种 {
  std::int32_t (怪物类::*增加)(std::int32_t, std::int32_t);
  std::int32_t 等级;
  std::string_view 日志;  // empty: the job logs no line for it
};
constexpr std::array<百年种, 10> k百年种{{
    {&怪物类::增加羊头怪, 70, "刷新百年羊头怪:"},
    {&怪物类::增加牛头怪, 80, "刷新百年牛头怪:"},
    {&怪物类::增加狂狮怪, 90, "刷新百年狂狮怪:"},
    {&怪物类::增加刺猬精, 90, "刷新百年刺猬精:"},
    {&怪物类::增加猪妖, 90, "刷新百年猪妖:"},
    {&怪物类::增加象精, 90, "刷新百年象精:"},
    {&怪物类::增加百花羞, 90, "刷新百年百花羞:"},
    {&怪物类::增加牛魔王, 100, ""},
    {&怪物类::增加罗刹王, 120, "刷新百年罗刹王:"},
    {&怪物类::增加白骨精, 130, "刷新百年白骨精:"},
}};

}  // namespace

void 刷怪_百年BOSS() { 刷怪_百年BOSS({}); }

void 刷怪_百年BOSS(std::function<void()> 完成) {
  TRACE_ROUTINE("刷怪_百年BOSS");
  const std::int32_t n = 刷新配置("百年9种boss设置", "每种boss刷新数量");
  // A kind a task: each boss is shown to its map and announced to everyone online, and
  // the ten in one task held every player's request for all of them.
  auto 存入 = std::make_shared<std::array<std::int32_t, k百年种.size()>>();
  core::post_logic_steps(
      k百年种.size(),
      [n, 存入](std::size_t i) {
        TRACE_ROUTINE("刷怪_百年BOSS");
        (*存入)[i] = (怪物注册表().*k百年种[i].增加)(k百年种[i].等级, n);
      },
      [存入, 完成 = std::move(完成)] {
        for (std::size_t i = 0; i < k百年种.size(); ++i) {
          if (!k百年种[i].日志.empty()) 记录刷怪(std::string(k百年种[i].日志) + 数((*存入)[i]) + "只");
        }
        if (完成) 完成();
      });
}

void 开始刷星() { 开始刷星({}); }

void 开始刷星(std::function<void()> 完成) {
  TRACE_ROUTINE("开始刷星");
  // A star a task, as the hundred-year bosses: twenty-four broadcasts and shouts.
  auto 天 = std::make_shared<const std::optional<星官表>>(读星官(k天星文件));
  auto 地 = std::make_shared<const std::optional<星官表>>(读星官(k地星文件));
  core::post_logic_steps(
      2 * static_cast<std::size_t>(k每次星官数),
      [天, 地](std::size_t i) {
        TRACE_ROUTINE("开始刷星");
        const bool 天星 = i < static_cast<std::size_t>(k每次星官数);
        const std::optional<星官表>& 表 = 天星 ? *天 : *地;
        if (表) 放一颗星(*表, 天星 ? "天星" : "地星");
      },
      std::move(完成));
}

std::int32_t 开始刷星1(std::int32_t 数量) { return 刷星(k天星文件, "天星", 数量); }

std::int32_t 开始刷星2(std::int32_t 数量) { return 刷星(k地星文件, "地星", 数量); }

void 刷新文曲星() {
  TRACE_ROUTINE("刷新文曲星");
  怪物注册表().增加文曲星();
}

bool 该开启试道(core::local_datetime 时刻) {
  using namespace std::chrono;
  const auto 日 = floor<days>(时刻);
  const hh_mm_ss 时分秒{时刻 - 日};
  return weekday{日} == Sunday && 时分秒.hours().count() == 20 && 时分秒.minutes().count() >= 50 &&
         core::ConsoleModel::instance().enabled("按钮2");
}

void _刷新BOSS_周期事件() {
  TRACE_ROUTINE("_刷新BOSS_周期事件");
  using namespace std::chrono;
  怪物注册表().删除可消失怪物(战斗表().战斗中锁定怪物());

  const core::local_datetime 现在 = core::local_datetime_of(core::clock::now());
  const auto 整点 = floor<hours>(现在);
  const hh_mm_ss 分秒{现在 - 整点};
  if (分秒.minutes().count() == 30 && 分秒.seconds().count() < 5 && 神捕上次 != 整点) {
    神捕上次 = 整点;
    server::定时喊话(7,
                     "本#Y仙界神捕#n奉命追拿仙界逃亡人间的#Y仙界叛逆#n，有识之士均可到#R#Z无名小镇|1线#Z#n找#Y仙界"
                     "神捕#n报名，为追拿#Y仙界叛逆#n出一份力，凡有功之人定会获得#R丰厚奖赏#n！");
  }
  if (该开启试道(现在)) _按钮2_被单击();
}
