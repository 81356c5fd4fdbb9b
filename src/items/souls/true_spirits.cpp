#include "items/souls/true_spirits.h"

#include <string>

#include "character/bag_store.h"
#include "character/bonus_packet.h"
#include "character/formula.h"
#include "character/panel_packet.h"
#include "character/pet_store.h"
#include "core/trace.h"
#include "items/souls/spirit_array.h"
#include "items/workshop/workshop.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/panel.h"
#include "session/client_table.h"

namespace {

constexpr std::int32_t k真灵上限 = 50;
constexpr std::int32_t k每阶真灵 = 10;
constexpr std::string_view k真灵精粹 = "真灵精粹";

constexpr std::int32_t k附身角色 = 1;
constexpr std::int32_t k附身宠物 = 2;

bool 是真灵(std::int32_t 灵) { return 灵 >= 1 && 灵 <= static_cast<std::int32_t>(k真灵名.size()); }
std::string 真灵名(std::int32_t 灵) { return std::string(k真灵名[static_cast<std::size_t>(灵 - 1)]); }

// The value a spirit raises, with the array bonus of the same value: 白虎 the physical
// damage, 青龙 the magic damage, 朱雀 the speed, 玄武 the defence.
struct 真灵加成 {
  std::int32_t 灵;
  std::string_view 值;
};
constexpr std::array<真灵加成, 4> k真灵加成 = {{{2, "物伤"}, {1, "法伤"}, {3, "速度"}, {4, "防御"}}};

// The attachment target a request names, checked against what the character owns: the
// character's own id for kind 1, one of its pets for kind 2. 0 for anything else.
std::int32_t 附身目标(std::int32_t 类型, const std::string& uid, std::int32_t 角色ID, const 宠物仓库类& 宠物) {
  const std::optional<std::int32_t> 编号 = 取整数参数(uid);
  // "0123" and "123" would be two keys of one pet.
  if (!编号 || std::to_string(*编号) != uid) return 0;
  if (类型 == k附身角色) return *编号 == 角色ID ? *编号 : 0;
  if (类型 == k附身宠物) return *编号 != 0 && 宠物.有宠物(*编号) ? *编号 : 0;
  return 0;
}

// The character's two panels in one reply, then the array panel.
void 发送角色面板(net::ConnectionId 连接, const 角色文档& 文档, const 配置表& 结构) {
  发送缓冲 批;
  快速_角色增益(批, 文档, false);
  快速_角色面板(批, 文档, 连接);
  组附灵包(连接, 结构);
}

// The pet with its 附灵 changed: its panel to the owner, the record back into the store.
bool 改宠物附灵(net::ConnectionId 连接, 宠物仓库类& 宠物, std::int32_t 宠物ID, std::int32_t 灵) {
  宠物记录 记录 = 宠物.取宠物(宠物ID);
  记录.set_int("附灵", 灵);
  发送缓冲 批;
  快速_宠物面板(批, 记录, 宠物);
  宠物.置宠物(记录);
  if (!宠物.保存()) return false;
  服务_Send_快速(连接, 批);
  return true;
}

}  // namespace

std::int32_t 真灵升级消耗(std::int32_t 新等级) {
  if (新等级 <= 6) return 1;
  if (新等级 <= 14) return 2;
  if (新等级 <= 21) return 3;
  if (新等级 <= 28) return 4;
  if (新等级 <= 35) return 5;
  return 6;
}

void 计算真灵附身(net::ConnectionId 连接) {
  TRACE_ROUTINE("计算真灵附身");
  角色文档 文档 = 取角色(客户表().取ID(连接));
  const std::int32_t 附灵 = 文档.integer("附灵");
  if (!是真灵(附灵)) return;
  for (const 真灵加成& 项 : k真灵加成) {
    const std::int32_t 等级 = 文档.integer("//附灵结构." + 真灵名(项.灵));
    const float 比率 = static_cast<float>(等级 * (项.灵 == 附灵 ? 0.02 : 0.01));
    const std::string 值(项.值);
    文档.set_int("真灵附加" + 值, 饱和取值((文档.number(值) + 文档.number("附灵附加" + 值)) * 比率));
  }
  置角色(文档);
  发送缓冲 批;
  快速_角色增益(批, 文档, true);
}

