#include "pets/care/feeding.h"

#include <array>
#include <string>
#include <string_view>

#include "character/bonus_book_counters.h"
#include "character/experience.h"
#include "character/store.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/item_use_effects.h"
#include "session/client_table.h"
#include "net/send.h"
#include "pets/care/demon_stones.h"
#include "pets/care/feeding_request.h"
#include "pets/care/growth_washing.h"
#include "pets/care/heavenly_books.h"
#include "pets/care/strengthening.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"
#include "pets/panels/skill_lists.h"
#include "pets/record.h"
#include "world/appearance_packets.h"

namespace {

using pets::喂养请求;

constexpr std::string_view k秘笈 = "秘笈";
constexpr std::int32_t k风灵丸天数 = 5;

// The skills a manual ("<base name>秘笈") teaches. Each is learnt at level 1 with 耗蓝 10,
// 目标 1 and 介数 1; learning it again puts it back to level 1.
struct 秘笈行 {
  std::string_view 名字;
  std::int32_t ID;
  std::int32_t 类型;
};
constexpr std::array<秘笈行, 7> k秘笈表 = {{
    {"如意圈", 254, 522},
    {"神龙罩", 260, 522},
    {"乾坤罩", 259, 522},
    {"神圣之光", 253, 530},
    {"漫天血舞", 257, 530},
    {"游说之舌", 255, 530},
    {"翻转乾坤", 252, 530},
}};

const 秘笈行* 查秘笈(std::string_view 物品名) {
  if (!物品名.ends_with(k秘笈)) return nullptr;
  const std::string_view 名字 = 物品名.substr(0, 物品名.size() - k秘笈.size());
  for (const 秘笈行& 行 : k秘笈表) {
    if (行.名字 == 名字) return &行;
  }
  return nullptr;
}

// The experience book and the martial book: the slot update goes out at once, the pet
// counts the book, then the grant pays the pet with its own tips and packets, and the
// client's book counts follow.
template <class 发放>
void 用心得(喂养请求& 请求, std::string_view 计数键, 发放 发放值) {
  发送缓冲 回复;
  if (!用掉一件(请求, 回复)) return;
  请求.宠物.set_int(计数键, 请求.宠物.integer64(计数键) + 1);
  if (!保存喂养(请求)) return;
  服务_Send_快速(请求.连接, 回复);
  发放值();
  刷新心得使用次数(请求.连接);
}

void 用经验心得(喂养请求& 请求) {
  用心得(请求, "经验心经用量", [&] { 获得心得经验(请求.连接, 请求.物品值("25"), "宠物", 请求.宠物ID()); });
}

void 用道武心得(喂养请求& 请求) {
  用心得(请求, "道武心经用量", [&] { 获得道武心得(请求.连接, 请求.物品值("62"), "宠物", 请求.宠物ID()); });
}

// 风灵丸: five more calendar days of the pet's wind pill, counted from now when it has
// none and from where it stands otherwise.
void 用风灵丸(喂养请求& 请求) {
  发送缓冲 回复;
  if (!用掉一件(请求, 回复)) return;
  宠物记录& 宠物 = 请求.宠物;
  宠物.set_int("风灵丸", 外部_时间戳增加天数(宠物.integer("风灵丸"), k风灵丸天数));
  // A bound pill binds the pet as every bound item used on a pet does.
  if (请求.物品绑定()) 宠物.set_int("限制", 外部_增加限制时间(宠物.integer("限制"), pets::k绑定限制天数));
  快速_宠物面板(回复, 宠物);
  快速_宠物增益(回复, 宠物);
  if (!保存喂养(请求)) return;
  服务_Send_快速(请求.连接, 回复);
}

void 用秘笈(喂养请求& 请求, const 秘笈行& 秘笈) {
  发送缓冲 回复;
  if (!用掉一件(请求, 回复)) return;
  配置表 技能;
  技能.set_int("ID", 秘笈.ID);
  技能.set_int("类型", 秘笈.类型);
  技能.set_int("等级", 1);
  技能.set_int("耗蓝", 10);
  技能.set_int("目标", 1);
  技能.set_int("介数", 1);
  配置表 天技 = 请求.宠物.object("天技技能");
  character::put_member(天技, std::to_string(秘笈.ID), 技能);
  请求.宠物.set_object("天技技能", 天技);
  快速_宠物面板(回复, 请求.宠物);
  刷新宠物天机技能(回复, 请求.宠物);
  if (!保存喂养(请求)) return;
  服务_Send_快速(请求.连接, 回复);
}

// 彩凤之魂: the pet carries a second rider; ridden, its rider shows it at once.
void 用彩凤之魂(喂养请求& 请求) {
  if (请求.宠物.integer("双飞") != 0) return;
  发送缓冲 回复;
  if (!用掉一件(请求, 回复)) return;
  请求.宠物.set_int("双飞", 1);
  快速_宠物面板(回复, 请求.宠物);
  快速_宠物增益(回复, 请求.宠物);
  if (!保存喂养(请求)) return;
  角色文档 文档 = 取角色(请求.角色ID);
  if (文档.integer("乘骑") == 请求.宠物ID()) {
    文档.set_int("双飞", 1);
    if (置角色(文档)) 取更新外观(回复, 文档);
  }
  服务_Send_快速(请求.连接, 回复);
}

void 分派(喂养请求& 请求) {
  const std::string_view 名字 = 请求.物品名;
  const std::string_view 操作 = 请求.操作;
  if (名字 == "经验心得") return 用经验心得(请求);
  if (名字 == "道武心得") return 用道武心得(请求);
  if (操作 == "refine" || 操作 == "reset") return pets::用归元露(请求);
  if (操作 == "refresh") return pets::洗天生技能(请求);
  if (操作 == "mag" || 操作 == "phy") return pets::用强化丹(请求);
  if (操作 == "inset") return pets::用妖石(请求);
  if (是否天书(名字)) return pets::用天书(请求);
  if (名字 == "风灵丸") return 用风灵丸(请求);
  if (名字.ends_with(k秘笈)) {
    // A manual that teaches no skill of the table stays in the bag.
    if (const 秘笈行* 秘笈 = 查秘笈(名字)) 用秘笈(请求, *秘笈);
    return;
  }
  if (名字 == "彩凤之魂") return 用彩凤之魂(请求);
}

}  // namespace

void 宠物_宠物喂养(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_宠物喂养");
  const std::int32_t 位置 = 读取.读字节();
  const std::int32_t 格 = 读取.读字节();
  喂养请求 请求;
  请求.操作 = 读取.读文本();
  if (!pets::是携带位置(位置) || 格 < k背包首格 || 格 > k背包末格) return;
  请求.连接 = 连接;
  请求.角色ID = 客户表().取ID(连接);
  请求.格 = 格;
  if (请求.角色ID == 0) return;
  if (!请求.背包.打开背包(请求.角色ID) || !请求.仓库.打开宠物(请求.角色ID)) return;
  请求.宠物 = 请求.仓库.位置取宠物(位置);
  if (请求.宠物.integer("位置") != 位置 || 请求.宠物.text("原名").empty()) return;
  请求.物品 = 请求.背包.取物品(格);
  请求.物品名 = 请求.物品.text("//0.1");
  分派(请求);
}
