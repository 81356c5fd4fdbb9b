/*
 * Redraws the pink, yellow or green attribute of a piece of equipment for a fee and crystals. The
 * three request handlers parse their own argument and pass 炼化 a material, an effect name and a
 * lambda that changes the piece. 炼化 does the shared work around that lambda: checks, charge, save,
 * reply and, for a worn piece, new bonuses. The lambdas call the 随机 functions, which edit only the
 * item they are given, and read its position, level and, for green, its school and element from
 * it.
 */
#include "items/workshop/refining.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "character/bonus_packet.h"
#include "character/equipment_bonus.h"
#include "core/config.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/generation/equipment_attributes.h"
#include "items/item_packet.h"
#include "items/workshop/workshop.h"
#include "items/workshop_packets.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::string_view k不在包裹 = "请将装备放在包裹内打造!直接打造功能后续开放";
constexpr std::int32_t k最低等级 = 70;
// One sixth of 100, so six crystals reach 100 percent and three give 50.
constexpr double k每晶几率 = 16.666666666666668;

// One row for each school from 1 to 5, indexed by 门派 - 1. The first four ids differ by row; the
// other eight are the same in all of them.
constexpr std::int32_t k绿武器[5][12] = {
    {149, 146, 126, 131, 136, 137, 138, 139, 140, 405, 406, 117},
    {150, 144, 127, 132, 136, 137, 138, 139, 140, 405, 406, 117},
    {151, 148, 128, 133, 136, 137, 138, 139, 140, 405, 406, 117},
    {152, 145, 129, 134, 136, 137, 138, 139, 140, 405, 406, 117},
    {153, 147, 130, 135, 136, 137, 138, 139, 140, 405, 406, 117},
};
constexpr std::int32_t k绿帽子[] = {110, 141, 142, 143};
constexpr std::int32_t k绿衣服[] = {56, 57, 58, 59, 60, 170, 171, 172, 173, 174, 110};
constexpr std::int32_t k绿鞋子[] = {154, 141, 142, 143, 110};
// The dark attribute of elements 1 to 5.
constexpr std::int32_t k暗属性[] = {10, 7, 8, 14, 3};

std::span<const std::int32_t> 绿候选(std::int32_t 位置, std::int32_t 门派) {
  switch (位置) {
    // The school is checked before it is used as a row index; an unknown one gives an empty span,
    // which 随机绿属性 takes as nothing to draw.
    case 1: return 门派 >= 1 && 门派 <= 5 ? std::span<const std::int32_t>(k绿武器[门派 - 1]) : std::span<const std::int32_t>{};
    case 2: return k绿帽子;
    case 3: return k绿衣服;
    case 10: return k绿鞋子;
    default: return {};
  }
}

// "min,max" (at least two parts) read from the table at the path.
bool 读范围(std::string_view 表名, const std::string& 路径, std::int32_t& 最小, std::int32_t& 最大) {
  const std::string 文本 = core::取数据表(表名)->text(路径);
  const std::vector<std::string_view> 段 = core::split(文本, ',');
  if (文本.empty() || 段.size() < 2) return false;
  最小 = core::text_to_int32(段[0]);
  最大 = core::text_to_int32(段[1]);
  return true;
}

