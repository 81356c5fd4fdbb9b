/*
 * Gives gear a resonance attribute and raises it by evolution steps. Both requests follow one
 * order: check the piece, test the fee, take the stones, charge, change the document, then store
 * it and refresh the bonuses from the saved bag. An evolution step leaves level 205 alone and
 * counts in 881; their sum sets the cost, the limits and the white attributes. Resonance can fail
 * after payment, evolution cannot.
 */
#include "items/workshop/resonance_evolution.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/generation/equipment_attributes.h"
#include "items/generation/equipment_templates.h"
#include "items/item_packet.h"
#include "items/workshop/workshop.h"
#include "items/workshop_packets.h"
#include "session/client_table.h"
#include "net/hex_bytes.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::array<std::int32_t, 30> k共鸣候选 = {3,  10, 8,  7,  12, 14, 2,  5,  9,  13, 78, 77, 79, 50,  51,
                                                 52, 53, 54, 57, 58, 59, 60, 67, 69, 80, 85, 225, 808, 110, 117};
constexpr std::int32_t k共鸣最低改造 = 4;
constexpr std::int32_t k最低等级 = 70;
constexpr std::int32_t k进化上限 = 135;
constexpr std::int32_t k进化窗口代码 = 20027;
// "恭喜你，炼化成功，属性已重新生成。" as the timed tip 50 01, with the time it always carried.
constexpr std::string_view k共鸣成功提示 =
    "4D 5A 00 00 00 00 00 00 00 2A 50 01 00 22 B9 A7 CF B2 C4 E3 A3 AC C1 B6 BB AF B3 C9 B9 A6 A3 AC CA F4 D0 D4 D2 D1 "
    "D6 D8 D0 C2 C9 FA B3 C9 A1 A3 5D 5F AB 29";

}  // namespace

void 取共鸣属性(物品文档& 物品, std::int32_t 等级, std::int32_t 改造等级, std::int32_t 编号) {
  TRACE_ROUTINE("取共鸣属性");
  const std::int32_t 候选 = k共鸣候选[随机下标(k共鸣候选.size())];
  if (编号 == 0) 编号 = 候选;
  const std::string 文本 = core::取数据表("共鸣")->text("//" + std::to_string(等级) + "." + std::to_string(编号));
  if (文本.empty()) return;
  const std::vector<std::string_view> 段 = core::split(文本, ',');
  // Reform level 4 takes the first value and 8 the fifth; with three values listed, 8 takes the
  // third.
  std::int32_t k = 改造等级 - 3;
  if (static_cast<std::int32_t>(段.size()) < k) k = static_cast<std::int32_t>(段.size());
  if (k < 1) return;
  // Removed only once a value is known, so an id without an entry leaves the old resonance in
  // place.
  物品.remove("27");
  物品.set_int("//27." + std::to_string(编号), core::text_to_int32(段[static_cast<std::size_t>(k - 1)]));
}

void 装备共鸣(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("装备共鸣");
  // Kept in a named string because the pieces of the split are views into it.
  const std::string 参数 = 读取.读文本();
  const std::vector<std::string_view> 段 = core::split(参数, '|');
  if (段.size() < 2 || !(是背包格(格) || 是穿戴格(格))) return;
  const std::int32_t 数量 = core::text_to_int32(段[0]);
  const bool 绑定 = 段[1] != "0";
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  物品文档 物品 = 背包.取物品(格);
  const std::int32_t 等级 = 物品.integer("//0.205");
  const std::int32_t 改造等级 = 物品.integer("//0.208");
  if (!是装备(物品) || 改造等级 < k共鸣最低改造 || 数量 < 1 || 等级 < k最低等级) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int64_t 费用 = 工坊费用(等级);
  if (!扣费后余额(文档, 费用)) {
    文本提示(连接, "金钱不足");
    return;
  }
  发送缓冲 料批;
  if (!背包.名字删除物品("装备共鸣石", 数量, true, 料批)) return;

  发送缓冲 批;
  收取游戏币(文档, 费用, 批);
  // One stone gives 30 percent and two give 60; from three on the short circuit skips the draw.
  const bool 成功 = 数量 >= 3 || 取几率(static_cast<float>(数量 * 30));
  if (成功) {
    // A failed attempt does not mark the piece, even with the bind choice on.
    if (绑定) 物品.set_int("//0.270", 2);
    取共鸣属性(物品, 等级, 改造等级, 0);
    背包.置物品(格, 物品);
    批.追加(十六进制到字节集(k共鸣成功提示));
    快速_道具包_单(批, 格, 物品);
  }
  批.追加(料批.取内容());
  组打造特效(批, 成功, "equip_resonance");
  服务_Send_快速(连接, 批);
  // Saved after a failure too, since the stones are spent either way.
  背包.保存();
  更新装备增益(连接, 背包, 角色ID);
}

