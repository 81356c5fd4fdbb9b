/*
 * Washes a pet's five base growths in two requests that meet only in the stored pet record. The
 * first uses up an item, rolls one pending value per growth and saves; the second adds the pending
 * values to the growths, clears them and recomputes the pet. One table ties each growth to its
 * pending key and its maximum, so both steps walk the same five.
 */
#include "pets/care/growth_washing.h"

#include <array>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/hex_bytes.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/computation.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"
#include "pets/record.h"

namespace {

constexpr std::string_view k归元露 = "超级归元露";
constexpr std::int32_t k洗炼类型 = 2;
constexpr std::int32_t k洗炼幅度 = 10;

struct 洗炼项 {
  std::string_view 成长键;
  std::string_view 洗键;
  std::string_view 上限键;  // the member of the pet's row in "宠物配置"
};
constexpr std::array<洗炼项, 5> k洗炼项 = {{
    {"气血成长", "洗气血", "maxHpGrow"},
    {"法力成长", "洗法力", "maxMpGrow"},
    {"速度成长", "洗速度", "maxSpGrow"},
    {"物攻成长", "洗物攻", "maxAdGrow"},
    {"法攻成长", "洗法攻", "maxApGrow"},
}};

}  // namespace

namespace pets {

void 取洗炼结果(发送缓冲& 缓冲, bool 一) {
  缓冲.追加(十六进制到字节集(一 ? "4D 5A 00 00 00 00 00 00 00 03 A0 1F 01" : "4D 5A 00 00 00 00 00 00 00 03 A0 1F 00"));
}

std::string 洗炼提示(const 宠物记录& 宠物) { return "你的#Y" + 宠物.text("原名") + "#n经过洗炼，基础成长已重新生成。"; }

void 洗炼(宠物记录& 宠物) {
  const 配置表 配置 = core::取数据表("宠物配置")->object(宠物.text("原名"));
  for (const 洗炼项& 项 : k洗炼项) {
    // The gap is taken from the growth itself, not from an earlier pending value, so a second wash
    // replaces the first. Maximum 120 and growth 100 give 20 and a roll from 10 to 20; growth 125
    // gives -5 and a roll from -15 to -5.
    const std::int32_t 差 = 配置.integer(项.上限键) - 宠物.integer(项.成长键);
    宠物.set_int(项.洗键, 差 == 0 ? 0 : 外部_取随机数(差 - k洗炼幅度, 差));
  }
}

void 用归元露(喂养请求& 请求) {
  TRACE_ROUTINE("宠物_洗炼成长");
  if (请求.物品名 != k归元露) return;
  发送缓冲 回复;
  if (!用掉一件(请求, 回复)) return;
  宠物记录& 宠物 = 请求.宠物;
  if (请求.物品绑定()) 宠物.set_int("限制", 外部_增加限制时间(宠物.integer("限制"), pets::k绑定限制天数));
  const bool 重置 = 请求.操作 == "reset";
  if (重置) 宠物.set_int("类型", k洗炼类型);
  取洗炼结果(回复, !重置);
  洗炼(宠物);
  取文本提示(回复, 洗炼提示(宠物));
  计算宠物(宠物, true);
  快速_宠物面板(回复, 宠物);
  if (!保存喂养(请求)) return;
  服务_Send_快速(请求.连接, 回复);
}

void 洗天生技能(喂养请求& 请求) {
  TRACE_ROUTINE("宠物_洗炼天生技能");
  发送缓冲 回复;
  if (请求.物品名 == k归元露) {
    // Only the bag is saved because the pet is left unchanged; a refused save ends without a
    // reply.
    if (!用掉一件(请求, 回复) || !请求.背包.保存()) return;
  }
  取洗炼结果(回复, true);
  取文本提示(回复, "洗练失败!未能洗练出天生技能");
  服务_Send_快速(请求.连接, 回复);
}

}  // namespace pets

void 宠物_刷新洗练(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_刷新洗练");
  const std::int32_t 宠物ID = 读取.读整数();
  if (读取.读文本() != "preview") return;
  封包写入类 写入;
  写入.写十六进制("A0 1B");
  写入.写整数(宠物ID, true);
  写入.写字节(0);
  服务_Send(连接, 写入.取封包());
}

void 宠物_替换成长(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_替换成长");
  const std::int32_t 位置 = 读取.读字节();
  const std::int32_t 决定 = 读取.读字节();
  if (决定 != 1 || !pets::是携带位置(位置)) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return;
  宠物记录 宠物 = 仓库.位置取宠物(位置);
  if (宠物.text("原名").empty()) return;
  for (const 洗炼项& 项 : k洗炼项) {
    // The sum is formed in 64 bits so that it cannot overflow here; removing the pending key makes
    // a second acceptance add 0.
    宠物.set_int(项.成长键, std::int64_t{宠物.integer(项.成长键)} + 宠物.integer(项.洗键));
    宠物.remove(项.洗键);
  }
  发送缓冲 回复;
  取文本提示(回复, pets::洗炼提示(宠物));
  计算宠物(宠物, true);
  pets::取洗炼结果(回复, false);
  快速_宠物面板(回复, 宠物);
  快速_宠物增益(回复, 宠物);
  仓库.置宠物(宠物);
  if (!仓库.保存()) return;
  服务_Send_快速(连接, 回复);
}
