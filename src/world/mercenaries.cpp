#include "world/mercenaries.h"

#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "character/appearance.h"
#include "character/document.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
#include "core/random.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/send.h"
#include "world/figures.h"
#include "world/mercenary_rows.h"
#include "world/point_files.h"

namespace {

// Given names; a mercenary is called the operator's prefix + one of them, or "铁血假人" +
// one of them while the prefix box is empty.
constexpr std::array<std::string_view, 40> k名字{
    "青岚", "墨尘", "流云", "寒星", "孤鸿", "晚照", "惊蛰", "听雨", "归鹤", "长风", "疏影", "落霞", "照影", "临渊",
    "逐月", "栖梧", "拂晓", "凌霜", "望舒", "沧浪", "清辞", "南烛", "远山", "折柳", "扶摇", "北辰", "饮冰", "鸣珂",
    "怀瑾", "松烟", "闻笛", "渡川", "绛雪", "飞白", "石砚", "云舟", "归晚", "霁月", "行舟", "野渡"};
constexpr std::string_view k默认前缀 = "铁血假人";

// The towns whose mercenaries the operator switches on, each with its switch button and
// count box on the console's json window.
struct 雇佣兵城镇 {
  std::int32_t 地图;
  std::string_view 名字;
};
constexpr std::array<雇佣兵城镇, 3> k雇佣兵城镇{{{1000, "揽仙镇"}, {11000, "东海渔村"}, {23000, "无名小镇"}}};

constexpr std::array<std::string_view, 39> k称谓{
    "水岚之缘·相守", "水岚之缘·相恋", "水岚之缘·相知", "水岚之缘·缘起", "生辰快乐·寿星",
    "凌波渔仙", "逍遥渔者", "如渔得水", "渔门新星", "初涉渔门",
    "风云大陆·逍遥自在·宅女", "风云大陆·逍遥自在·宅男", "叱咤中洲·唯我独尊·宅女", "叱咤中洲·唯我独尊·宅男",
    "女神争霸·女中豪杰", "女神争霸·英姿飒爽", "女神争霸·巾帼英雄", "帝王", "果宝特工", "袖手天下.红颜至尊",
    "赏你一丈红", "丿灬顷国丶倾城", "雷霆五霸", "葫芦娃五兄弟", "妙手丹青", "心有灵犀一点通", "身无彩凤双飞翼",
    "十指扣·共白首", "天姿绝色·中洲女神", "萌妹子", "缘分守护者", "指如疾风", "江湖游侠", "智贤羽士",
    "屠龙法师", "辟邪仙师", "九灵散人", "伏魔真人", "天道圣者"};

constexpr std::array<std::string_view, 14> k天书{"魔引", "怒击", "破天", "反击", "降魔斩", "修罗术", "云体",
                                               "仙风", "尽忠", "惊雷", "青木", "寒冰", "烈炎", "碎石"};

// One of these is the school skill a mercenary gains each time it is shown.
constexpr std::array<std::int32_t, 13> k门派技能{30006, 30019, 30003, 30013, 30020, 30011, 30023,
                                             30010, 30001, 30021, 30026, 30025, 30029};

constexpr std::int32_t k会员到期 = 1653449546;
constexpr std::int32_t k会员类型 = 3;
constexpr std::int32_t k宠物等级 = 120;
constexpr std::int32_t k宠物类型 = 3;
constexpr std::int32_t k最低时装 = 21010;
constexpr std::int32_t k最高时装 = 21021;

// Keys of the mercenary and of its pet that take the value of an operator's box.
struct 框键 {
  std::string_view 键;
  std::string_view 框;
};
constexpr 框键 k假人框[] = {{"最大气血", "假人气血"}, {"气血", "假人气血"}, {"法力", "假人法力"},
                           {"最大法力", "假人法力"}, {"法伤", "假人法伤"}, {"物伤", "假人物伤"},
                           {"速度", "假人速度"},     {"防御", "假人防御"}};
constexpr 框键 k宠物框[] = {{"头像", "宠物外观"},    {"气血", "假人气血1"}, {"最大气血", "假人气血1"},
                           {"法力", "假人法力1"},   {"最大法力", "假人法力1"}, {"速度", "假人速度1"},
                           {"防御", "假人防御1"},   {"物伤", "假人物伤1"}, {"法伤", "假人法伤1"}};

template <typename T, std::size_t N>
const T& 抽取(const std::array<T, N>& 池) {
  return 池[static_cast<std::size_t>(外部_取随机数(1, static_cast<std::int32_t>(N)) - 1)];
}

std::string 框文本(std::string_view 框) {
  return core::ConsoleModel::instance().edit("json配置窗口." + std::string(框));
}
std::int32_t 框数值(std::string_view 框) { return core::text_to_int32(框文本(框)); }

void 置框值(配置表& 文档, std::span<const 框键> 表) {
  for (const 框键& 项 : 表) 文档.set_int(项.键, 框数值(项.框));
}

// Four chances of 30 % in turn for schools 1 to 4, else school 5; then one of the two
// portraits of the school.
void 抽门派(角色文档& 文档) {
  std::int32_t 门派 = 5;
  for (std::int32_t 候选 = 1; 候选 <= 4; ++候选) {
    if (取几率(30)) {
      门派 = 候选;
      break;
    }
  }
  文档.set_int("门派", 门派);
  文档.set_int("头像", (取几率(50) ? 7000 : 6000) + 门派);
}

void 组合假人(角色文档& 文档, std::int32_t 假人ID, std::int32_t 地图, const 坐标记录& 位置, std::int32_t 等级,
            const std::string& 名字) {
  文档.set_int("ID", 假人ID);
  抽门派(文档);
  文档.set_int("x", 位置.x);
  文档.set_int("y", 位置.y);
  文档.set_int("起飞", 1);
  文档.set_int("载具", 外部_取随机数(1, 4));
  文档.set_int("z", 外部_取随机数(1, 6));
  文档.set_int("map", 地图);
  文档.set_int("时装", 外部_取随机数(k最低时装, k最高时装));
  置框值(文档, k假人框);
  文档.set_int("会员类型", k会员类型);
  文档.set_int("会员", k会员到期);
  文档.set_int("等级", 等级);
  文档.set_text("名字", 名字);
  文档.set_text("称谓", 抽取(k称谓));
  配置表 技能 = 文档.object("技能");
  技能.set_int(std::to_string(抽取(k门派技能)), 1);
  文档.set_object("技能", 技能);
}

// The pet takes the operator's values once per entry of the pet table, and one more
// drawn 天书 each time: 天书 are only ever added.
void 组合宠物(配置表& 宠物) {
  const std::size_t 次数 = core::取数据表("宠物配置")->size();
  for (std::size_t 次 = 0; 次 < 次数; ++次) {
    宠物.set_int("等级", k宠物等级);
    宠物.set_text("名字", 框文本("宠物名字"));
    置框值(宠物, k宠物框);
    宠物.set_int("类型", k宠物类型);
    配置表 天书 = 宠物.object("天书");
    天书.set_int(抽取(k天书), 1);
    宠物.set_object("天书", 天书);
  }
}

// The rows' writes leave the logic executor: an entry into a town with thirty
// mercenaries would otherwise wait for sixty statements. One drain at a time takes them
// in the order they were made, so a row ends with the document its cache entry holds.
// Without a running worker pool (start-up, tests) the caller writes at once.
class 假人写入队列 {
 public:
  void 加入(core::GameSql 语句, std::string 文本, std::int32_t 假人ID) {
    {
      std::lock_guard 锁(锁_);
      队列_.push_back({语句, std::move(文本), 假人ID});
      if (排空中_) return;
      排空中_ = true;
    }
    const auto 凭据 = std::make_shared<排空凭据>(this);
    core::post_worker_or_run([凭据] { 凭据->运行(); });
  }

