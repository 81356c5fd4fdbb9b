/*
 * Draws a chest reward from the key's row, makes sure it can be paid, and later pays it; one 宝箱奖励
 * carries the outcome through the three steps. 抽宝箱奖励 changes no character state, 备好宝箱奖励 works on
 * the caller's bag view, and 藏宝箱奖励 belongs after that view is saved. Jewellery and equipment go
 * into the view in the second step, so the third gives nothing for them.
 */
#include "quests/activities/treasure_chest.h"

#include <algorithm>
#include <vector>

#include "character/cultivation.h"
#include "character/demon_stone.h"
#include "character/document.h"
#include "character/grants.h"
#include "core/config.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/generation/equipment.h"
#include "items/generation/jewellery.h"
#include "items/item_grant.h"
#include "items/transformation_cards.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

constexpr std::string_view k背包不足 = "背包不足";

// One key's column of the reward table.
struct 钥匙表 {
  std::string_view 钥匙;
  // Outcomes run from 1 to this number; the value 6 also makes the draw reuse its first roll.
  std::int32_t 结果数;
  std::int32_t 首饰等级;
  std::int32_t 妖石最低, 妖石最高;
  std::int32_t 道行最高;
  std::int32_t 阴德最低, 阴德最高;
};
constexpr 钥匙表 k钥匙表[] = {
    {"银钥匙", 6, 20, 1, 5, 300, 0, 0},
    {"金钥匙", 8, 35, 3, 8, 500, 50, 100},
    {"水晶钥匙", 8, 50, 5, 12, 1000, 100, 200},
};
constexpr std::int32_t k道行最低 = 100;

const 钥匙表* 查钥匙(std::string_view 钥匙) {
  for (const 钥匙表& 表 : k钥匙表) {
    if (表.钥匙 == 钥匙) return &表;
  }
  return nullptr;
}

// A member name of the table drawn with equal chance; empty for an empty table.
std::string 抽成员(std::string_view 表名) {
  const std::vector<std::string> 名字 = core::取数据表(表名)->member_names();
  if (名字.empty()) return {};
  const auto 数 = static_cast<std::int32_t>(名字.size());
  // The roll is 1-based: with three names a roll of 3 picks index 2. The clamp keeps the index
  // inside the vector.
  return 名字[static_cast<std::size_t>(std::clamp(外部_取随机数(1, 数), 1, 数) - 1)];
}

}  // namespace

宝箱奖励 抽宝箱奖励(std::string_view 钥匙, std::int32_t 角色等级) {
  宝箱奖励 奖励;
  const std::int32_t 银 = 外部_取随机数(1, 6);
  const 钥匙表* 表 = 查钥匙(钥匙);
  if (表 == nullptr) return 奖励;
  // 银钥匙 keeps the roll made above; 金钥匙 rolls again over 1 to 8 and the first roll is dropped.
  奖励.结果 = std::clamp(表->结果数 == 6 ? 银 : 外部_取随机数(1, 表->结果数), 1, 表->结果数);
  switch (奖励.结果) {
    case 1: 奖励.等级 = 表->首饰等级; break;
    case 2: 奖励.等级 = 外部_取随机数(表->妖石最低, 表->妖石最高); break;
    case 3:
    case 4: 奖励.等级 = 角色等级; break;
    case 5: 奖励.数额 = 外部_取随机数(k道行最低, 表->道行最高); break;
    case 6: {
      const std::string 卡 = 抽成员("变身卡属性");
      // With an empty table 名字 stays empty, which 备好宝箱奖励 refuses.
      if (!卡.empty()) 奖励.名字 = "超级" + 卡 + "卡";
      break;
    }
    case 7: {
      const std::string 键 = 抽成员("商城配置");
      if (!键.empty()) 奖励.名字 = core::取数据表("商城配置")->text("//" + 键 + ".名字");
      break;
    }
    // Only outcome 8 gets here, so the zero 阴德 range of 银钥匙, whose outcomes end at 6, is not used.
    default: 奖励.数额 = 外部_取随机数(表->阴德最低, 表->阴德最高); break;
  }
  return 奖励;
}

bool 备好宝箱奖励(net::ConnectionId 连接, 背包类& 背包, 发送缓冲& 回复, 宝箱奖励& 奖励) {
  TRACE_ROUTINE("备好宝箱奖励");
  switch (奖励.结果) {
    case 1:
    case 2:
    case 3:
    case 4:
      if (背包.取背包空位数() == 0) {
        文本提示(连接, k背包不足);
        return false;
      }
      if (奖励.结果 == 1) return 放置首饰(背包, 回复, 奖励.名字, 奖励.等级);
      if (奖励.结果 == 3) return 放置装备(背包, 回复, 奖励.名字, 奖励.等级, 装备选项{.未鉴定 = true});
      if (奖励.结果 == 4) return 放置装备(背包, 回复, 奖励.名字, 奖励.等级, 装备选项{.满属性 = true});
      // A 妖石 needs just the free slot checked above, since 获得妖石 gives it later.
      return true;
    case 6:
      if (奖励.名字.empty()) return false;
      if (背包.取卡包空位() == 0) {
        文本提示(连接, k背包不足);
        return false;
      }
      return true;
    case 7: {
      if (!有道具模板(奖励.名字)) return false;
      const 待放道具 道具[] = {{奖励.名字, 1, 0}};
      if (!背包容得下(背包, 道具)) {
        文本提示(连接, k背包不足);
        return false;
      }
      return true;
    }
    case 5:
    case 8:
      return true;
    // Outcome 0, from an unknown key, is refused without a tip.
    default:
      return false;
  }
}

void 藏宝箱奖励(net::ConnectionId 连接, const 宝箱奖励& 奖励) {
  TRACE_ROUTINE("藏宝箱奖励");
  角色文档 文档 = 取角色(客户表().取ID(连接));
  文档.set_int("使用钥匙", 文档.integer("使用钥匙") + 1);
  // Stored before the grants: this copy was read before them, and writing it afterwards could undo
  // character values they store.
  置角色(文档);
  switch (奖励.结果) {
    case 2: {
      std::string 名字;
      获得妖石(连接, 名字, 1, 0, 奖励.等级);
      break;
    }
    case 5: 获得道行(连接, 奖励.数额, true); break;
    case 6: 获得变身卡(连接, 奖励.名字); break;
    case 7: 获得道具(连接, 奖励.名字, 1); break;
    case 8: 获得阴德(连接, 奖励.数额); break;
    default: break;  // jewellery and equipment were placed with the chest's own bag save
  }
}
