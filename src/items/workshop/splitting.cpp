/*
 * Takes an attribute off a bag item and packs it into a newly built crystal item. 装备拆分 does its
 * checks and removals on its own opened copy of the bag, pays the fee, then lets 吸出属性 alter the
 * piece and fill the crystal, and puts the results back. Nothing reaches the stored bag before 保存,
 * so an early return simply drops the copy.
 */
#include "items/workshop/splitting.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/random.h"
#include "core/trace.h"
#include "items/generation/attribute_names.h"
#include "items/generation/item_ids.h"
#include "items/item_packet.h"
#include "items/workshop/workshop.h"
#include "items/workshop_packets.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::array<std::string_view, 3> k可吸组 = {"2", "3", "4"};
constexpr std::string_view k黑水晶 = "超级黑水晶";
constexpr std::string_view k混沌玉 = "混沌玉";
constexpr std::string_view k晶名前缀 = "超级黑水晶·";
constexpr std::int32_t k黑水晶图标 = 9040;
constexpr float k拆分几率 = 45;

bool 是可吸组(std::string_view 名) {
  for (std::string_view 组 : k可吸组) {
    if (名 == 组) return true;
  }
  return false;
}

// The item's blue, pink and yellow groups that hold an attribute, in document order.
std::vector<std::string> 可吸组(const 物品文档& 物品) {
  std::vector<std::string> 组;
  for (const std::string& 名 : 物品.member_names()) {
    if (是可吸组(名) && 物品.size(名) > 0) 组.push_back(名);
  }
  return 组;
}

// The crystal of one attribute split off a piece at that position and level.
物品文档 做黑水晶(std::int32_t 位置, std::int32_t 等级, const std::string& 编号, std::int32_t 数值,
              std::string_view 属性名, std::int32_t 唯一ID) {
  配置表 基础;
  基础.set_int("40", k黑水晶图标);
  基础.set_int("206", 500);
  基础.set_int("207", 500);
  基础.set_int("248", 位置);
  基础.set_int("74", k黑水晶种类);
  基础.set_int("203", 1);
  基础.set_int("306", 唯一ID);
  基础.set_text("209", "金色");
  基础.set_text("1", std::string(k晶名前缀) + std::string(属性名));
  基础.set_int("31", 等级);
  配置表 属性;
  属性.set_int(编号, 数值);
  物品文档 晶;
  晶.set_object("0", 基础);
  晶.set_object("2", 属性);
  return 晶;
}

}  // namespace

bool 有可吸属性(const 物品文档& 物品) { return !可吸组(物品).empty(); }

void 吸出属性(物品文档& 物品, 物品文档& 晶, bool& 销毁, const 背包类& 背包) {
  TRACE_ROUTINE("吸出属性");
  // An empty group is passed over: drawing it would take nothing and could still cost
  // the piece.
  const std::vector<std::string> 组 = 可吸组(物品);
  if (组.empty()) {
    销毁 = true;
    return;
  }
  // The group is drawn before the member, so attributes are not equally likely: with one member in
  // "2" and four in "3", even draws give the first 1/2 and each of the others 1/8. Both lists hold
  // at least one entry here, as 随机下标 requires.
  const std::string& 组名 = 组[随机下标(组.size())];
  const std::vector<std::string> 成员 = 物品.member_names(组名);
  const std::string 编号 = 成员[随机下标(成员.size())];
  const std::string 路径 = "//" + 组名 + "." + 编号;
  const std::int32_t 数值 = 物品.integer(路径);
  物品.remove(路径);
  // Must come before the count below: a piece of "0", "2" and "3" whose "3" runs empty is down to
  // two groups and is marked for destruction.
  if (物品.size(组名) == 0) 物品.remove(组名);
  if (物品.size() < 3) 销毁 = true;

  const std::int32_t 位置 = 物品.integer("//0.202");
  const std::string_view 属性名 = ID取属性名称(取整数参数(编号).value_or(0));
  if (!是装备位置(位置) || 属性名.empty()) return;
  晶 = 做黑水晶(位置, 物品.integer("//0.205"), 编号, 数值, 属性名, 新物品编号(背包));
}

void 装备拆分(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("装备拆分");
  const std::int32_t 模式 = 取整数参数(读取.读文本()).value_or(0);
  if (模式 < 0 || 模式 > 3 || !是背包格(格)) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  物品文档 物品 = 背包.取物品(格);
  if (!是装备(物品) || !有可吸属性(物品)) return;

  发送缓冲 料批;
  // Materials leave the opened copy before the money and room checks, so a slot they free can
  // count as room.
  if (!背包.名字删除物品(k黑水晶, 1, true, 料批)) return;
  const bool 用玉 = 模式 >= 2;
  if (用玉 && !背包.名字删除物品(k混沌玉, 1, true, 料批)) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int64_t 费用 = 工坊费用(物品);
  if (!扣费后余额(文档, 费用)) {
    文本提示(连接, "游戏币不足");
    return;
  }
  // The crystal needs a slot of its own: the piece may keep its slot.
  if (背包.取背包空位() == 0) {
    文本提示(连接, "背包不足");
    return;
  }
  const bool 成功 = 取几率(k拆分几率) || 用玉;

  发送缓冲 批;
  收取游戏币(文档, 费用, 批);
  批.追加(料批.取内容());
  服务_Send_快速(连接, 批);
  批.清空();
  if (成功) {
    物品文档 晶;
    bool 销毁 = false;
    吸出属性(物品, 晶, 销毁, 背包);
    if (销毁) {
      背包.删物品(格);
      快速_置空背包_单(批, 格);
    } else {
      背包.置物品(格, 物品);
      快速_道具包_单(批, 格, 物品);
    }
    // A destroyed piece can still yield a crystal, and a kept one may yield none, so the two
    // results are handled apart.
    if (背包类::可置物品(晶)) {
      if (模式 == 1 || 模式 == 3) 晶.set_int("//0.270", 0);
      const std::int32_t 晶格 = 背包.取背包空位();
      背包.置物品(晶格, 晶);
      快速_道具包_单(批, 晶格, 晶);
    }
  }
  // Also stores the removal of the materials, so it runs after a failed draw too.
  背包.保存();
  组打造特效(批, 成功, "equip_split");
  服务_Send_快速(连接, 批);
}
