#include "pets/care/workshop.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_manager.h"
#include "character/bag_store.h"
#include "character/document.h"
#include "character/formula.h"
#include "character/misc_tip.h"
#include "character/pet_store.h"
#include "character/store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "fashion/stores.h"
#include "items/bag_slots.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "net/hex_bytes.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/care/enchanting.h"
#include "pets/care/feeding_request.h"
#include "pets/care/workshop_request.h"
#include "pets/computation.h"
#include "pets/mounts/mounts.h"
#include "pets/login_resend.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"
#include "pets/panels/skill_lists.h"
#include "pets/pet_removal.h"
#include "pets/record.h"

namespace {

using pets::喂养请求;
using pets::打造请求;

constexpr std::string_view k未开放 = "暂未开放";
constexpr std::string_view k顿悟丹 = "宠物顿悟丹";
constexpr std::string_view k聚灵石 = "聚灵石";
constexpr std::int32_t k聚灵石数量 = 10;
constexpr std::int32_t k介数上限 = 9;
constexpr std::int32_t k继承积分 = 500;
constexpr std::int32_t k已穿时装 = 31;
constexpr std::string_view k幻化完成 = "4D 5A 00 00 00 00 00 00 00 02 D0 9F";

// The heaven skills a 宠物顿悟丹 teaches, in draw order.
struct 顿悟行 {
  std::int32_t ID;
  std::string_view 名字;
  std::int32_t 类型;
};
constexpr std::array<顿悟行, 13> k顿悟表 = {{
    {252, "翻转乾坤", 530},
    {253, "神圣之光", 530},
    {254, "如意圈", 522},
    {255, "游说之舌", 530},
    {257, "漫天血舞", 530},
    {258, "舍命一击", 530},
    {259, "乾坤罩", 522},
    {260, "神龙罩", 522},
    {262, "法力护盾", 522},
    {263, "移花接木", 522},
    {264, "五色光环", 522},
    {265, "舍身取义", 522},
    {805, "养精蓄锐", 522},
}};

enum 技能变化 : std::int32_t { k学会 = 1, k遗忘 = 2, k升级 = 3 };

// D0 B3: the pet, the skill and how it changed; the flag is 0 for a skill just learnt.
void 顿悟后的技能改变(发送缓冲& 缓冲, std::int32_t 宠物ID, std::int32_t 技能ID, std::int32_t 变化) {
  封包写入类 写入;
  写入.写十六进制("D0 B3");
  写入.写整数(宠物ID, true);
  写入.写短整数(技能ID, true);
  写入.写字节(变化);
  写入.写字节(变化 == k学会 ? 0 : 1);
  写入.追加封包到(缓冲);
}

// The growth a morph raises: the pet's count, progress and value keys, and the maximum
// of the pet's row in "宠物配置" the gain is a share of.
struct 幻化行 {
  std::string_view 次数键;
  std::string_view 进度键;
  std::string_view 值键;
  std::string_view 上限键;
};
constexpr std::array<幻化行, 5> k幻化表 = {{
    {"幻化气血次数", "幻化气血进度", "幻化气血", "maxHpGrow"},
    {"幻化法力次数", "幻化法力进度", "幻化法力", "maxMpGrow"},
    {"幻化速度次数", "幻化速度进度", "幻化速度", "maxSpGrow"},
    {"幻化物攻次数", "幻化物攻进度", "幻化物攻", "maxAdGrow"},
    {"幻化法攻次数", "幻化法攻进度", "幻化法攻", "maxApGrow"},
}};
constexpr std::array<std::string_view, 4> k可吸收 = {"百年黑熊", "血幻豪猪", "赤血幼猿", "魅影毒蝎"};
constexpr std::int32_t k幻化次数上限 = 3;

// Absorptions a completion needs and the share of the maximum it gains, by the kind of
// the absorbing pet; 0 absorptions for a kind that cannot morph.
struct 幻化规则 {
  std::int32_t 需要;
  double 比例;
};
幻化规则 取幻化规则(std::int32_t 类型) {
  if (类型 == 2) return {3, 0.06};
  if (类型 == 3 || 类型 == 4 || 类型 == 9) return {5, 0.08};
  return {0, 0};
}

bool 有宠物(const 宠物记录& 宠物) { return !宠物.text("原名").empty(); }

// The carried pet at a position read from a text; empty when there is none.
宠物记录 文本位置取宠物(const 宠物仓库类& 仓库, std::string_view 文本) {
  const std::int32_t 位置 = core::text_to_int32(文本);
  if (!pets::是携带位置(位置)) return {};
  return 仓库.位置取宠物(位置);
}

void 保存并发送(打造请求& 请求, 发送缓冲& 缓冲) {
  请求.仓库.置宠物(请求.宠物);
  if (!请求.仓库.保存()) return;
  服务_Send_快速(请求.连接, 缓冲);
}

// The 宠物顿悟丹 of the argument's slot, opened into 丹 with the pet and the store of the
// request. False, with nothing read on, when the slot holds anything else.
bool 取顿悟丹(打造请求& 请求, 喂养请求& 丹) {
  const std::int32_t 格 = core::text_to_int32(请求.参数);
  if (格 < k背包首格 || 格 > k背包末格) return false;
  if (!丹.背包.打开背包(请求.角色ID)) return false;
  丹.连接 = 请求.连接;
  丹.角色ID = 请求.角色ID;
  丹.格 = 格;
  丹.物品 = 丹.背包.取物品(格);
  丹.物品名 = 丹.物品.text("//0.1");
  return 丹.物品名 == k顿悟丹;
}

// One pill leaves the bag copy, its slot packet into 槽缓冲; a bound pill binds the pet.
bool 用顿悟丹(喂养请求& 丹, 宠物记录& 宠物, 发送缓冲& 槽缓冲) {
  if (!pets::用掉一件(丹, 槽缓冲)) return false;
  if (丹.物品绑定()) 宠物.set_int("限制", 外部_增加限制时间(宠物.integer("限制"), pets::k绑定限制天数));
  return true;
}

void 宠物顿悟(打造请求& 请求) {
  TRACE_ROUTINE("宠物_宠物顿悟");
  喂养请求 丹;
  if (!取顿悟丹(请求, 丹)) return;
  发送缓冲 槽缓冲;
  if (!用顿悟丹(丹, 请求.宠物, 槽缓冲)) return;

  const 顿悟行& 行 = k顿悟表[static_cast<std::size_t>(外部_取随机数(1, static_cast<std::int32_t>(k顿悟表.size())) - 1)];
  const std::string 键 = std::to_string(行.ID);
  配置表 天技 = 请求.宠物.object("天技技能");
  配置表 技能 = 天技.object(键);
  const std::string 名字(行.名字);
  发送缓冲 缓冲;
  发送缓冲 第二批;
  if (技能.integer("等级") != 0) {
    技能.set_int("等级", std::int64_t{技能.integer("等级")} + 1);
    技能.set_int("耗蓝", std::int64_t{技能.integer("耗蓝")} * 11 / 10);
    顿悟后的技能改变(缓冲, 请求.宠物ID(), 行.ID, k升级);
    取组合提示(缓冲, "#Y宠物顿悟" + 名字 + "成功，" + 名字 + "技能#R+1 ");
  } else {
    技能 = 配置表{};
    技能.set_int("ID", 行.ID);
    技能.set_int("类型", 行.类型);
    技能.set_int("等级", 1);
    技能.set_int("耗蓝", 10);
    技能.set_int("目标", 1);
    技能.set_int("介数", 1);
    取组合提示(缓冲, "#Y宠物顿悟" + 名字 + "成功，您的宠物成功学习" + 名字);
    顿悟后的技能改变(第二批, 请求.宠物ID(), 行.ID, k学会);
  }
  character::put_member(天技, 键, 技能);
  请求.宠物.set_object("天技技能", 天技);
  刷新宠物技能(缓冲, 请求.宠物);
  刷新宠物天机技能(缓冲, 请求.宠物);
  快速_宠物面板(缓冲, 请求.宠物);
  if (!pets::保存宠物与背包(请求, 丹.背包)) return;
  服务_Send_快速(请求.连接, 槽缓冲);
  服务_Send_快速(请求.连接, 缓冲);
  服务_Send_快速(请求.连接, 第二批);
}

void 宠物遗忘顿悟(打造请求& 请求, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_遗忘顿悟");
  读取.读文本();
  const std::int32_t 技能ID = core::text_to_int32(读取.读文本());
  const std::string 键 = std::to_string(技能ID);
  配置表 天技 = 请求.宠物.object("天技技能");
  发送缓冲 缓冲;
  if (!天技.has(键)) {
    文本提示(请求.连接, "该技能不存在");
    快速_宠物面板(缓冲, 请求.宠物);
    服务_Send_快速(请求.连接, 缓冲);
    return;
  }
  喂养请求 丹;
  if (!取顿悟丹(请求, 丹)) return;
  发送缓冲 槽缓冲;
  if (!用顿悟丹(丹, 请求.宠物, 槽缓冲)) return;
  天技.remove(键);
  请求.宠物.set_object("天技技能", 天技);
  刷新宠物天机技能(缓冲, 请求.宠物);
  刷新宠物技能(缓冲, 请求.宠物);
  顿悟后的技能改变(缓冲, 请求.宠物ID(), 技能ID, k遗忘);
  快速_宠物面板(缓冲, 请求.宠物);
  if (!pets::保存宠物与背包(请求, 丹.背包)) return;
  const std::string 名称 = core::取数据表("技能配置")->text("//" + 键 + ".名称");
  服务_Send_快速(请求.连接, 槽缓冲);
  文本提示(请求.连接, "你已成功使用一颗宠物顿悟丹遗忘了#R" + 名称 + "#n技能");
  服务_Send_快速(请求.连接, 缓冲);
}

void 宠物幻化(打造请求& 请求, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_宠物幻化");
  const std::string 位置文本 = 读取.读文本();
  const std::int32_t 选项 = core::text_to_int32(读取.读文本());
  if (选项 < 1 || 选项 > static_cast<std::int32_t>(k幻化表.size()) || 战斗中(请求.连接)) return;
  const 宠物记录 被吸收 = 文本位置取宠物(请求.仓库, 位置文本);
  const std::string 被吸收名 = 被吸收.text("原名");
  const std::int32_t 被吸收ID = 被吸收.integer("ID");
  // The fighting pet and the ridden one stay, as they stay when released.
  if (被吸收名.empty() || 被吸收ID == 请求.宠物ID() || 出战或乘骑(*看角色(请求.角色ID), 被吸收ID)) return;
  bool 可吸收 = false;
  for (std::string_view 名 : k可吸收) 可吸收 = 可吸收 || 名 == 被吸收名;
  const 幻化规则 规则 = 取幻化规则(请求.宠物.integer("类型"));
  if (!可吸收 || 规则.需要 == 0) return;

  宠物记录& 宠物 = 请求.宠物;
  const 幻化行& 行 = k幻化表[static_cast<std::size_t>(选项 - 1)];
  const std::int32_t 次数 = 宠物.integer(行.次数键);
  if (次数 >= k幻化次数上限) return;
  const std::int32_t 进度 = 宠物.integer(行.进度键) + 1;
  const std::string 原名 = 宠物.text("原名");
  std::string 结尾;
  if (进度 < 规则.需要) {
    宠物.set_int(行.进度键, 进度);
    结尾 = "#n的真元，距离成功幻化成长又近了一步！";
  } else {
    宠物.set_int(行.次数键, 次数 + 1);
    宠物.set_int(行.进度键, 0);
    const double 上限 = core::取数据表("宠物配置")->number("//" + 原名 + "." + std::string(行.上限键));
    宠物.set_int(行.值键, std::int64_t{宠物.integer(行.值键)} + 截断取值(上限 * 规则.比例));
    结尾 = "#n的真元，成功幻化成长#R1#n次";
  }
  发送缓冲 缓冲;
  取组合提示(缓冲, "恭喜你，你的#Y" + 原名 + "#n成功吸收了#Y" + 被吸收名 + 结尾);
  // The absorbing pet goes into the store before the absorbed one leaves it, so the one
  // save that removal makes keeps both; read back, as a symbiosis the absorbed pet ends
  // may have changed it.
  请求.仓库.置宠物(宠物);
  if (!宠物离开(请求.连接, 请求.角色ID, 请求.仓库, 被吸收ID, 缓冲)) return;
  宠物 = 请求.仓库.取宠物(宠物.integer("ID"));
  计算宠物(宠物, true);
  缓冲.追加(十六进制到字节集(k幻化完成));
  快速_宠物面板(缓冲, 宠物);
  快速_宠物增益(缓冲, 宠物);
  保存并发送(请求, 缓冲);
}

// The look of the fashion at that position of the character's fashion store, put on the
// pet as its 变色. The store lends the look: the fashion stays where it is.
void 穿时装(打造请求& 请求, std::string_view 时装位置) {
  if (请求.宠物.integer("是否坐骑") != 0) {
    文本提示(请求.连接, "坐骑宠物不可穿戴时装");
    return;
  }
  fashion::时装类 仓库;
  仓库.打开(请求.角色ID);
  // The position is a member of the store, never a path into it; an empty one lends nothing.
  const std::string 名字 = 仓库.取位置时装(时装位置);
  if (名字.empty()) return;
  请求.宠物.set_int("变色", 取时装外观(名字));
  文本提示(请求.连接, "宠物成功穿戴时装");
  发送缓冲 缓冲;
  快速_宠物面板(缓冲, 请求.宠物);
  保存并发送(请求, 缓冲);
}

void 宠物时装(打造请求& 请求, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_宠物时装");
  if (请求.宠物.integer("是否坐骑") != 0) {
    文本提示(请求.连接, "坐骑宠物不可穿戴时装");
    return;
  }
  const std::string 时装位置 = 读取.读文本_短长度();
  if (core::text_to_int32(时装位置) == k已穿时装) {
    文本提示(请求.连接, "该时装已经穿戴，宠物无法继续穿戴");
    return;
  }
  if (fashion::外观已载入(请求.角色ID)) {
    穿时装(请求, 时装位置);
    return;
  }
  // The stores are read first; the pet is taken again afterwards, as it stands then.
  fashion::载入外观后(请求.连接, 请求.角色ID, [连接 = 请求.连接, 角色ID = 请求.角色ID, 位置 = 请求.位置, 时装位置] {
    打造请求 又;
    又.连接 = 连接;
    又.角色ID = 角色ID;
    又.位置 = 位置;
    if (客户表().取ID(连接) != 角色ID || !又.仓库.打开宠物(角色ID)) return;
    又.宠物 = 又.仓库.位置取宠物(位置);
    if (!有宠物(又.宠物)) return;
    穿时装(又, 时装位置);
  });
}

void 宠物变色(打造请求& 请求, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_宠物变色");
  请求.宠物.set_int("变色", core::text_to_int32(读取.读文本_短长度()));
  发送缓冲 缓冲;
  快速_宠物面板(缓冲, 请求.宠物);
  保存并发送(请求, 缓冲);
}

void 继承提示(net::ConnectionId 连接, std::string_view 文本) {
  文本提示(连接, 文本);
  杂项提示(连接, 文本);
}

void 宠物继承(打造请求& 请求, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_宠物继承");
  宠物记录 第二 = 文本位置取宠物(请求.仓库, 读取.读文本());
  // Another pet must stand there before anything is paid.
  if (!有宠物(第二) || 第二.integer("ID") == 请求.宠物ID()) return;
  角色文档 文档 = 取角色(请求.角色ID);
  const std::int64_t 积分 = 文档.integer64("积分");
  if (积分 < k继承积分) {
    继承提示(请求.连接, "#R您积分不足以本次继承操作，#Y请充值后在来把");
    return;
  }
  宠物记录& 第一 = 请求.宠物;
  const std::int32_t 第一等级 = 第一.integer("等级");
  const std::int32_t 第一武学 = 第一.integer("武学");
  第一.set_int("等级", 第二.integer("等级"));
  第一.set_int("武学", 第二.integer("武学"));
  第二.set_int("等级", 第一等级);
  第二.set_int("武学", 第一武学);
  // The pets first: a store the cache refuses costs no 积分.
  请求.仓库.置宠物(第一);
  请求.仓库.置宠物(第二);
  if (!请求.仓库.保存()) return;
  文档.set_int("积分", 积分 - k继承积分);
  if (!置角色(文档)) return;
  发送缓冲 缓冲;
  快速_宠物面板(缓冲, 第二);
  服务_Send_快速(请求.连接, 缓冲);
  发送缓冲 第一缓冲;
  快速_宠物面板(第一缓冲, 第一);
  服务_Send_快速(请求.连接, 第一缓冲);
  宠物_初始化宠物(请求.连接, 取角色(请求.角色ID));
  继承提示(请求.连接, "#R您消费了500+积分将宠物继承了#Y（等级)(武学）");
}

// The listed bag slots: each in 41-165, holding an item, listed once. Empty when any is
// not.
std::vector<std::int32_t> 取融合格(const 背包类& 背包, std::string_view 文本) {
  std::vector<std::int32_t> 格表;
  std::set<std::int32_t> 已列;
  for (std::string_view 段 : core::split(文本, '|')) {
    const std::int32_t 格 = core::text_to_int32(段);
    if (格 < k背包首格 || 格 > k背包末格 || !已列.insert(格).second) return {};
    if (背包.取物品(格).text("//0.1").empty()) return {};
    格表.push_back(格);
  }
  return 格表;
}

// The listed carried pets: each there, not the mount, neither fighting nor ridden (an
// assisting pet or the fighting ghost pet goes, its duty cleared), listed once. Empty
// when any is not.
std::vector<std::int32_t> 取融合宠物(const 打造请求& 请求, const 角色文档& 文档, std::string_view 文本) {
  std::vector<std::int32_t> 宠物表;
  std::set<std::int32_t> 已列;
  for (std::string_view 段 : core::split(文本, '|')) {
    const 宠物记录 宠物 = 文本位置取宠物(请求.仓库, 段);
    const std::int32_t ID = 宠物.integer("ID");
    if (!有宠物(宠物) || ID == 请求.宠物ID() || 出战或乘骑(文档, ID) || !已列.insert(ID).second) return {};
    宠物表.push_back(ID);
  }
  return 宠物表;
}

void 坐骑融合(打造请求& 请求, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_坐骑融合");
  宠物记录& 坐骑 = 请求.宠物;
  if (坐骑.integer("是否坐骑") == 0) return;
  if (坐骑.integer("介数") >= k介数上限) {
    文本提示(请求.连接, "坐骑介数已到#R9介#n，无法在继续叠加");
    return;
  }
  const bool 用宠物 = core::text_to_int32(请求.参数) == 0;
  if (用宠物 && 战斗中(请求.连接)) return;
  const std::string 宠物文本 = 用宠物 ? 读取.读文本() : std::string();
  背包类 背包;
  if (!背包.打开背包(请求.角色ID)) return;
  std::vector<std::int32_t> 格表;
  std::vector<std::int32_t> 宠物表;
  if (用宠物) {
    宠物表 = 取融合宠物(请求, 取角色(请求.角色ID), 宠物文本);
    if (宠物表.empty()) return;
  } else {
    格表 = 取融合格(背包, 请求.参数);
    if (格表.empty()) return;
  }
  // The bag as it was, should the price have to come back.
  const 背包类 付前 = 背包;
  发送缓冲 石缓冲;
  if (!背包.名字删除物品(k聚灵石, k聚灵石数量, true, 石缓冲)) {
    文本提示(请求.连接, "道具聚灵石数量不足#R10个");
    return;
  }
  发送缓冲 格缓冲;
  for (std::int32_t 格 : 格表) {
    背包.删物品(格);
    快速_置空背包_单(格缓冲, 格);
  }
  // The price first: a bag the cache refuses destroys nothing.
  if (!背包.保存()) return;
  发送缓冲 缓冲;
  for (std::size_t 已离开 = 0; 已离开 < 宠物表.size(); ++已离开) {
    if (宠物离开(请求.连接, 请求.角色ID, 请求.仓库, 宠物表[已离开], 缓冲)) continue;
    // A pet the cache would not let go stays. While none has left, the stones come back
    // and nothing is merged; once one has, the merge stands for the pets that left, so
    // that no pet is gone for nothing.
    if (已离开 == 0) {
      背包类 退回 = 付前;
      退回.保存();
      return;
    }
    break;
  }
  // Read back: a symbiosis a listed pet ended may have changed the mount.
  if (!宠物表.empty()) 坐骑 = 请求.仓库.取宠物(坐骑.integer("ID"));
  坐骑.set_int("介数", std::int64_t{坐骑.integer("介数")} + 1);
  if (用宠物) 缓冲.追加(十六进制到字节集(k幻化完成));
  计算宠物(坐骑, true);
  快速_宠物面板(缓冲, 坐骑);
  快速_宠物增益(缓冲, 坐骑);
  请求.仓库.置宠物(坐骑);
  if (!请求.仓库.保存()) return;
  // The stones' slots go out first for listed slots, after the merge for listed pets.
  if (!用宠物) 服务_Send_快速(请求.连接, 石缓冲);
  服务_Send_快速(请求.连接, 格缓冲);
  服务_Send_快速(请求.连接, 缓冲);
  if (用宠物) 服务_Send_快速(请求.连接, 石缓冲);
  const std::string 名字 = 坐骑.text("名字");
  文本提示(请求.连接, "#Y" + 名字 + "#n融合成功，#Y" + 名字 + "#n介数#R+1");
}

}  // namespace

