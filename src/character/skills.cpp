#include "character/skills.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "character/bonus_packet.h"
#include "character/document.h"
#include "character/pet_store.h"
#include "character/skill_packets.h"
#include "character/skill_store.h"
#include "core/config.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/panel.h"
#include "pets/panels/skill_lists.h"

namespace {

// Level tests compare 1.6 × level as a real number.
constexpr double k容差 = 0.0000001;
constexpr double k上限倍数 = 1.6;
constexpr double k每级潜能 = 3150;
// Every level is sold 30 % below its price.
constexpr double k折扣 = 0.3;

// The two skills that also cost coins, and the bonus each level of them gives.
constexpr std::int32_t k神体术 = 301;
constexpr std::int32_t k修道术 = 302;
constexpr std::int64_t k每级金币 = 615'000;
constexpr std::int32_t k神体术默认每级 = 430;
constexpr std::int32_t k修道术每级 = 86;

// What a newly learned character skill starts with before its level is priced.
constexpr std::int32_t k新技能耗蓝 = 100;
constexpr double k每级耗蓝 = 18;

constexpr std::int32_t k天技满级 = 261;
constexpr std::string_view k天技模板 = "{\"ID\":264,\"类型\":522,\"等级\":1,\"耗蓝\":10,\"目标\":1,\"介数\":1}\r\n";

// Tier 4 asks for level 60, tier 5 for level 100.
bool 达到学习条件(std::int32_t 介数, std::int32_t 等级) {
  if (介数 == 4) return 等级 >= 60;
  if (介数 == 5) return 等级 >= 100;
  return true;
}

// The price of one level in a request: 70 % of (the level × 3150 + the price of the level
// before it in the same request), each step cut to an integer.
std::int64_t 一级潜能价(std::int32_t 新等级, std::int64_t 前一价) {
  const std::int64_t 价 = static_cast<std::int64_t>(std::trunc(新等级 * k每级潜能 + static_cast<double>(前一价)));
  return static_cast<std::int64_t>(std::trunc(static_cast<double>(价) - static_cast<double>(价) * k折扣));
}

void 升级人物技能(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 技能ID, std::int32_t 级数,
              const 技能配置& 配置) {
  技能类 技能;
  // A store that did not open never saves: the potential would be paid for nothing.
  if (!技能.打开(角色ID)) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 等级 = 文档.integer("等级");
  const std::int32_t 加成 = 文档.integer("所有技能");
  bool 存在 = false;
  技能记录 记录 = 技能.取技能(技能ID, 存在);
  std::int32_t 技能等级 = 记录.integer("等级");

  if (static_cast<double>(技能等级) - 加成 - k上限倍数 * 等级 >= -k容差) {
    文本提示(连接, "技能等级已满");
    return;
  }
  if (配置.门派 != 0 && 配置.门派 != 文档.integer("门派")) {
    文本提示(连接, "门派不符");
    return;
  }
  if (!达到学习条件(配置.介数, 等级)) {
    文本提示(连接, "尚未达到学习该技能的条件");
    return;
  }
  const bool 新学 = 技能等级 == 0;
  if (新学) {
    记录.set_int("ID", 技能ID);
    记录.set_int("类型", 配置.界面);
    记录.set_int("耗蓝", k新技能耗蓝);
    记录.set_int("目标", 1);
    记录.set_text("材料", "pot");
  }

  // A level is gained only once its price is paid, and never past the cap: the first
  // level that fails either ends the request with what was gained before it.
  const std::int32_t 上限 = 技能等级上限(等级);
  std::int64_t 潜能 = 文档.integer("潜能");
  std::int64_t 价格 = 0;
  std::int32_t 已升 = 0;
  bool 到顶 = false;
  for (; 已升 < 级数; ++已升) {
    if (技能等级 >= 上限) {
      到顶 = true;
      break;
    }
    const std::int64_t 本级价 = 一级潜能价(技能等级 + 1, 价格);
    if (潜能 < 本级价) break;
    潜能 -= 本级价;
    价格 = 本级价;
    ++技能等级;
  }
  if (已升 == 0) {
    文本提示(连接, 到顶 ? "技能等级已满" : "潜能不足");
    return;
  }

  记录.set_int("等级", 技能等级);
  记录.set_int("目标", 技能等级取目标数(技能等级, 配置.名称, 配置.介数));
  记录.set_int("耗蓝", static_cast<std::int64_t>(std::trunc((技能等级 + 配置.介数) * k每级耗蓝)));
  发送缓冲 缓冲;
  const 字节集 块 = 取技能包_加成(记录, 加成, 0);
  缓冲.追加(组合技能包(角色ID, 1, 块));

  // Coins must cover the last level's price even where only potential is spent.
  const bool 金币技能 = 技能ID == k神体术 || 技能ID == k修道术;
  const std::int64_t 花费 = 金币技能 ? 技能等级 * k每级金币 + 价格 : 价格;
  std::int64_t 游戏币 = 文档.integer("游戏币");
  if (游戏币 < 花费) {
    文本提示(连接, "#Y游戏币不足，无法升级该技能");
    return;
  }
  // The levels asked for, not those gained, as the client expects.
  取组合提示(缓冲, "您花费了#R" + std::to_string(花费) + (金币技能 ? "#n金币,将#R" : "#n点潜能,将#R") + 配置.名称 +
                  "#n提升了#R" + std::to_string(级数) + "级");
  文档.set_int("潜能", 潜能);
  if (金币技能) {
    游戏币 -= 花费;
    文档.set_int("游戏币", 游戏币);
    if (技能ID == k神体术) {
      const double 每级附加 = core::主配置()->number("//神体术.每级附加");
      文档.set_int("神体术加成", 每级附加 == 0 ? std::int64_t{技能等级} * k神体术默认每级
                                           : static_cast<std::int64_t>(std::trunc(技能等级 * 每级附加)));
    } else {
      文档.set_int("修道术加成", std::int64_t{技能等级} * k修道术每级);
    }
    快速_角色增益(缓冲, 文档, false);
  }
  置角色(文档);
  更新角色面板包_整数型(缓冲, 角色ID, "001A03", static_cast<std::int32_t>(潜能));
  更新角色面板包_整数型(缓冲, 角色ID, "001B03", static_cast<std::int32_t>(游戏币));
  技能.置技能(记录);
  技能.保存();
  if (新学) 文本提示(连接, "恭喜,您学会了#R" + 配置.名称);
  服务_Send_快速(连接, 缓冲);
}

// A pet learns heaven skills: those of the table that no school owns, save the two the
// character raises for coins. A school skill on a pet would fight for free what the
// character pays potential for.
bool 是天技(std::int32_t 技能ID, const 技能配置& 配置) {
  return 配置.门派 == 0 && 技能ID != k神体术 && 技能ID != k修道术;
}

// The heaven skill costs nothing, so it rises one level a request, whatever the request
// asks (the client's own tip says "+1"): a count of levels would raise it to the top in
// one go.
void 升级宠物天技(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 宠物ID, std::int32_t 技能ID,
              const 技能配置& 配置) {
  if (!是天技(技能ID, 配置)) return;
  宠物仓库类 宠物;
  if (!宠物.打开宠物(角色ID)) return;
  宠物记录 记录 = 宠物.取宠物(宠物ID);
  // Neither the character nor one of its pets.
  if (!记录.has("ID")) return;
  const std::string 路径 = "//天技技能." + std::to_string(技能ID);
  const std::int32_t 等级 = 记录.integer(路径 + ".等级");
  if (等级 >= k天技满级) {
    文本提示(连接, "#Y技能等级#n已达到满级，无法升级");
    return;
  }
  if (等级 > 0) {
    记录.set_int(路径 + ".等级", 等级 + 1);
  } else {
    // A new heaven skill starts at level 1 whatever was asked.
    技能记录 新技能 = 技能记录::from_text(k天技模板);
    新技能.set_int("ID", 技能ID);
    新技能.set_int("类型", 配置.界面);
    记录.set_object(路径, 新技能);
  }
  宠物.置宠物(记录);
  发送缓冲 缓冲;
  取组合提示(缓冲, "宠物学习#R" + 配置.名称 + "#n成功，#R" + 配置.名称 + "#n技能#R+1 ");
  快速_宠物面板(缓冲, 记录);
  刷新宠物天机技能(缓冲, 记录);
  刷新宠物技能(缓冲, 记录);
  宠物.保存();
  服务_Send_快速(连接, 缓冲);
}

// The bands of the target table: below 30, 30-59, 60-119, 120-139, 140-159, 160-179, 180 on.
using 目标行 = std::array<std::int32_t, 7>;
constexpr 目标行 k一个目标{1, 1, 1, 1, 1, 1, 1};

std::size_t 等级段(std::int32_t 等级) {
  static constexpr std::array<std::int32_t, 6> 段首{30, 60, 120, 140, 160, 180};
  return static_cast<std::size_t>(std::upper_bound(段首.begin(), 段首.end(), 等级) - 段首.begin());
}

bool 名列(std::string_view 名称, std::initializer_list<std::string_view> 名单) {
  return std::find(名单.begin(), 名单.end(), 名称) != 名单.end();
}

const 目标行& 目标表行(std::string_view 名称, std::int32_t 介数) {
  static constexpr 目标行 力破千钧{1, 1, 2, 3, 3, 4, 4};
  static constexpr 目标行 二阶{1, 2, 2, 2, 2, 2, 2};
  static constexpr 目标行 三阶{2, 2, 3, 4, 4, 5, 5};
  static constexpr 目标行 五阶五目标{3, 3, 3, 4, 4, 5, 5};
  static constexpr 目标行 五阶七目标{3, 3, 3, 4, 5, 6, 7};
  switch (介数) {
    case 1:
    case 4:
      return 名称 == "力破千钧" ? 力破千钧 : k一个目标;
    case 2:
      return 二阶;
    case 3:
      return 三阶;
    case 5:
      if (名列(名称, {"逆天残刃", "鬼舞枯藤", "搅海翻江", "炼狱火海", "石破天惊", "恍若隔世", "天定三魂"})) return 五阶五目标;
      if (名列(名称, {"力挽狂澜", "万蚁噬心", "锦上添花", "包罗万象", "天地浑元", "魂不附体", "兵贵神速", "移形换影"}))
        return 五阶七目标;
      return k一个目标;
    default:
      return k一个目标;
  }
}

}  // namespace

