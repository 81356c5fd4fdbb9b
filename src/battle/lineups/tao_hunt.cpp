#include "battle/lineups/tao_hunt.h"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "battle/lineups/enemy_builders.h"
#include "battle/lineups/enemy_steps.h"
#include "battle/lineups/monster_attributes.h"
#include "character/document.h"
#include "character/formula.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"

namespace {

struct 刷道表 {
  std::vector<std::string_view> 首领名;
  std::vector<std::int32_t> 首领头像;
  std::vector<std::string_view> 随从名;
  std::vector<std::int32_t> 随从头像;
};

// Null for a hunt text of no hunt.
const 刷道表* 取刷道表(std::string_view 刷道) {
  static const 刷道表 降妖{{"老大"}, {6215}, {"绿鬼", "疯魑", "紫魅", "爆魉", "爆魉"}, {6215, 6215, 6215, 6214, 6214}};
  static const 刷道表 伏魔{{"灰骨黑熊撼雷", "灰骨刺猬孤煞", "苍麟狂狮尤鸾", "苍麟巨象孤煞", "符尸悍猪玄溟"},
                       {6203, 6210, 6209, 6207, 6208},
                       {"兑灵", "坎灵", "疯灵", "爆灵", "狂灵", "离灵"},
                       {6214, 6215, 6214, 6215, 6214, 6215}};
  static const 刷道表 飞仙{{"破灭悍混斗轮", "泯没悍冰玄灵", "破天百修神花", "狂暴丑鬼孤煞", "蔑视绿獣撼雷"},
                       {6245, 6229, 6241, 6246, 6227},
                       {"骷髅", "血魔", "鱼怪", "鹰孜", "孤煞", "狂灵"},
                       {6211, 6212, 6221, 6222, 6228, 6210}};
  if (刷道 == "降妖" || 刷道 == "二阶降妖") return &降妖;
  if (刷道 == "伏魔" || 刷道 == "二阶伏魔") return &伏魔;
  if (刷道 == "飞仙" || 刷道 == "二阶飞仙") return &飞仙;
  return nullptr;
}

std::int32_t 刷道道行(std::string_view 刷道) {
  struct 行 {
    std::string_view 刷道;
    std::int32_t 道行;
  };
  static constexpr std::array<行, 6> 表{{{"降妖", 368'000},
                                        {"伏魔", 736'000},
                                        {"飞仙", 1'104'000},
                                        {"二阶降妖", 736'000},
                                        {"二阶伏魔", 1'104'000},
                                        {"二阶飞仙", 1'472'000}}};
  for (const 行& r : 表) {
    if (r.刷道 == 刷道) return r.道行;
  }
  return 0;
}

// One entry drawn evenly; a list of one (降妖's leader) is no draw.
template <class T>
const T& 任取(const std::vector<T>& 表) {
  if (表.size() == 1) return 表.front();
  return 表[static_cast<std::size_t>(外部随机(1, static_cast<std::int32_t>(表.size())) - 1)];
}

constexpr std::int32_t k符耗 = 4;         // charges one full hunt costs
constexpr std::int32_t k满员 = 10;         // what the talisman buys
constexpr std::string_view k符数字段 = "013803";  // the panel's charge count

// Spends the talisman for the registered hunt and shows the client the charges left
// before its start packets.
void 用急急如律令(net::ConnectionId 连接, std::int32_t 角色ID) {
  角色文档 角色 = 取角色(角色ID);
  if (角色.integer("急急如律令开关") != 1 || 角色.integer("急急如律令") < k符耗) return;
  const std::int32_t 剩余 = 角色.integer("急急如律令") - k符耗;
  角色.set_int("急急如律令", 剩余);
  if (!置角色(角色)) return;
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, k符数字段, 剩余);
  服务_Send_快速(连接, 缓冲);
}

}  // namespace

void 生成阵容_刷道(std::int32_t L, 阵容列表& 敌方, std::string_view 刷道, net::ConnectionId 连接) {
  TRACE_ROUTINE("生成阵容_刷道");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  const 角色文档 角色 = 取角色(角色ID);
  const 刷道表* 表 = 取刷道表(刷道);
  if (表 == nullptr) return;
  const std::string 首领名(任取(表->首领名));
  const std::int32_t 首领头像 = 任取(表->首领头像);
  std::int32_t 数量 = 外部随机(5, 10);
  const bool 用符 = 角色.integer("急急如律令开关") == 1 && 角色.integer("急急如律令") >= k符耗;
  if (用符) 数量 = k满员;
  登记开战提交([连接, 角色ID, 数量, 用符] {
    if (用符) 用急急如律令(连接, 角色ID);
    客户表().置怪物数量(连接, 数量);
  });

  const bool 二阶 = 刷道.find("二阶") != std::string_view::npos;
  阵容成员记录 成员;
  for (std::int32_t i = 1; i <= 数量; ++i) {
    怪物成员(成员, i, 敌方站位表[static_cast<std::size_t>(i - 1)]);
    if (i == 1) {
      成员.名字 = 首领名;
      成员.头像 = 首领头像;
      成员.等级 = 饱和取值(static_cast<double>(L) + 20);
    } else {
      成员.名字 = std::string(任取(表->随从名));
      成员.头像 = 任取(表->随从头像);
      成员.等级 = L;
    }
    成员.道行 = 刷道道行(刷道);
    // A second-tier monster shows its own level and fights with one and a half times it.
    成员.属性 = 计算怪物属性(二阶 ? 饱和取值(成员.等级 * 1.5) : 成员.等级, "特殊");
    成员.门派 = 外部随机(1, 5);
    成员.怪物阶数 = 二阶 ? 2 : 0;
    成员.几率.破防率 = 20;
    成员.几率.破防度 = 100;
    敌方.加入(成员);
  }
}

void 生成阵容_刷道1(std::int32_t L, 阵容列表& 敌方, std::string_view 刷道, net::ConnectionId 连接) {
  生成阵容_刷道(L, 敌方, 刷道, 连接);
}

void 注册刷道阵容() {
  using 实参表 = std::span<const 敌方实参>;
  // (L, the challenged value, the hunt text, the own side's count, the connection)
  auto 连接 = [](实参表 a) { return static_cast<net::ConnectionId>(整参(a, 4)); };
  注册敌方生成("生成阵容_刷道",
             [连接](实参表 a, 阵容列表& 敌方) { 生成阵容_刷道(整参(a, 0), 敌方, 文参(a, 2), 连接(a)); });
  注册敌方生成("生成阵容_刷道1",
             [连接](实参表 a, 阵容列表& 敌方) { 生成阵容_刷道1(整参(a, 0), 敌方, 文参(a, 2), 连接(a)); });
}