void 升级真灵(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("升级真灵");
  if (喊话过快(连接)) return;
  const std::int32_t 灵 = 读取.读字节();
  if (!是真灵(灵)) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  配置表 结构 = 文档.object("附灵结构");
  const std::string 名 = 真灵名(灵);
  const std::int32_t 等级 = 结构.integer(名);
  if (等级 >= k真灵上限) {
    文本提示(连接, "#R" + 名 + "#n真灵上限，#R" + 名 + "#n真灵无法升级。");
    return;
  }
  // An array never activated has no stage to hold a spirit: its activation would empty
  // the structure and the essence paid for the level with it.
  const std::int32_t 阶数 = 结构.integer("阶数");
  if (阶数 == 0 || (阶数 >= 1 && 阶数 <= k灵阵顶阶 && 等级 + 1 > k每阶真灵 * 阶数)) {
    文本提示(连接, "灵阵#R等级不足#n，真灵超过灵阵等级#R无法升级");
    return;
  }
  const std::int32_t 消耗 = 真灵升级消耗(等级 + 1);
  背包类 背包;
  发送缓冲 批;
  if (!背包.打开背包(角色ID) ||
      (!背包.名字删除物品(k真灵精粹, 消耗, false, 批) && !背包.名字删除物品(k真灵精粹, 消耗, true, 批))) {
    文本提示(连接, "背包#R真灵精粹数量不足#R" + std::to_string(消耗) + "#n个,无法升级#R" + 名 + "#n真灵");
    return;
  }
  if (!背包.保存()) return;
  取文本提示(批, "你消耗#R" + std::to_string(消耗) + "#n个真灵精粹,升级了#Y" + 名 + "#n真灵");
  服务_Send_快速(连接, 批);
  结构.set_int(名, 等级 + 1);
  文档.set_object("附灵结构", 结构);
  置角色(文档);
  发送缓冲 面板;
  快速_角色面板(面板, 文档, 0);
  快速_角色增益(面板, 文档, false);
  服务_Send_快速(连接, 面板);
  组附灵包(连接, 结构);
  计算真灵附身(连接);
}

void 附灵附身(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("附灵附身");
  if (喊话过快(连接)) return;
  const std::int32_t 类型 = 读取.读字节();
  const std::string uid = 读取.读文本();
  const std::int32_t 灵 = 读取.读字节();
  if (!是真灵(灵)) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  宠物仓库类 宠物;
  if (类型 == k附身宠物 && !宠物.打开宠物(角色ID)) return;
  const std::int32_t 目标 = 附身目标(类型, uid, 角色ID, 宠物);
  if (目标 == 0) return;

  角色文档 文档 = 取角色(角色ID);
  配置表 结构 = 文档.object("附灵结构");
  配置表 项;
  项.set_int("类型", 类型);
  项.set_text("uid", uid);
  项.set_int("灵", 灵);
  结构.set_object("//附身." + uid, 项);
  if (类型 == k附身角色) {
    文档.set_int("附灵", 灵);
    文档.set_object("附灵结构", 结构);
    置角色(文档);
    发送角色面板(连接, 文档, 结构);
    计算真灵附身(连接);
    return;
  }
  文档.set_object("附灵结构", 结构);
  置角色(文档);
  if (改宠物附灵(连接, 宠物, 目标, 灵)) 组附灵包(连接, 结构);
}

void 解除附灵(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("解除附灵");
  if (喊话过快(连接)) return;
  const std::int32_t 类型 = 读取.读字节();
  const std::string uid = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  宠物仓库类 宠物;
  if (类型 == k附身宠物 && !宠物.打开宠物(角色ID)) return;
  const std::int32_t 目标 = 附身目标(类型, uid, 角色ID, 宠物);
  if (目标 == 0) return;

  角色文档 文档 = 取角色(角色ID);
  配置表 结构 = 文档.object("附灵结构");
  const std::string 键 = "//附身." + uid;
  if (!结构.is_object(键) || 结构.integer(键 + ".类型") != 类型) return;
  结构.remove(键);
  文档.set_object("附灵结构", 结构);
  if (类型 == k附身角色) {
    文档.set_int("附灵", 0);
    置角色(文档);
    发送角色面板(连接, 文档, 结构);
  } else {
    置角色(文档);
    if (!改宠物附灵(连接, 宠物, 目标, 0)) return;
    组附灵包(连接, 结构);
  }
  文本提示(连接, "解除真身");
}
