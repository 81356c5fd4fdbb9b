#include "pets/care/enchanting.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "character/document.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "net/hex_bytes.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/care/feeding_request.h"
#include "pets/care/growth_layers.h"
#include "pets/computation.h"
#include "pets/grant.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"

namespace {

using pets::喂养请求;
using pets::打造请求;

constexpr std::string_view k点化丹 = "点化丹";
constexpr std::string_view k羽化丹 = "羽化丹";
constexpr std::int32_t k点化丹灵气 = 6000;
constexpr std::int32_t k羽化丹灵气 = 3000;
constexpr std::size_t k点化格上限 = 6;
constexpr std::int32_t k羽化价格 = 3018;
constexpr std::int32_t k羽化付费灵气 = 18000;
constexpr std::string_view k金元宝付法 = "gold_coin";

// 点化进度 and 羽化进度: 1 while the track fills, 2 once it is full.
constexpr std::int32_t k进行中 = 1;
constexpr std::int32_t k已满 = 2;
// 羽化阶段 as stored never passes 2; a third completion keeps it there.
constexpr std::int32_t k羽化阶段上限 = 2;

// B2 66 tells the client a feeding ended; D1 67 that eclosion moved, 00 by items and 01 by
// a payment. The client reads only the last two length bytes of the D1 67 frames: the
// bytes 5D 52 23 22 before them go out as they stand.
constexpr std::string_view k喂养结束 = "4D 5A 00 00 00 00 00 00 00 02 B2 66";
constexpr std::string_view k羽化道具 = "4D 5A 00 00 5D 52 23 22 00 03 D1 67 00";
constexpr std::string_view k羽化付费 = "4D 5A 00 00 5D 52 23 22 00 03 D1 67 01";

constexpr std::string_view k可以羽化 = "当前宠物已达到羽化开启条件，可前往相关界面查看。";
constexpr std::string_view k阶段完成 = "恭喜，您的宠物当前阶段已羽化完成。";

std::string 灵气提示(const 宠物记录& 宠物, std::int64_t 获得, std::string_view 轨道, std::string_view 百分比) {
  return "恭喜，您的#Y" + 宠物.text("原名") + "#n获得#R" + std::to_string(获得) + "#n点灵气，当前" + std::string(轨道) +
         "进度#R" + std::string(百分比) + "%。";
}

// The share of the track shown in a tip: enchanting × 100, eclosion × 100.1, as the
// client has always shown it.
std::string 百分比(std::int64_t 当前, std::int64_t 最大, double 倍数) {
  if (最大 <= 0) return "0";
  return core::two_decimals(static_cast<double>(当前) / static_cast<double>(最大) * 倍数);
}

// One unit of the named item at the slot used on the pet, its slot packet into 缓冲; a
// bound item binds the pet. False, with nothing used, for a slot outside the bag or
// holding anything else; 丹.物品名 then names what it holds.
bool 用一件(喂养请求& 丹, std::int32_t 格, std::string_view 名字, 宠物记录& 宠物, 发送缓冲& 缓冲) {
  丹.格 = 格;
  丹.物品 = 格 >= k背包首格 && 格 <= k背包末格 ? 丹.背包.取物品(格) : 物品文档{};
  丹.物品名 = 丹.物品.text("//0.1");
  if (丹.物品名 != 名字 || !pets::用掉一件(丹, 缓冲)) return false;
  if (丹.物品绑定()) 宠物.set_int("限制", 外部_增加限制时间(宠物.integer("限制"), pets::k绑定限制天数));
  return true;
}

// Every slot of the list fed in turn (a slot listed twice is used twice); the 灵气 they
// gave. Another item is answered with its name and skipped.
std::int64_t 逐格喂养(喂养请求& 丹, std::string_view 列表, std::string_view 名字, std::int32_t 灵气,
                      宠物记录& 宠物, 发送缓冲& 缓冲) {
  std::int64_t 获得 = 0;
  for (std::string_view 段 : core::split(列表, '|')) {
    if (用一件(丹, core::text_to_int32(段), 名字, 宠物, 缓冲)) {
      获得 += 灵气;
    } else {
      取文本提示(缓冲, "不支持喂养#R" + 丹.物品名);
    }
  }
  return 获得;
}

// The end of an enchanting step: the layer recomputed, the pet refilled, the panels and
// B2 66 after the tip; the pet saved before the bag, and only then the reply.
void 点化结束(打造请求& 请求, 背包类& 背包, 发送缓冲& 缓冲) {
  宠物记录& 宠物 = 请求.宠物;
  pets::计算点化成长(宠物, 宠物.integer("类型"));
  计算宠物(宠物, true);
  快速_宠物面板(缓冲, 宠物);
  快速_宠物增益(缓冲, 宠物);
  缓冲.追加(十六进制到字节集(k喂养结束));
  if (!pets::保存宠物与背包(请求, 背包)) return;
  服务_Send_快速(请求.连接, 缓冲);
}

// Eclosion paid in 元宝: the price taken from the document copy and its panel field into
// 缓冲, 18000 灵气 gathered; a payment in 银元宝 binds the pet. Nullopt, with the refusal
// sent, when the 元宝 do not reach the price.
std::optional<std::int64_t> 付费羽化(打造请求& 请求, 封包读取类& 读取, 角色文档& 文档, 发送缓冲& 缓冲) {
  读取.读文本();
  const bool 金 = 读取.读文本() == k金元宝付法;
  const std::string_view 货币 = 金 ? "金元宝" : "银元宝";
  文档 = 取角色(请求.角色ID);
  const std::int64_t 余额 = 文档.integer64(货币);
  if (余额 < k羽化价格) {
    文本提示(请求.连接, std::string(货币) + "不足");
    return std::nullopt;
  }
  const auto 新余额 = static_cast<std::int32_t>(余额 - k羽化价格);
  文档.set_int(货币, 新余额);
  更新角色面板包_整数型(缓冲, 请求.角色ID, 金 ? "007803" : "007703", 新余额);
  if (!金) 请求.宠物.set_int("限制", 外部_增加限制时间(请求.宠物.integer("限制"), pets::k绑定限制天数));
  return k羽化付费灵气;
}

// The stage that 当前羽化 reached completes: its layer at the full stage, the next
// stage's requirement, the gathered 灵气 beyond it lost.
void 完成羽化阶段(宠物记录& 宠物) {
  const std::int32_t 类型 = 宠物.integer("类型");
  const std::int32_t 已完成 = std::clamp(宠物.integer("羽化阶段"), 0, k羽化阶段上限);
  宠物.set_int("当前羽化", 宠物.integer("最大羽化"));
  pets::计算羽化成长(宠物, 类型, 已完成);
  std::int32_t 阶段 = 已完成 + 1;
  if (阶段 > k羽化阶段上限) {
    阶段 = k羽化阶段上限;
    宠物.set_int("羽化进度", k已满);
  }
  宠物.set_int("羽化阶段", 阶段);
  宠物.set_int("当前羽化", 0);
  宠物.set_int("最大羽化", 取羽化满灵气(类型, 阶段));
  计算宠物(宠物, true);
}

}  // namespace