void 宠物_宠物打造(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_宠物打造");
  const std::string 命令 = 读取.读文本();
  打造请求 请求;
  请求.连接 = 连接;
  请求.位置 = 读取.读整数();
  请求.参数 = 读取.读文本();
  请求.角色ID = 客户表().取ID(连接);
  if (请求.角色ID == 0) return;
  std::int32_t 角色ID = 0;
  std::int32_t 上次时间 = 0;
  客户表().喊话(连接, 角色ID, 上次时间);

  using 子命令 = void (*)(打造请求&, 封包读取类&);
  static constexpr std::array<std::pair<std::string_view, 子命令>, 11> k子命令 = {{
      {"pet_forget_insight", 宠物遗忘顿悟},
      {"pet_insight", [](打造请求& 请求, 封包读取类&) { 宠物顿悟(请求); }},
      {"pet_morph", 宠物幻化},
      {"pet_fasion", 宠物时装},
      {"pet_change_color", 宠物变色},
      {"pet_inherit", 宠物继承},
      {"mount_merge", 坐骑融合},
      {"pet_open_enchant", [](打造请求& 请求, 封包读取类&) { pets::开启点化(请求); }},
      {"pet_enchant", [](打造请求& 请求, 封包读取类&) { pets::宠物点化(请求); }},
      {"pet_open_eclosion", [](打造请求& 请求, 封包读取类&) { pets::开启羽化(请求); }},
      {"pet_eclosion", pets::宠物羽化},
  }};
  for (const auto& [名字, 处理] : k子命令) {
    if (名字 != 命令) continue;
    if (!pets::是携带位置(请求.位置) || !请求.仓库.打开宠物(请求.角色ID)) return;
    请求.宠物 = 请求.仓库.位置取宠物(请求.位置);
    if (!有宠物(请求.宠物)) return;
    处理(请求, 读取);
    return;
  }
  文本提示(连接, k未开放);
}