技能配置 取技能配置(std::int32_t 技能ID) {
  const core::TableSnapshot 表 = core::取数据表("技能配置");
  const std::string 键 = std::to_string(技能ID);
  技能配置 配置;
  配置.已配置 = 表->has(键);
  配置.名称 = 表->text("//" + 键 + ".名称");
  配置.界面 = 表->integer("//" + 键 + ".界面");
  配置.介数 = 表->integer("//" + 键 + ".介数");
  配置.门派 = 表->integer("//" + 键 + ".技能门派");
  return 配置;
}

std::int32_t 技能等级上限(std::int32_t 角色等级) {
  return static_cast<std::int32_t>(std::trunc(k上限倍数 * 角色等级 + k容差));
}

void 初始化技能(net::ConnectionId 连接, std::int32_t 角色ID) {
  TRACE_ROUTINE("初始化技能");
  技能类 技能;
  技能.打开(角色ID);
  const 技能文档 所有 = 技能.取所有();
  if (所有.size() == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  const std::int32_t 加成 = 文档.integer("所有技能");

  字节集 块;
  std::int32_t 数量 = 0;
  for (const std::string& 键 : 所有.member_names()) {
    const 字节集 一块 = 取技能包_加成(所有.object(键), 加成, 0);
    块.insert(块.end(), 一块.begin(), 一块.end());
    ++数量;
  }
  服务_Send(连接, 组合技能包(角色ID, 数量, 块));

  宠物仓库类 宠物;
  宠物.打开宠物(角色ID);
  const 配置表 天技 = 宠物.取宠物(文档.integer("参战")).object("天技技能");
  块.clear();
  数量 = 0;
  for (const std::string& 键 : 天技.member_names()) {
    const 字节集 一块 = 取技能包_加成(天技.object(键), 0, 1);
    块.insert(块.end(), 一块.begin(), 一块.end());
    ++数量;
  }
  // Under the character's ID, not the pet's: the client files it with its own skills.
  服务_Send(连接, 组合技能包(角色ID, 数量, 块));
}

void 技能_升级技能(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("技能_升级技能");
  const std::int32_t 主人ID = 读取.读整数();
  const std::int32_t 技能ID = 读取.读短整数();
  const std::int32_t 级数 = static_cast<std::int16_t>(读取.读短整数());
  if (级数 < 1) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 技能配置 配置 = 取技能配置(技能ID);
  // An ID the table does not list would be learned nameless, of kind 0.
  if (!配置.已配置) return;
  if (主人ID == 角色ID) {
    升级人物技能(连接, 角色ID, 技能ID, 级数, 配置);
  } else {
    升级宠物天技(连接, 角色ID, 主人ID, 技能ID, 配置);
  }
}

std::int32_t 技能等级取目标数(std::int32_t 等级, std::string_view 名称, std::int32_t 介数) {
  return 目标表行(名称, 介数)[等级段(等级)];
}
