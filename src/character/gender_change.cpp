#include <string>

#include "battle/portrait.h"
#include "character/appearance.h"
#include "character/bag_store.h"
#include "character/document.h"
#include "character/identity.h"
#include "character/panel_packet.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "items/generation/equipment_templates.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "life/enter_game.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/confirm_box.h"

namespace {

constexpr std::string_view k改名卡 = "改头换面卡";
constexpr std::int32_t k所需卡数 = 2;
// The worn slots whose items come in a look for each gender: hat, then clothes.
constexpr std::int32_t k换装格[] = {2, 3};

// Gives the worn hat and clothes the new gender, and the look of the new gender's piece
// where the table has one, and lists the changed slots.
void 换装(背包类& 背包, std::int32_t 性别, 发送缓冲& 缓冲) {
  const auto 模板表 = 取装备模板();
  for (const std::int32_t 格 : k换装格) {
    物品文档 物品 = 背包.取物品(格);
    if (物品.empty()) continue;
    // The other sex's piece of the same level tens and slot: the last one of the table.
    const std::int32_t 等级 = 外部_取绝对整(物品.integer("//0.205"));
    if (const 装备模板* 模板 = 模板表->末个(等级, 性别, 格)) {
      物品.set_text("//0.1", 模板->名字);
      if (模板->图标 != 0) 物品.set_int("//0.40", 模板->图标);
    }
    物品.set_int("//0.29", 性别);
    背包.置物品(格, 物品);
    快速_道具包_单(缓冲, 格, 物品);
  }
}

}  // namespace

void 角色变性(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("角色变性");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  背包类 背包;
  if (文档.integer("ID") != 角色ID || !背包.打开背包(角色ID)) return;
  // A notice only: the change does not wait for an answer.
  确定提示(连接, "#R转换性别\r\n[注意事项]转变前或后脱下时装（自定义）", "转换性别", 30);
  发送缓冲 取卡;
  if (!背包.名字删除物品(k改名卡, k所需卡数, true, 取卡)) {
    文本提示(连接, "改头换面卡不足#R2张#n,#Y转换性别#n背包比心存在#R改头换面卡#n大于#R2张");
    return;
  }
  服务_Send_快速(连接, 取卡);

  const std::int32_t 性别 = 文档.integer("性别") == 1 ? 2 : 1;
  文档.set_int("性别", 性别);
  文档.set_int("头像", 取头像(文档.integer("门派"), 性别));
  置角色(文档);
  {
    发送缓冲 面板;
    快速_角色面板(面板, 文档, 0);
    服务_Send_快速(连接, 面板);
  }
  角色_更新当前(连接);

  发送缓冲 装备;
  换装(背包, 性别, 装备);
  背包.保存();
  封包写入类 写入;
  写入.写短整数(0xA027, true);
  写入.写短整数(性别, true);
  写入.追加封包到(装备);
  服务_Send_快速(连接, 装备);

  // The entry as if the client had asked for it again: every client redraws the
  // character from the ordinary entry packets.
  封包写入类 进入;
  进入.写文本(文档.text("名字"));
  封包读取类 进入读取(进入.取字节集());
  角色_进入游戏(连接, 进入读取);
}