namespace pets {

void 开启点化(打造请求& 请求) {
  TRACE_ROUTINE("宠物_开启点化");
  喂养请求 丹;
  if (!丹.背包.打开背包(请求.角色ID)) return;
  宠物记录& 宠物 = 请求.宠物;
  发送缓冲 缓冲;
  if (!用一件(丹, core::text_to_int32(请求.参数), k点化丹, 宠物, 缓冲)) return;
  // An earlier progress is replaced: opening always starts at one pill's 灵气.
  const std::int32_t 最大 = 宠物.integer("最大点化");
  宠物.set_int("当前点化", k点化丹灵气);
  if (最大 >= k点化丹灵气) {
    宠物.set_int("点化进度", k进行中);
    取组合提示(缓冲, 灵气提示(宠物, k点化丹灵气, "点化", 百分比(k点化丹灵气, 最大, 100)));
  } else {
    宠物.set_int("点化进度", k已满);
    取组合提示(缓冲, k可以羽化);
  }
  点化结束(请求, 丹.背包, 缓冲);
}

void 宠物点化(打造请求& 请求) {
  TRACE_ROUTINE("宠物_宠物点化");
  if (core::split(请求.参数, '|').size() > k点化格上限) return;
  喂养请求 丹;
  if (!丹.背包.打开背包(请求.角色ID)) return;
  宠物记录& 宠物 = 请求.宠物;
  发送缓冲 缓冲;
  const std::int64_t 获得 = 逐格喂养(丹, 请求.参数, k点化丹, k点化丹灵气, 宠物, 缓冲);
  const std::int64_t 总 = std::int64_t{宠物.integer("当前点化")} + 获得;
  const std::int32_t 最大 = 宠物.integer("最大点化");
  if (总 < 最大) {
    宠物.set_int("当前点化", 总);
    取组合提示(缓冲, 灵气提示(宠物, 获得, "点化", 百分比(总, 最大, 100)));
  } else {
    宠物.set_int("点化进度", k已满);
    宠物.set_int("当前点化", 最大);
    取组合提示(缓冲, k可以羽化);
  }
  点化结束(请求, 丹.背包, 缓冲);
}

void 开启羽化(打造请求& 请求) {
  TRACE_ROUTINE("宠物_开启羽化");
  喂养请求 丹;
  if (!丹.背包.打开背包(请求.角色ID)) return;
  宠物记录& 宠物 = 请求.宠物;
  发送缓冲 缓冲;
  if (!用一件(丹, core::text_to_int32(请求.参数), k羽化丹, 宠物, 缓冲)) return;
  宠物.set_int("当前羽化", 1);
  宠物.set_int("羽化进度", k进行中);
  取组合提示(缓冲, "恭喜，您的#Y" + 宠物.text("原名") + "#n开启羽化成功。");
  快速_宠物面板(缓冲, 宠物);
  快速_宠物增益(缓冲, 宠物);
  缓冲.追加(十六进制到字节集(k羽化道具));
  if (!保存宠物与背包(请求, 丹.背包)) return;
  服务_Send_快速(请求.连接, 缓冲);
}

void 宠物羽化(打造请求& 请求, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_宠物羽化");
  宠物记录& 宠物 = 请求.宠物;
  发送缓冲 缓冲;
  喂养请求 丹;
  角色文档 文档;
  const bool 付费 = 请求.参数.empty();
  std::int64_t 获得 = 0;
  if (付费) {
    const auto 付得 = 付费羽化(请求, 读取, 文档, 缓冲);
    if (!付得) return;
    获得 = *付得;
  } else {
    if (!丹.背包.打开背包(请求.角色ID)) return;
    获得 = 逐格喂养(丹, 请求.参数, k羽化丹, k羽化丹灵气, 宠物, 缓冲);
  }
  缓冲.追加(十六进制到字节集(付费 ? k羽化付费 : k羽化道具));

  const std::int64_t 总 = std::int64_t{宠物.integer("当前羽化")} + 获得;
  const std::int32_t 最大 = 宠物.integer("最大羽化");
  std::string 提示;
  if (总 < 最大) {
    宠物.set_int("当前羽化", 总);
    提示 = 灵气提示(宠物, 获得, "羽化", 百分比(总, 最大, 100.1));
  } else {
    完成羽化阶段(宠物);
    提示 = k阶段完成;
  }
  取组合提示(缓冲, 提示);
  快速_宠物面板(缓冲, 宠物);
  快速_宠物增益(缓冲, 宠物);
  // The pet first: a pet the cache refuses costs neither the items nor the 元宝.
  请求.仓库.置宠物(宠物);
  if (!请求.仓库.保存()) return;
  if (付费 ? !置角色(文档) : !丹.背包.保存()) return;
  服务_Send(请求.连接, 十六进制到字节集(k喂养结束));
  服务_Send_快速(请求.连接, 缓冲);
}

}  // namespace pets