 private:
  // A stopping pool drops its queued tasks unrun: the drain it held is given up then, and
  // the next write starts another that takes what was left.
  class 排空凭据 {
   public:
    explicit 排空凭据(假人写入队列* 队列) : 队列_(队列) {}
    排空凭据(const 排空凭据&) = delete;
    排空凭据& operator=(const 排空凭据&) = delete;
    ~排空凭据() {
      if (!已运行_) 队列_->放弃排空();
    }
    void 运行() {
      已运行_ = true;
      队列_->排空();
    }

   private:
    假人写入队列* 队列_;
    bool 已运行_ = false;
  };
  void 放弃排空() {
    std::lock_guard 锁(锁_);
    排空中_ = false;
  }

  struct 写入项 {
    core::GameSql 语句;
    std::string 文本;
    std::int32_t 假人ID;
  };
  void 排空() {
    core::DbLease 库 = 游戏库连接池().acquire();
    for (;;) {
      写入项 项;
      {
        std::lock_guard 锁(锁_);
        if (队列_.empty()) {
          排空中_ = false;
          return;
        }
        项 = std::move(队列_.front());
        队列_.pop_front();
      }
      库.run(项.语句, {项.文本, 项.假人ID});
    }
  }

  std::mutex 锁_;
  std::deque<写入项> 队列_;
  bool 排空中_ = false;
};

假人写入队列& 写入队列() {
  static 假人写入队列 队列;
  return 队列;
}

// The places the mercenaries of the map's town stand on; empty on a map without mercenary
// places or when the town's place file gives none. Read once for a whole group: each
// mercenary draws its own from them.
std::vector<std::string> 城镇位置(std::int32_t 地图) {
  const 城镇记录* 城镇 = 取城镇(地图);
  if (城镇 == nullptr || !城镇->雇佣兵) return {};
  return 读位置行("/data/假人/" + std::string(城镇->名字) + ".txt");
}

std::string 抽名字() {
  const std::string 前缀 = 框文本("编辑框13");
  return (前缀.empty() ? std::string(k默认前缀) : 前缀) + std::string(抽取(k名字));
}

// The mercenary of one row: composed, shown to the map, stored. Its rows are written
// after the entry; the rows in memory take the new texts at once.
void 显示假人(发送缓冲& 缓冲, std::int32_t 地图, const 坐标记录& 位置, std::int32_t 等级, const std::string& 名字,
             const 假人行& 行) {
  角色文档 文档;
  if (文档.parse(行.角色)) {
    组合假人(文档, 行.id, 地图, 位置, 等级, 名字);
    取加载外观(缓冲, 文档);
    群发_地图(地图, 缓冲);
    std::string 文本 = 文档.dump();
    文档缓存().set(角色文档键(行.id), 文本);
    // Other features find a fake player through its account, as they find a player.
    索引表().置账号在线(行.账号, 客户表().ID取客户(行.id));
    假人表().改角色(行.id, 文本);
    写入队列().加入(core::GameSql::update_mercenary_document, std::move(文本), 行.id);
  }
  配置表 宠物;
  if (宠物.parse(行.宠物)) {
    组合宠物(宠物);
    std::string 文本 = 宠物.dump();
    假人表().改宠物(行.id, 文本);
    写入队列().加入(core::GameSql::update_mercenary_pet, std::move(文本), 行.id);
  }
}

}  // namespace

