/*
 * Handles two client requests about a ghost pet carried at a given position. Each loads the pet
 * into a local store object, works on copies, and sends the changed state only after the store has
 * accepted it. Refining touches the pet alone; conversion goes through character, pet and bag in
 * that order.
 */
#include "pets/advancement/ghost_refinement.h"

#include <cstdint>
#include <string_view>

#include "battle/battle_manager.h"
#include "character/document.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/care/growth_washing.h"
#include "pets/computation.h"
#include "pets/panels/panel.h"
#include "pets/pet_removal.h"
#include "pets/record.h"

namespace {

constexpr std::string_view k鬼卒灵魄 = "鬼卒灵魄";
constexpr std::int64_t k转化游戏币 = 1'000'000;
constexpr std::int32_t k鬼卒类型 = 6;

}  // namespace

void 鬼宠洗练(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("鬼宠洗练");
  const std::int32_t 位置 = 读取.读短整数();
  读取.读字节();
  读取.读短整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  宠物仓库类 仓库;
  宠物记录 宠物 = pets::携带宠物(仓库, 角色ID, 位置);
  if (!宠物.has("ID") || !pets::是鬼宠(宠物.integer("类型"))) return;

  发送缓冲 回复;
  // The reply is filled while the pet is still being changed, but leaves only after the save: a
  // refused save returns with nothing sent. The tip and the panel are built from the rolled
  // record, so both must follow 洗炼.
  pets::取洗炼结果(回复, false);
  pets::洗炼(宠物);
  取文本提示(回复, pets::洗炼提示(宠物));
  计算宠物(宠物, true);
  快速_宠物面板(回复, 宠物, 仓库);
  仓库.置宠物(宠物);
  if (!仓库.保存()) return;
  服务_Send_快速(连接, 回复);

  封包写入类 写入;
  写入.写十六进制("B2 DE");
  写入.写短整数(位置, true);
  写入.写字节(0);
  服务_Send(连接, 写入.取封包());
}

void 鬼宠转化(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("鬼宠转化");
  const std::int32_t 位置 = 读取.读短整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  宠物仓库类 仓库;
  const 宠物记录 宠物 = pets::携带宠物(仓库, 角色ID, 位置);
  const std::int32_t 宠物ID = 宠物.integer("ID");
  if (宠物ID == 0 || 宠物.integer("类型") != k鬼卒类型) return;
  角色文档 文档 = 取角色(角色ID);
  // Whatever its duty the ghost goes, the duty cleared; none goes while its owner fights.
  if (战斗中(连接)) return;
  const std::int64_t 余额 = 文档.integer64("游戏币");
  if (余额 < k转化游戏币) {
    文本提示(连接, "游戏币不足#R1000000#n，无法转化#R鬼卒");
    return;
  }
  // The price is taken only when the bag will take the item it pays for.
  if (!可获得道具(连接, k鬼卒灵魄, 1)) return;

  const std::int64_t 新余额 = 余额 - k转化游戏币;
  文档.set_int("游戏币", 新余额);
  if (!置角色(文档)) return;
  发送缓冲 缓冲;
  // The lower balance is already stored here. If the pet cannot leave, the old one is written back
  // and the buffered packets are dropped: 1,500,000 goes to 500,000 and back.
  if (!宠物离开(连接, 角色ID, 仓库, 宠物ID, 缓冲)) {
    文档.set_int("游戏币", 余额);
    置角色(文档);
    return;
  }
  更新角色面板包_整数型(缓冲, 角色ID, "001B03", static_cast<std::int32_t>(新余额));
  服务_Send_快速(连接, 缓冲);
  获得道具(连接, k鬼卒灵魄, 1);
}
