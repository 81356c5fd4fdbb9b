#include "pets/care/strengthening.h"

#include <array>
#include <string>
#include <string_view>

#include "character/document.h"
#include "character/formula.h"
#include "core/config.h"
#include "core/text_helpers.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/workshop_packets.h"
#include "session/client_table.h"
#include "net/hex_bytes.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/computation.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"

namespace {

constexpr std::string_view k强化丹 = "宠物强化丹";
constexpr std::int32_t k强化类型 = 2;
constexpr std::int32_t k强化次数上限 = 12;
constexpr std::int32_t k满进度 = 10000;
constexpr float k强化几率 = 1.0F;
constexpr std::int32_t k强化价格 = 216;

constexpr std::array<std::int32_t, 12> k强化百分比 = {6450, 1000, 399, 214, 133, 90, 65, 49, 28, 15, 10, 9};

struct 强化种类 {
  std::string_view 词;
  std::string_view 次数键;
  std::string_view 进度键;
  std::string_view 加成键;
  std::string_view 成长键;
};
constexpr std::array<强化种类, 2> k强化种类 = {{
    {"phy", "强化物攻次数", "强化物攻进度", "强化物攻", "物攻成长"},
    {"mag", "强化法攻次数", "强化法攻进度", "强化法攻", "法攻成长"},
}};

const 强化种类* 查强化种类(std::string_view 词) {
  for (const 强化种类& 种类 : k强化种类) {
    if (种类.词 == 词) return &种类;
  }
  return nullptr;
}

// Kind 2, and a count below both twelve and the pet's number in "强化配置" (a pet the
// table does not name cannot be strengthened).
bool 可强化(const 宠物记录& 宠物, const 强化种类& 种类) {
  if (宠物.integer("类型") != k强化类型) return false;
  const std::int32_t 次数 = 宠物.integer(种类.次数键);
  return 次数 < k强化次数上限 && 次数 < core::取数据表("强化配置")->integer(宠物.text("原名"));
}

// The progress shown after a failure: the hundredths divided by 100.1, to two decimals.
std::string 进度文本(std::int32_t 进度) { return core::two_decimals(进度 / 100.1); }

// One attempt on the pet copy, with its tips and packets appended. The pet bonus packet
// goes out when 带增益.
void 强化一次(发送缓冲& 缓冲, 宠物记录& 宠物, const 强化种类& 种类, bool 带增益) {
  const std::int32_t 次数 = 宠物.integer(种类.次数键);
  const std::int64_t 新进度 = std::int64_t{宠物.integer(种类.进度键)} + 取强化百分比(次数);
  const std::string 原名 = 宠物.text("原名");
  if (新进度 >= k满进度 || 取几率(k强化几率)) {
    宠物.set_int(种类.次数键, 次数 + 1);
    宠物.set_int(种类.加成键,
                 截断取值(宠物.number(种类.加成键) + (宠物.number(种类.成长键) + 10) * 0.08));
    宠物.set_int(种类.进度键, 0);
    取组合提示(缓冲, "恭喜,您的#Y" + 原名 + "#n强化成功!");
    组打造特效(缓冲, true, "equip_upgrade");
  } else {
    宠物.set_int(种类.进度键, 新进度);
    组打造特效(缓冲, false, "equip_upgrade");
    取组合提示(缓冲, "您的#Y" + 原名 + "#n当前强化完成度#R" + 进度文本(static_cast<std::int32_t>(新进度)) + "#n%");
  }
  缓冲.追加(十六进制到字节集("4D 5A 00 00 00 00 00 00 00 08 A0 1B 00 00 00 00 00 00"));
  计算宠物(宠物, true);
  快速_宠物面板(缓冲, 宠物);
  if (带增益) 快速_宠物增益(缓冲, 宠物);
}

}  // namespace

std::int32_t 取强化百分比(std::int32_t 次数) {
  if (次数 < 0 || 次数 >= static_cast<std::int32_t>(k强化百分比.size())) return 0;
  return k强化百分比[static_cast<std::size_t>(次数)];
}

namespace pets {

void 用强化丹(喂养请求& 请求) {
  TRACE_ROUTINE("宠物_强化丹强化");
  const 强化种类* 种类 = 查强化种类(请求.操作);
  if (种类 == nullptr || !可强化(请求.宠物, *种类) || 请求.物品名 != k强化丹) return;
  发送缓冲 回复;
  if (!用掉一件(请求, 回复)) return;
  if (请求.物品绑定()) 请求.宠物.set_int("限制", 外部_增加限制时间(请求.宠物.integer("限制"), pets::k绑定限制天数));
  强化一次(回复, 请求.宠物, *种类, 种类->词 == "phy");
  if (!保存喂养(请求)) return;
  服务_Send_快速(请求.连接, 回复);
}

}  // namespace pets

void 宠物_自动强化(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_自动强化");
  const std::int32_t 宠物ID = 读取.读整数();
  读取.读短整数();
  const std::string 词 = 读取.读文本();
  const std::string 付法 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return;
  宠物记录 宠物 = 仓库.取宠物(宠物ID);
  const 强化种类* 种类 = 查强化种类(词);
  // Everything that would refuse the attempt is tested before the price is taken.
  if (宠物.text("原名").empty() || 种类 == nullptr || !可强化(宠物, *种类)) return;

  角色文档 文档 = 取角色(角色ID);
  std::string_view 货币 = "金元宝";
  std::string_view 代码 = "007803";
  if (付法.empty() && 文档.integer64("银元宝") >= k强化价格) {
    货币 = "银元宝";
    代码 = "007703";
  }
  const std::int64_t 余额 = 文档.integer64(货币);
  if (余额 < k强化价格) {
    文本提示(连接, "元宝不足");
    return;
  }
  const auto 新余额 = static_cast<std::int32_t>(余额 - k强化价格);
  文档.set_int(货币, 新余额);
  发送缓冲 回复;
  更新角色面板包_整数型(回复, 角色ID, 代码, 新余额);
  // The magic attack paid without naming a payment binds the pet, whichever 元宝 paid.
  if (种类->词 == "mag" && 付法.empty()) 宠物.set_int("限制", 外部_增加限制时间(宠物.integer("限制"), pets::k绑定限制天数));
  强化一次(回复, 宠物, *种类, true);
  // The pet first: a pet the cache refuses costs nothing.
  仓库.置宠物(宠物);
  if (!仓库.保存() || !置角色(文档)) return;
  服务_Send_快速(连接, 回复);
}