std::int32_t 取消耗天星石数量(std::int32_t 进化等级) {
  // The level before the step counts: going from 89 to 90 costs one stone, from 90 to 91 two.
  if (进化等级 < 90) return 1;
  if (进化等级 < 100) return 2;
  if (进化等级 < 110) return 3;
  if (进化等级 < 120) return 4;
  return 5;
}

std::string 取进化装备名(std::int32_t 等级, std::int32_t 门派, std::int32_t 性别, std::int32_t 位置) {
  const auto 模板表 = 取装备模板();
  for (const 装备模板& 模板 : 模板表->全部()) {
    if (模板.性别 == 性别 && 模板.等级 == 等级 && 模板.门派 == 门派 && 模板.位置 == 位置) return 模板.名字;
  }
  return {};
}

void 取进化属性(物品文档& 物品, std::int32_t 进化等级, std::int32_t 位置) {
  TRACE_ROUTINE("取进化属性");
  if (!是装备位置(位置)) return;
  // Stats are interpolated between two rows ten levels apart. At level 87 the rows are 80 and 90:
  // a stat of 100 in the lower and 133 in the upper gives trunc(33 / 10 x 7) = 23, so 123.
  const std::int32_t 低 = 外部_取绝对整(进化等级);
  const std::int32_t 高 = 外部_取绝对整(进化等级 + 10);
  const std::int32_t 差级 = 进化等级 - 低;
  配置表 低组, 高组;
  置入白属性(低组, 位置, 低);
  置入白属性(高组, 位置, 高);
  for (const std::string& 编号 : 低组.member_names()) {
    const std::int32_t 甲 = 低组.integer(编号);
    const std::int32_t 乙 = 高组.integer(编号);
    const double 步 = std::trunc(static_cast<double>(乙 - 甲) / 10 * 差级);
    物品.set_int("//1." + 编号, static_cast<std::int64_t>(甲 + 步));
  }
}

void 装备进化(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("装备进化");
  读取.读文本();  // the bind choice, which evolution ignores
  if (!(是背包格(格) || 是穿戴格(格))) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  角色文档 文档 = 取角色(角色ID);
  物品文档 物品 = 背包.取物品(格);
  const std::int32_t 等级 = 物品.integer("//0.205");
  const std::int32_t 次数 = 物品.integer("//0.881");
  const std::int32_t 进化等级 = 等级 + 次数;
  // This test comes before those on the piece, so one that could not evolve anyway still gets the
  // tip when its level is too high.
  if (进化等级 >= 文档.integer("等级")) {
    文本提示(连接, k进化超过角色等级);
    return;
  }
  if (物品.integer("//0.268") == 0 || !是装备(物品) || 进化等级 >= k进化上限) return;
  // Level 87 costs 870,000 and one stone, level 100 costs 1,000,000 and three.
  const std::int64_t 费用 = std::int64_t{进化等级} * 10000;
  if (!扣费后余额(文档, 费用)) {
    文本提示(连接, "金币不足");
    return;
  }
  发送缓冲 料批;
  if (!背包.名字删除物品("天星石", 取消耗天星石数量(进化等级), true, 料批)) {
    文本提示(连接, "天星石不足");
    return;
  }

  发送缓冲 批;
  收取游戏币(文档, 费用, 批);
  const std::int32_t 新等级 = 进化等级 + 1;
  物品.set_int("//0.881", 次数 + 1);
  const std::int32_t 位置 = 物品.integer("//0.202");
  // The equality makes this happen at one step: a level 80 piece whose 881 goes from 9 to 10
  // reaches 90 and looks for a level 90 template. Later steps leave name and icon alone.
  if (新等级 == 等级 + 10) {
    // No template of the new level keeps the old name and icon.
    const std::string 名字 = 取进化装备名(新等级, 物品.integer("//0.44"), 物品.integer("//0.29"), 位置);
    if (const 装备模板* 模板 = 名字.empty() ? nullptr : 取装备模板()->查(名字); 模板 != nullptr) {
      物品.set_text("//0.1", 名字);
      物品.set_int("//0.40", 模板->图标);
    }
  }
  // The whites are set for the level just reached, not the one the cost was based on.
  取进化属性(物品, 新等级, 位置);
  快速_道具包_单(批, 格, 物品);
  组打造特效(批, true, "suit_refin");
  取刷新打造(批, std::to_string(物品.integer("//0.306")), k进化窗口代码);
  批.追加(料批.取内容());
  服务_Send_快速(连接, 批);
  背包.置物品(格, 物品);
  背包.保存();
  更新装备增益(连接, 背包, 角色ID);
}
