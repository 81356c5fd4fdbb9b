#include "battle/actions/skill_helpers.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "battle/actions/action_class.h"
#include "character/document.h"
#include "character/formula.h"
#include "character/pet_store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "pets/panels/skill_lists.h"

namespace {

constexpr float k天书几率 = 30.0f;

struct 天书效果 {
  std::string_view 书名;
  std::int32_t 效果;
};
constexpr std::array<天书效果, 6> k物理天书{{{"烈炎", 2}, {"惊雷", 3}, {"青木", 4}, {"碎石", 5}, {"寒冰", 6}, {"破天", 0}}};
constexpr std::array<std::string_view, 4> k法术天书{"破天", "降魔斩", "修罗术", "怒击"};

struct 法宝技能 {
  std::int32_t 技能;
  std::int32_t 类型;
};
constexpr std::array<法宝技能, 4> k法宝技能{{{471, 522}, {472, 522}, {474, 530}, {475, 522}}};
constexpr std::int32_t k法宝耗蓝 = 1;
constexpr std::int32_t k法宝目标 = 1;
constexpr std::int32_t k法宝等级 = 1;

// Monster skills played as physical strikes on up to five targets, whatever the skill
// table says of them.
constexpr std::array<std::int32_t, 21> k固定怪物技能{702, 703, 704, 710, 900, 901, 904, 906, 907, 909, 910,
                                                 911, 913, 914, 915, 916, 917, 918, 919, 920, 921};
constexpr std::int32_t k怪物物理类型 = 146;
constexpr std::int32_t k怪物物理目标 = 5;

constexpr std::int32_t k默认风格 = 2;
// A player dodges a skill on four fifths of his two dodge values.
constexpr float k躲避折算 = 0.8f;

void 交出效果(std::string_view 书, std::int32_t 模式, std::string& 书名, std::int32_t& 效果) {
  if (模式 == k天书物理) {
    书名.clear();
    效果 = 0;
    for (const 天书效果& 项 : k物理天书) {
      if (项.书名 == 书) {
        书名 = 书;
        效果 = 项.效果;
      }
    }
  } else if (模式 == k天书法术) {
    if (std::find(k法术天书.begin(), k法术天书.end(), 书) != k法术天书.end()) {
      书名 = 书;
      效果 = 0;
    }
  }
}

// One 灵气 off the pet's stored book, and the owner shown his pet's books.
void 扣除灵气(const 阵容成员记录& 宠物, const std::string& 书) {
  const std::int32_t 主人 = 宠物.关联ID;
  宠物仓库类 仓库;
  if (!仓库.打开宠物(主人)) return;
  宠物记录 记录 = 仓库.取宠物(宠物.成员ID);
  // A pet no longer stored, or a book it no longer has, is not written: an empty record
  // would be dropped, and a book would come back with a negative 灵气.
  const std::string 路径 = "//天书." + 书;
  if (!记录.is_object(路径)) return;
  记录.set_int(路径 + ".灵气", std::max(0, 记录.integer(路径 + ".灵气") - 1));
  仓库.置宠物(记录);
  仓库.保存();
  发送缓冲 缓冲;
  取宠物天书包(缓冲, 记录);
  服务_Send_快速(客户表().ID取客户(主人), 缓冲);
}

}  // namespace

void 几率出现天书(const 配置表& 天书, std::int32_t 模式, std::string& 书名, std::int32_t& 效果,
              const 阵容成员记录& 出手者) {
  TRACE_ROUTINE("几率出现天书");
  std::vector<std::string> 可用;
  for (std::string& 书 : 天书.member_names()) {
    if (天书.integer("//" + 书 + ".不启用") != 1) 可用.push_back(std::move(书));
  }
  if (可用.empty() || !取几率(k天书几率)) return;
  const std::int32_t 序 = 外部_取随机数(1, static_cast<std::int32_t>(可用.size()));
  const std::string& 书 = 可用[static_cast<std::size_t>(std::clamp<std::int32_t>(序, 1, static_cast<std::int32_t>(可用.size())) - 1)];
  交出效果(书, 模式, 书名, 效果);
  if (出手者.类别 == k类别宠物) 扣除灵气(出手者, 书);
}

bool 出手法宝技能(const 阵容成员记录& 出手者, std::int32_t& 耗蓝, std::int32_t& 类型, std::int32_t& 目标,
            std::int32_t& 等级) {
  for (const 法宝技能& 项 : k法宝技能) {
    if (项.技能 != 出手者.动作参数) continue;
    耗蓝 = k法宝耗蓝;
    类型 = 项.类型;
    目标 = k法宝目标;
    等级 = k法宝等级;
    return true;
  }
  return false;
}

配置表 取怪物技能(std::int32_t 技能) {
  配置表 结果;
  if (std::find(k固定怪物技能.begin(), k固定怪物技能.end(), 技能) != k固定怪物技能.end()) {
    结果.set_int("类型", k怪物物理类型);
    结果.set_int("目标", k怪物物理目标);
    return 结果;
  }
  const core::TableSnapshot 表 = core::取数据表("技能配置");
  const std::string 键 = "//" + std::to_string(技能);
  结果.set_int("类型", 表->integer(键 + ".界面"));
  结果.set_int("目标", 表->integer(键 + ".最大目标"));
  return 结果;
}

std::int32_t 战斗动作类::成员类别(std::int32_t 成员ID) const {
  for (const std::int32_t 号 : {1, 2}) {
    for (const 阵容成员记录& 成员 : 记录_.阵营(号)) {
      if (成员.成员ID == 成员ID) return 成员.类别;
    }
  }
  return 0;
}

void 战斗动作类::取技能动画(发送缓冲& 双方, std::int32_t 出手ID, const std::vector<std::int32_t>& 目标, bool 躲避标志,
                      std::int32_t 风格, bool 允许躲避, std::vector<std::int32_t>& 躲避列表) const {
  封包写入类 写入;
  写入.写十六进制("FD DD");
  写入.写整数(出手ID, true);
  写入.写十六进制("00 00 00");
  写入.写字节(风格 == 0 ? k默认风格 : 风格);
  写入.写短整数(static_cast<std::int32_t>(目标.size()), true);
  for (const std::int32_t id : 目标) 写入.写整数(id, true);
  躲避列表.clear();
  if (躲避标志) {
    for (const std::int32_t id : 目标) {
      // Only players have the document that holds dodge values: nobody else is looked
      // up, so a round never falls back to the database for a monster's id.
      bool 躲开 = false;
      if (成员类别(id) == k类别玩家) {
        const auto 文档 = 看角色(id);
        const std::int32_t 躲避 = 饱和取值(文档->number("躲避率") + 文档->number("躲避率1"));
        躲开 = 取几率(static_cast<float>(躲避) * k躲避折算) && 允许躲避;
      }
      if (躲开) 躲避列表.push_back(id);
      写入.写短整数(躲开 ? 0 : 1, true);
    }
  }
  写入.追加封包到(双方);
}