// Pink and yellow: 本组 is replaced; an id both the blue group and 他组 hold is not drawn.
void 随机彩属性(物品文档& 物品, std::string_view 本组, std::string_view 他组) {
  const std::int32_t 位置 = 物品.integer("//0.202");
  const std::span<const std::int32_t> 全部 = 蓝属性候选(位置);
  if (全部.empty()) return;
  std::vector<std::int32_t> 候选(全部.begin(), 全部.end());
  std::int32_t 编号 = 0;
  while (!候选.empty()) {
    const std::size_t 下标 = 随机下标(候选.size());
    编号 = 候选[下标];
    const std::string 键 = std::to_string(编号);
    // An id is rejected only when both groups hold it. For yellow, an id in "2" and "3" is
    // dropped, while one in "2" alone is accepted.
    if (!(物品.has("//2." + 键) && 物品.has("//" + std::string(他组) + "." + 键))) break;
    // Dropping the rejected id shortens the list, so the loop must end.
    候选.erase(候选.begin() + static_cast<std::ptrdiff_t>(下标));
  }
  const std::int32_t 等级 = 物品.integer("//0.205");
  // Level 135 is looked up under its own key; other levels first go through 外部_取绝对整.
  const std::int32_t 表级 = 等级 == 135 ? 135 : 外部_取绝对整(等级);
  std::int32_t 最小 = 0, 最大 = 0;
  // The range is read before the old group is removed, so a missing entry leaves the piece with
  // the attribute it had.
  if (!读范围(范围表名(位置), "//" + std::to_string(表级) + "." + std::to_string(编号), 最小, 最大)) return;
  const std::int32_t 数值 = std::max(外部_取随机数(最小, 最大), 1);
  物品.remove(本组);
  物品.set_int("//" + std::string(本组) + "." + std::to_string(编号), 数值);
}

// What a refining request names once its argument is read.
struct 炼化请求 {
  std::string_view 材料;
  std::int32_t 材料数 = 1;
  bool 绑定 = false;
};

// The common course: the checks on the copies, the fee and the material, then 炼制 on
// the piece (true when it took), the slot, the reply. 炼制 runs only after the charge.
template <typename 炼制函数>
void 炼化(net::ConnectionId 连接, std::int32_t 格, const 炼化请求& 请求, std::string_view 特效, 炼制函数 炼制) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  物品文档 物品 = 背包.取物品(格);
  if (!是装备(物品) || 物品.integer("//0.205") < k最低等级) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int64_t 费用 = 工坊费用(物品);
  // This only tests the balance. The charge waits until the material has been found as well, so
  // neither is taken without the other.
  if (!扣费后余额(文档, 费用)) {
    文本提示(连接, "金币不足");
    return;
  }
  发送缓冲 料批;
  if (!背包.名字删除物品(请求.材料, 请求.材料数, true, 料批)) return;

  发送缓冲 批;
  收取游戏币(文档, 费用, 批);
  // A false result here does not refund anything: the fee and the crystals of a failed attempt are
  // gone.
  const bool 成功 = 炼制(物品);
  if (成功) {
    if (请求.绑定) 物品.set_int("//0.270", 2);
    快速_道具包_单(批, 格, 物品);
    背包.置物品(格, 物品);
  }
  // Saved on failure too, because the crystals have already left the bag.
  背包.保存();
  组打造特效(批, 成功, 特效);
  取刷新打造(批, std::to_string(物品.integer("//0.306")), 0);
  批.追加(料批.取内容());
  // Bonuses depend on worn pieces only. The new piece is already in 背包 at this point, so the
  // calculation sees its new attributes.
  if (成功 && 是穿戴格(格)) {
    计算装备增益(背包, 文档);
    置角色(文档);
    快速_角色增益(批, 文档, false);
  }
  服务_Send_快速(连接, 批);
}

void 换颜色(物品文档& 物品, std::initializer_list<std::string_view> 旧色, std::string_view 新色) {
  const std::string 颜色 = 物品.text("//0.209");
  for (std::string_view 旧 : 旧色) {
    // The comparison uses the colour read at the start, so one replacement cannot trigger another.
    // Colours outside 旧色 stay as they are.
    if (颜色 == 旧) 物品.set_text("//0.209", 新色);
  }
}

}  // namespace

// Pink writes group "3" and checks against "4"; 随机黄属性 swaps the two.
void 随机粉属性(物品文档& 物品) { 随机彩属性(物品, "3", "4"); }

void 随机黄属性(物品文档& 物品) { 随机彩属性(物品, "4", "3"); }

