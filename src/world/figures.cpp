#include "world/figures.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "battle/monsters/registry.h"
#include "character/appearance.h"
#include "core/config.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "world/appearance_packets.h"
#include "world/figure_table.h"

namespace {

constexpr std::int32_t k证道殿 = 29002;

constexpr std::array<城镇记录, 5> k城镇{{
    {1000, "揽仙镇", true},
    {5000, "天墉城", true},
    {7000, "风月谷", false},
    {11000, "东海渔村", true},
    {23000, "无名小镇", true},
}};

// The element halls of map 29002 and the statue column of each; a school shows the
// column of its element (school 1 金 ... school 5 土).
struct 殿记录 {
  std::string_view 殿;
  std::string_view 列;
};
constexpr std::array<殿记录, 5> k证道殿列{{
    {"金系证道殿", "金"},
    {"木系证道殿", "木"},
    {"水系证道殿", "水"},
    {"火系证道殿", "火"},
    {"土系证道殿", "土"},
}};

// The keys a town figure brings from 假人.json; the rest of its appearance reads 0.
constexpr std::array<std::string_view, 15> k人物键{"ID",   "x",    "y",  "z",  "名字", "称谓", "等级", "头像",
                                                "门派", "坐骑", "时装", "起飞", "载具", "会员", "会员类型"};
constexpr std::int32_t k人物移速 = 20;

// The guards of a floor as the tower file lists them; nullptr for a floor it lacks.
const boost::json::object* 妖塔层守卫(const core::TableSnapshot& 妖塔, std::string_view 层) {
  if (!妖塔->root().is_object()) return nullptr;
  const boost::json::value* 项 = 妖塔->root().as_object().if_contains("妖塔" + std::string(层) + "层");
  return 项 != nullptr ? 项->if_object() : nullptr;
}

std::optional<std::int32_t> 读整数(std::string_view 文本) {
  while (!文本.empty() && 文本.front() == ' ') 文本.remove_prefix(1);
  while (!文本.empty() && 文本.back() == ' ') 文本.remove_suffix(1);
  std::int32_t 值 = 0;
  const auto [末尾, 错误] = std::from_chars(文本.data(), 文本.data() + 文本.size(), 值);
  if (错误 != std::errc() || 末尾 != 文本.data() + 文本.size() || 文本.empty()) return std::nullopt;
  return 值;
}

// "x,y,z" into the document. False, with the document untouched, unless the text is
// exactly three whole numbers: anything else would draw the figure somewhere arbitrary.
bool 置坐标(角色文档& 文档, std::string_view 坐标) {
  std::array<std::int32_t, 3> 值{};
  std::size_t 个数 = 0;
  for (;;) {
    const std::size_t 逗号 = 坐标.find(',');
    if (个数 == 值.size()) return false;
    const std::optional<std::int32_t> 数 = 读整数(坐标.substr(0, 逗号));
    if (!数) return false;
    值[个数++] = *数;
    if (逗号 == std::string_view::npos) break;
    坐标.remove_prefix(逗号 + 1);
  }
  if (个数 != 值.size()) return false;
  文档.set_int("x", 值[0]);
  文档.set_int("y", 值[1]);
  文档.set_int("z", 值[2]);
  return true;
}

// A statue or guardian row's figure: the stored character, placed and titled by the row.
std::optional<角色文档> 行人物(const 人物行& 行, std::string_view 列) {
  角色文档 文档;
  if (!文档.parse(行.列(列))) return std::nullopt;
  if (!置坐标(文档, 行.坐标)) return std::nullopt;
  文档.set_text("称谓", 行.称谓);
  文档.set_int("ID", 行.id);
  return 文档;
}

// A guardian god: its figure, its state (none) and its look update.
void 写守护神(发送缓冲& 缓冲, const 角色文档& 文档) {
  加载雕像外观(缓冲, 文档);
  取加载状态(缓冲, 文档.integer("ID"), 状态记录{});
  取更新外观(缓冲, 文档, nullptr);
}

// A single figure alone stands for none: a town shows its figures only in company.
void 取城镇人物(发送缓冲& 缓冲, std::int32_t 地图) {
  const 城镇记录* 城镇 = 取城镇(地图);
  if (城镇 == nullptr) return;
  std::string 文本;
  配置表 全部;
  if (!core::read_text_file(core::run_path("/data/假人/假人.json"), 文本) || !全部.parse(文本)) return;
  const boost::json::value* 城 = 全部.root().as_object().if_contains(城镇->名字);
  const boost::json::object* 人物表 = 城 == nullptr ? nullptr : 城->if_object();
  if (人物表 == nullptr || 人物表->size() <= 1) return;
  for (const auto& 人物 : *人物表) {
    const boost::json::object* 字段 = 人物.value().if_object();
    if (字段 == nullptr) continue;
    角色文档 文档;
    for (std::string_view 键 : k人物键) {
      if (const boost::json::value* 值 = 字段->if_contains(键)) 文档.root().as_object()[键] = *值;
    }
    文档.set_int("移速", k人物移速);
    取加载外观(缓冲, 文档, nullptr);
  }
}

}  // namespace

