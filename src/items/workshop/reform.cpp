/*
 * Runs one reform attempt on a piece of gear and shows what the following level would give. An
 * attempt parses the payment, checks piece, fee and materials, and from the charge on goes through
 * to the end without another refusal. The outcome changes the piece's document, which is sent, put
 * back in the bag and saved before the character's bonuses are recomputed from that bag. 改造属性 does
 * the arithmetic for the real level and for the previews, which work on copies that are not
 * stored.
 */
#include "items/workshop/reform.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <cstdio>
#include <string_view>
#include <vector>

#include "character/bonus_packet.h"
#include "character/equipment_bonus.h"
#include "core/config.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "items/workshop/resonance_evolution.h"
#include "items/workshop/workshop.h"
#include "items/workshop_packets.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/chat/chat_packet.h"

namespace {

constexpr std::int32_t k改造最低等级 = 60;
constexpr std::int32_t k最高改造 = 12;
constexpr std::int64_t k满进度 = 100'000'000;
constexpr std::int32_t k元宝次数 = 6;
constexpr std::int32_t k改造窗口代码 = 48;
constexpr std::int32_t k改造预览 = 3;
constexpr std::int32_t k进化预览 = 15;

// A number as the tips write it: up to the decimals given, trailing zeros dropped.
std::string 小数文本(double 值, int 位数) {
  char 文本[64];
  std::snprintf(文本, sizeof 文本, "%.*f", 位数, 值);
  std::string 结果 = 文本;
  // Zeros go only when a point is present, so "100" keeps its own, and the point also stops the
  // loop. With four decimals 1.7 prints as "1.7000" and ends as "1.7", while 2 ends as "2".
  if (结果.find('.') != std::string::npos) {
    while (结果.back() == '0') 结果.pop_back();
    if (结果.back() == '.') 结果.pop_back();
  }
  return 结果;
}

// Group "10" and the resonance value for reform level R.
void 改造属性(物品文档& 物品, std::int32_t R) {
  const double L = 物品.integer("//0.205");
  // The old group goes first, so no stat of an earlier level stays behind, and a position without
  // a case below ends up with no group. A level 60 weapon gets 4 x 57 x 8 = 1824 at R 4 and 5 x 57
  // x 13 = 3705 at R 5.
  物品.remove("10");
  // Fractions are cut toward zero: 1 x 56 x 1.6 = 89.6 is stored as 89.
  auto 写 = [&](std::int32_t 编号, double 值) { 物品.set_int("//10." + std::to_string(编号), static_cast<std::int64_t>(std::trunc(值))); };
  const bool 高 = R >= 5;
  switch (物品.integer("//0.202")) {
    case 1:
      写(3, R * (L - 3) * (高 ? 13 : 8));
      写(10, R * (L - 3) * (高 ? 13 : 8));
      if (高) 写(220, (R - 3.0) * (R - 3.0));
      break;
    case 2:
      写(7, R * (L - 2) * (高 ? 6 : 4));
      写(8, R * (L - 2) * (高 ? 3 : 2));
      break;
    case 3:
      写(7, R * (L - 3) * (高 ? 6 : 4));
      写(8, R * (L - 3) * (高 ? 3 : 2));
      break;
    case 10:
      写(7, R * (L - 4) * (高 ? 5 : 3));
      写(8, R * (L - 4) * (高 ? 2 : 1.6));
      break;
    default:
      break;
  }
  // A single resonance attribute keeps its id and gets a new value; none or several leave group
  // "27" as it is.
  if (物品.size("27") != 1) return;
  const std::string 编号 = 物品.member_names("27").front();
  const std::string 文本 = core::取数据表("共鸣")->text("//" + std::to_string(物品.integer("//0.205")) + "." + 编号);
  if (文本.empty()) return;
  const std::vector<std::string_view> 段 = core::split(文本, ',');
  // R 6 takes the third value, or the last of a shorter list. R 3 or less returns before the old
  // value is removed.
  std::int32_t k = R - 3;
  if (static_cast<std::int32_t>(段.size()) < k) k = static_cast<std::int32_t>(段.size());
  if (k < 1) return;
  物品.remove("27");
  物品.set_int("//27." + 编号, core::text_to_int32(段[static_cast<std::size_t>(k - 1)]));
}

std::string 改造特效(std::int32_t 格) { return "equip_upgrade#" + std::to_string(格); }

void 发送预览(net::ConnectionId 连接, std::int32_t 格, const 物品文档& 物品, std::int32_t 种类) {
  封包写入类 条目;
  快速_道具包(条目, 0, 物品, false, 格, 种类);
  发送缓冲 批;
  组合改造预览包(批, 条目.取字节集());
  服务_Send_快速(连接, 批);
}

struct 改造付费 {
  bool 元宝 = false;
  std::int32_t 数量 = 0;
  bool 绑定 = false;
};

// The argument: "count_bind" or the single "1" / "0"; nothing for anything else.
std::optional<改造付费> 读付费(std::string_view 文本) {
  const std::vector<std::string_view> 段 = core::split(文本, '_');
  // "5_0" is five stones, unbound; anything but "0" after the underscore means bound. The count is
  // not checked here: 装备改造 turns away one below 1.
  if (段.size() == 2) return 改造付费{false, core::text_to_int32(段[0]), 段[1] != "0"};
  if (文本 == "1" || 文本 == "0") return 改造付费{true, k元宝次数, 文本 == "1"};
  return std::nullopt;
}

}  // namespace