void 随机绿属性(物品文档& 物品) {
  const std::int32_t 位置 = 物品.integer("//0.202");
  const std::span<const std::int32_t> 候选 = 绿候选(位置, 物品.integer("//0.44"));
  if (候选.empty()) return;
  const std::int32_t 编号 = 候选[随机下标(候选.size())];
  std::int32_t 最小 = 0, 最大 = 0;
  // Without a range entry both the green group and the dark group stay, since the return also
  // skips 随机暗属性.
  if (!读范围("绿装", "//" + std::string(范围表名(位置)) + "." + std::to_string(编号), 最小, 最大)) return;
  物品.remove("12");
  物品.set_int("//12." + std::to_string(编号), 外部_取随机数(最小, 最大));
  随机暗属性(物品);
}

void 随机暗属性(物品文档& 物品) {
  const std::int32_t 元素 = 物品.integer("//0.268");
  std::int32_t 最小 = 0, 最大 = 0;
  // Unlike the pink and yellow draw, the level is used as it stands, without rounding.
  if (!读范围("套装", "//" + std::to_string(元素) + "." + std::to_string(物品.integer("//0.205")), 最小, 最大)) return;
  const std::int32_t 数值 = 外部_取随机数(最小, 最大);
  物品.remove("8");
  // Element 3 writes id 8, the third entry of k暗属性.
  if (元素 >= 1 && 元素 <= 5) 物品.set_int("//8." + std::to_string(k暗属性[元素 - 1]), 数值);
}

void 炼化粉装(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("炼化粉装");
  const std::string 参数 = 读取.读文本();
  const std::vector<std::string_view> 段 = core::split(参数, '|');
  if (段.size() < 2) return;
  if (!是背包格(格)) {
    文本提示(连接, k不在包裹);
    return;
  }
  炼化(连接, 格, {"超级粉水晶", 1, 段[0] != "0"}, "pink_refine", [](物品文档& 物品) {
    随机粉属性(物品);
    换颜色(物品, {"蓝色"}, "粉色");
    return true;
  });
}

void 炼化黄装(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("炼化黄装");
  const std::string 参数 = 读取.读文本();
  const std::vector<std::string_view> 段 = core::split(参数, '|');
  if (段.size() < 3) return;
  const std::int32_t 数量 = core::text_to_int32(段[1]);
  // The count sets both the crystals taken and the chance, so zero or a negative number must stop
  // here.
  if (数量 <= 0) return;
  if (!是背包格(格)) {
    文本提示(连接, k不在包裹);
    return;
  }
  炼化(连接, 格, {"黄水晶", 数量, 段[0] != "0"}, "pink_refine", [数量](物品文档& 物品) {
    // On a failed roll the piece is left untouched, colour included, and 炼化 reports the failure.
    if (!取几率(static_cast<float>(数量 * k每晶几率))) return false;
    随机黄属性(物品);
    换颜色(物品, {"粉色", "蓝色"}, "金色");
    return true;
  });
}

void 炼化绿装(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("炼化绿装");
  const std::string 参数 = 读取.读文本();
  const std::vector<std::string_view> 段 = core::split(参数, '|');
  if (段.size() < 3) return;
  const std::int32_t 元素 = core::text_to_int32(段[1]);
  // Unlike pink and yellow, green also accepts worn slots, which is what makes the bonus step in
  // 炼化 necessary.
  if (元素 < 1 || 元素 > 5 || !(是背包格(格) || 是穿戴格(格))) return;
  炼化(连接, 格, {"超级绿水晶", 1, 段[0] != "0"}, "suit_refin", [元素](物品文档& 物品) {
    // The element must be set first: 随机绿属性 ends by calling 随机暗属性, which reads it back from the
    // item.
    物品.set_int("//0.268", 元素);
    随机绿属性(物品);
    物品.set_text("//0.209", "绿色");
    return true;
  });
}
