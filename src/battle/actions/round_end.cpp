// Round end: the round number moves on, each side's standing members are counted, and
// every member's timed statuses are counted down in a frame of its own. A status set to n
// lasts through n round ends; the bonuses a support or soul artefact gave go with it.
#include <string_view>
#include <utility>

#include "battle/actions/action_class.h"
#include "battle/actions/deficit_table.h"
#include "battle/actions/round_packets.h"
#include "battle/actions/round_upkeep.h"
#include "battle/actions/soul_artefacts.h"
#include "battle/fighter_packets.h"
#include "battle/start_packets.h"
#include "character/computation.h"
#include "character/document.h"
#include "character/formula.h"
#include "character/panel_packet.h"
#include "core/trace.h"
#include "net/send.h"

namespace {

// The frame of a member's upkeep; the client shows the round's end with it.
constexpr std::int32_t k回合结束动作 = 43;
constexpr std::int32_t k游说忠诚损失 = 10;
constexpr std::int32_t k游说离场忠诚 = 20;
// From this level on, a character with no reserve left comes back with 1 气血 or 法力.
constexpr std::int32_t k储备等级 = 50;

std::int32_t 四项之和(const 角色文档& 文档, std::string_view 项) {
  const std::string 名(项);
  double 和 = 文档.number(名) + 文档.number("附加" + 名) + 文档.number("悟道" + 名) + 文档.number("附加" + 名 + "1");
  if (文档.integer("附灵") != 0) 和 += 文档.number("附灵附加" + 名) + 文档.number("真灵附加" + 名);
  return 饱和取值(和);
}

// The end of 颠倒乾坤: a player is itself again, as its document computes it; its client
// gets the panel. Other members have no document and keep their values.
void 颠倒乾坤复原(阵容成员记录& 成员) {
  if (成员.类别 != k类别玩家) return;
  角色文档 文档 = 取角色(成员.成员ID);
  计算角色(文档, true);
  发送缓冲 面板;
  快速_角色面板(面板, 文档, 0);
  服务_Send_快速(成员.连接ID, 面板);
  文档取战斗属性(文档, 成员.属性);
}

}  // namespace

void 文档取战斗属性(const 角色文档& 文档, 战斗属性记录& 属性) {
  属性.最大气血 = 取满气血(文档);
  属性.最大法力 = 取满法力(文档);
  const bool 储备等级 = 文档.integer("等级") >= k储备等级;
  属性.气血 = 储备等级 && 文档.number("气血储备") <= 0 ? 1 : 属性.最大气血;
  属性.法力 = 储备等级 && 文档.number("法力储备") <= 0 ? 1 : 属性.最大法力;
  属性.速度 = 四项之和(文档, "速度");
  属性.防御 = 四项之和(文档, "防御");
  属性.物伤 = 四项之和(文档, "物伤");
  属性.法伤 = 四项之和(文档, "法伤");
}

void 回合结束检测状态(发送缓冲& 缓冲, 阵容成员记录& 成员, std::int32_t 回合) {
  const std::int32_t id = 成员.成员ID;
  战斗状态记录& 状态 = 成员.状态;
  战斗属性记录& 附加 = 成员.附加属性;
  bool 面板 = false;
  // One round less; at 0 the status is gone and the client is shown so.
  auto 倒数 = [&](std::int32_t& 回合数) {
    if (回合数 <= 0) return false;
    if (--回合数 > 0) return false;
    回合数 = 0;
    附加战斗状态(缓冲, id, 状态);
    return true;
  };
  auto 魂器值 = [&](std::size_t 编号) { return 魂器附加属性(成员.魂器, 成员.魂器等级).取(编号); };
  auto 减去 = [](std::int32_t& 值, std::int32_t 量) { 值 = 饱和取值(static_cast<double>(值) - 量); };

  开始出手(缓冲, id, id, k回合结束动作, 0, 回合);

  if (状态.游说之舌 > 0) {
    --状态.游说之舌;
    if (成员.类别 == k类别宠物) {
      成员.忠诚 -= k游说忠诚损失;
      if (成员.离场 == 0 && 成员.忠诚 <= k游说离场忠诚) {
        开始出手(缓冲, id, id, 0, 0, 回合);
        取消失动画(缓冲, id);
        结束出手(缓冲, id);
        成员.离场 = 1;
        成员.存活 = 0;
      }
    }
    if (状态.游说之舌 <= 0) {
      状态.游说之舌 = 0;
      附加战斗状态(缓冲, id, 状态);
    }
  }
  if (状态.火眼金睛 > 0) --状态.火眼金睛;

  if (倒数(状态.金辅助)) {
    附加.物伤 = 0;
    附加.法伤 = 0;
    面板 = true;
  }
  if (倒数(状态.木辅助)) 面板 = true;
  倒数(状态.杀戮);
  if (倒数(状态.水辅助)) {
    附加.防御 = 0;
    面板 = true;
  }
  if (倒数(状态.火辅助)) {
    附加.速度 = 0;
    面板 = true;
  }
  倒数(状态.土辅助);

  for (std::int32_t* 障碍 : {&状态.遗忘, &状态.中毒, &状态.冰冻, &状态.昏睡, &状态.混乱}) 倒数(*障碍);
  if (状态.防御中 > 0) 状态.防御中 = 0;
  倒数(状态.嘲讽);
  倒数(状态.神龙罩);

  if (倒数(状态.薄暮)) {
    减去(附加.防御, 魂器值(6));
    面板 = true;
  }
  倒数(状态.魂灯);
  if (倒数(状态.锋芒)) 减去(附加.破防加成, 魂器值(7));
  倒数(状态.伏虎);
  if (倒数(状态.鬼步)) {
    减去(附加.防御, 魂器值(6));
    面板 = true;
  }
  for (std::int32_t* 护盾 : {&状态.金刚圈, &状态.如意圈, &状态.乾坤罩, &状态.五色光环, &状态.养精蓄锐}) 倒数(*护盾);

  if (状态.颠倒乾坤 > 0 && --状态.颠倒乾坤 <= 0) {
    状态.颠倒乾坤 = 0;
    颠倒乾坤复原(成员);
    附加战斗状态(缓冲, id, 状态);
  }

  // Guardians and monsters have no panel to show.
  if (面板 && 成员.类别 < k类别守护) 附加战斗面板(缓冲, id, 附加);
  结束出手(缓冲, id);
}

void 战斗动作类::回合结束(std::int32_t& 结束, 发送缓冲& 公共, 战斗记录& 记录) {
  TRACE_ROUTINE("战斗动作类.回合结束");
  ++记录_.回合;
  for (const std::int32_t 号 : {1, 2}) {
    // A member counts as it stood before its own upkeep.
    std::int32_t 站立 = 0;
    for (阵容成员记录& 成员 : 记录_.阵营(号)) {
      if (成员.存活 != 0 && 成员.离场 == 0) ++站立;
      回合结束检测状态(公共, 成员, 记录_.回合);
    }
    if (站立 == 0) 结束 = 1;
  }
  std::swap(记录_, 记录);
}