std::string 取假人位置(std::string_view 城镇) { return 抽一行(读位置行("/data/假人/" + std::string(城镇) + ".txt")); }

std::optional<std::int32_t> 取雇佣兵数(std::int32_t 地图, bool& 已开启) {
  for (const 雇佣兵城镇& 城镇 : k雇佣兵城镇) {
    if (城镇.地图 != 地图) continue;
    const core::ConsoleModel& 控制台 = core::ConsoleModel::instance();
    const std::string 窗口 = "json配置窗口.";
    已开启 = 控制台.edit(窗口 + std::string(城镇.名字) + "刷新假人") == "已刷新" + std::string(城镇.名字) + "假人";
    return core::text_to_int32(控制台.edit(窗口 + std::string(城镇.名字) + "假人"));
  }
  return std::nullopt;
}

bool 地图显示假人(std::int32_t 地图, std::int32_t 假人ID) {
  bool 已开启 = false;
  const std::optional<std::int32_t> 数量 = 取雇佣兵数(地图, 已开启);
  if (!数量 || !已开启 || 假人ID <= k假人起始ID || 假人ID - k假人起始ID > *数量) return false;
  return 假人表().取(假人ID).has_value();
}

void 取假人(发送缓冲& 缓冲, std::int32_t 地图, net::ConnectionId 连接, std::int32_t 假人ID) {
  TRACE_ROUTINE("取假人");
  // A mercenary stands on one of its town's places; with none to draw it is not shown.
  const std::vector<std::string> 位置 = 城镇位置(地图);
  if (位置.empty()) return;
  const 坐标记录 点 = 文本到坐标(抽一行(位置));
  const std::optional<假人行> 行 = 假人表().取(假人ID);
  const std::int32_t 等级 = 客户取角色(连接).integer("等级");
  const std::string 名字 = 抽名字();
  if (行) 显示假人(缓冲, 地图, 点, 等级, 名字, *行);
}

void 取假人组(std::int32_t 地图, net::ConnectionId 连接, std::int32_t 首ID, std::int32_t 数量) {
  TRACE_ROUTINE("取假人组");
  if (数量 < 1) return;
  const std::vector<std::string> 位置 = 城镇位置(地图);
  if (位置.empty()) return;
  const std::vector<假人行> 行表 = 假人表().取范围(首ID, 首ID + (数量 - 1));
  const std::int32_t 等级 = 客户取角色(连接).integer("等级");
  std::size_t 行 = 0;
  for (std::int32_t n = 0; n < 数量; ++n) {
    const std::int32_t 假人ID = 首ID + n;
    const 坐标记录 点 = 文本到坐标(抽一行(位置));
    const std::string 名字 = 抽名字();
    while (行 < 行表.size() && 行表[行].id < 假人ID) ++行;
    if (行 < 行表.size() && 行表[行].id == 假人ID) {
      发送缓冲 缓冲;
      显示假人(缓冲, 地图, 点, 等级, 名字, 行表[行]);
    }
  }
}