std::int32_t 取改造进度(std::int32_t 改造等级, std::int32_t 数量) {
  // Level 11 keeps this starting value. Up to level 4 three stones come to 99,999,999, one unit
  // short of certain, so from zero progress a fourth is needed; at level 5 six stones add
  // 1,702,200.
  std::int64_t 每块 = 11'100;
  if (改造等级 <= 4) 每块 = 33'333'333;
  else if (改造等级 == 5) 每块 = 283'700;
  else if (改造等级 == 6) 每块 = 185'900;
  else if (改造等级 == 7) 每块 = 119'199;
  else if (改造等级 == 8) 每块 = 51'800;
  else if (改造等级 == 9) 每块 = 30'400;
  else if (改造等级 == 10) 每块 = 24'400;
  // The product is formed in 64 bits and capped before the cast, since a hundred stones at level 4
  // already make 3,333,333,300, beyond 32 bits.
  return static_cast<std::int32_t>(std::min<std::int64_t>(每块 * 数量, 2'000'000'000));
}

void 取改造属性(物品文档& 物品) { 改造属性(物品, 物品.integer("//0.208")); }

void 取改造属性预览(物品文档& 物品) { 改造属性(物品, 物品.integer("//0.208") + 1); }

void 取自动改造(发送缓冲& 批, std::int32_t 代码, std::int32_t 格) { 取刷新打造(批, std::to_string(格) + "_0", 代码); }

void 组合改造预览包(发送缓冲& 批, std::span<const std::uint8_t> 条目) {
  封包写入类 写入;
  写入.写十六进制("80 07");
  写入.写字节集(条目);
  写入.追加封包到(批);
}

void 装备改造(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("装备改造");
  // This comes before the argument is read or the bag opened, so a hasty attempt costs nothing.
  if (喊话过快(连接)) {
    发送缓冲 批;
    组打造特效(批, false, 改造特效(格));
    服务_Send_快速(连接, 批);
    return;
  }
  const std::optional<改造付费> 付费 = 读付费(读取.读文本());
  if (!付费 || 付费->数量 < 1 || !(是背包格(格) || 是穿戴格(格))) return;
  bool 绑定 = 付费->绑定;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  物品文档 物品 = 背包.取物品(格);
  const std::int32_t 等级 = 物品.integer("//0.205");
  std::int32_t R = 物品.integer("//0.208");
  if (!是装备(物品) || 等级 < k改造最低等级 || R >= k最高改造) return;
  const bool 武器 = 物品.integer("//0.202") == 1;
  角色文档 文档 = 取角色(角色ID);
  const std::int64_t 费用 = 工坊费用(等级);
  if (!扣费后余额(文档, 费用)) {
    文本提示(连接, "金币不足");
    return;
  }
  // Ingots: which key pays, checked on what stays after the fee.
  std::string_view 元宝键, 元宝码;
  const std::int32_t 价格 = 武器 ? 10000 : 5000;
  发送缓冲 料批;
  if (付费->元宝) {
    // Without enough 银元宝 the bound choice falls through to 金元宝, which also drops the binding, so
    // field 270 is not set further down.
    if (绑定 && 文档.integer64("银元宝") >= 价格) {
      元宝键 = "银元宝", 元宝码 = "007703";
    } else if (文档.integer64("金元宝") >= 价格) {
      元宝键 = "金元宝", 元宝码 = "007803";
      绑定 = false;
    } else {
      文本提示(连接, "元宝不足");
      return;
    }
  } else if (!背包.名字删除物品(武器 ? "超级灵石" : "超级晶石", 付费->数量, 绑定, 料批)) {
    return;
  }

  发送缓冲 批;
  const bool 抽中 = 取几率(static_cast<float>(core::主配置()->number("//cs.改造几率")));
  收取游戏币(文档, 费用, 批);
  if (付费->元宝) {
    文本提示(连接, "你消耗了#R" + std::to_string(价格) + std::string(元宝键) + "#n改造装备");
    const std::int64_t 剩 = 文档.integer64(元宝键) - 价格;
    文档.set_int(元宝键, 剩);
    置角色(文档);
    更新角色面板包_整数型(批, 角色ID, 元宝码, static_cast<std::int32_t>(剩));
    取自动改造(批, k改造窗口代码, 格);
  }
  const std::int32_t 增加 = 取改造进度(R, 付费->数量);
  const std::int64_t 进度 = std::int64_t{物品.integer("//0.198")} + 增加;
  const std::string 名字 = 物品.text("//0.1");
  // Either the draw or full progress wins. At level 5 with 99,000,000 stored, six stones reach
  // 100,702,200 and succeed whatever the draw was; the reset below then drops the excess.
  const bool 成功 = 抽中 || 进度 >= k满进度;
  if (成功) {
    ++R;
    if (R == k最高改造) 客户表().置改造状态(连接, 0);
    物品.set_int("//0.208", R);
    物品.set_int("//0.198", 0);
    取组合提示(批, "恭喜你！你的#Y" + 名字 + "#n改造成功!");
    取刷新打造(批, std::to_string(格) + "_-2", k改造窗口代码);
    组打造特效(批, true, 改造特效(格));
    // 取改造属性 reads the level from field 208, so the raised level has to be written before this
    // call.
    取改造属性(物品);
    if (R >= 7) {
      系统_喊话(喊话频道::系统, "#2这难道就是传说中的神器么?你们看#R" + 文档.text("名字") + "#n居然将#Y" + 名字 + "#n改造到#R" +
                                 std::to_string(R) + "#n级,真是太牛逼了!#47");
    }
  } else {
    物品.set_int("//0.198", 进度);
    // One percent is 1,000,000 units, so a gain of 1,702,200 is shown as 1.7022.
    取文本提示(批, "真遗憾！改造失败了,改造完成度增加了#R" + 小数文本(增加 / 1e8 * 100, 4) + "%#W点完成度,目前改造程度#R" +
                       小数文本(static_cast<double>(进度) / 1e6, 6) + "%");
    组打造特效(批, false, 改造特效(格));
  }
  if (绑定) 物品.set_int("//0.270", 2);
  快速_道具包_单(批, 格, 物品);
  批.追加(料批.取内容());
  服务_Send_快速(连接, 批);

  背包.置物品(格, 物品);
  背包.保存();
  角色文档 新文档 = 取角色(角色ID);
  // The bonuses are worked out from the bag, so the reformed piece must already be in it.
  计算装备增益(背包, 新文档);
  置角色(新文档);
  发送缓冲 增益;
  快速_角色增益(增益, 新文档, false);
  服务_Send_快速(连接, 增益);

  物品文档 预览 = 物品;
  取改造属性预览(预览);
  发送预览(连接, 格, 预览, k改造预览);
  // R is the raised level by now, so the second effect starts with the step from 4 to 5.
  if (成功 && R >= 5) {
    发送缓冲 再;
    组打造特效(再, true, 改造特效(格));
    服务_Send_快速(连接, 再);
  }
}

void 装备改造预览(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("装备改造预览");
  const std::int32_t 格 = 读取.读短整数();
  const std::int32_t 种类 = 读取.读字节();
  读取.读文本();
  if (!(是背包格(格) || 是穿戴格(格))) return;
  if (种类 != k改造预览 && 种类 != k进化预览) return;
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return;
  物品文档 物品 = 背包.取物品(格);
  if (物品.text("//0.1").empty()) return;
  // From here 物品 is a working copy: it is not put back and the bag is not saved.
  if (种类 == k改造预览) {
    取改造属性预览(物品);
  } else {
    取进化属性(物品, 物品.integer("//0.205"), 物品.integer("//0.202"));
  }
  发送预览(连接, 格, 物品, 种类);
}