const 城镇记录* 取城镇(std::int32_t 地图) {
  for (const 城镇记录& 城镇 : k城镇) {
    if (城镇.地图 == 地图) return &城镇;
  }
  return nullptr;
}

std::optional<配置表> 取本层守卫(std::int32_t NPC, std::string_view 层) {
  const core::TableSnapshot 妖塔 = core::取数据表("九层妖塔");
  const boost::json::object* 守卫表 = 妖塔层守卫(妖塔, 层);
  if (守卫表 == nullptr) return std::nullopt;
  for (const auto& 守卫 : *守卫表) {
    if (core::text_to_int32(守卫.key()) == NPC) return 配置表{守卫.value()};
  }
  return std::nullopt;
}

角色文档 客户取角色(net::ConnectionId 连接) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  return 角色ID == 0 ? 角色文档() : 取角色(角色ID);
}

std::optional<std::string_view> 取雕像列(std::int32_t 地图, net::ConnectionId 连接) {
  if (地图 != k证道殿) return "角色";
  const std::string 殿 = 客户表().取正道殿ID(连接);
  if (殿.empty()) {
    const std::int32_t 门派 = 客户取角色(连接).integer("门派");
    if (门派 < 1 || 门派 > 5) return std::nullopt;
    return k证道殿列[static_cast<std::size_t>(门派 - 1)].列;
  }
  for (const 殿记录& 记录 : k证道殿列) {
    if (记录.殿 == 殿) return 记录.列;
  }
  return std::nullopt;
}

void 取地图boss(发送缓冲& 缓冲, std::int32_t 地图, net::ConnectionId 连接) {
  TRACE_ROUTINE("取地图boss");
  const std::shared_ptr<const 人物快照> 快照 = 人物表().取();
  const std::vector<人物行>& 雕像 = 快照->地图雕像(地图);
  if (!雕像.empty()) {
    if (const std::optional<std::string_view> 列 = 取雕像列(地图, 连接)) {
      for (const 人物行& 行 : 雕像) {
        const std::optional<角色文档> 文档 = 行人物(行, *列);
        if (!文档) continue;
        加载雕像外观(缓冲, *文档);
        取加载状态(缓冲, 文档->integer("ID"), 状态记录{});
      }
    }
  }
  取城镇人物(缓冲, 地图);
}

void 取地图怪物(发送缓冲& 缓冲, std::int32_t 地图) {
  TRACE_ROUTINE("取地图怪物");
  怪物注册表().遍历地图(地图, [&](const 怪物记录& 怪物) {
    取加载状态(缓冲, 怪物.integer("ID"), 状态记录{});
    加载怪物外观(缓冲, 怪物);
  });
}

void 取守护神(发送缓冲& 缓冲, std::int32_t 地图, net::ConnectionId 连接) {
  TRACE_ROUTINE("取守护神");
  if (地图 == k妖塔地图) {
    // Each floor has guards of its own; a character sees those of the floor it is on.
    const core::TableSnapshot 妖塔 = core::取数据表("九层妖塔");
    const boost::json::object* 层 = 妖塔层守卫(妖塔, 客户取角色(连接).text("当前妖塔"));
    if (层 == nullptr) return;
    for (const auto& 守卫 : *层) {
      const 配置表 字段{守卫.value()};
      角色文档 文档;
      文档.set_int("x", 字段.integer("X"));
      文档.set_int("y", 字段.integer("Y"));
      文档.set_int("z", 字段.integer("Z"));
      文档.set_int("ID", core::text_to_int32(守卫.key()));
      文档.set_int("头像", 字段.integer("图标"));
      文档.set_int("时装", 字段.integer("图标"));
      文档.set_text("名字", 字段.text("名称"));
      写守护神(缓冲, 文档);
    }
    return;
  }
  const std::shared_ptr<const 人物快照> 快照 = 人物表().取();
  for (const 人物行& 行 : 快照->地图守护神(地图)) {
    if (const std::optional<角色文档> 文档 = 行人物(行, "角色")) 写守护神(缓冲, *文档);
  }
}
