#include "character/nascent_soul.h"

#include <string>

#include "battle/pve_entry.h"
#include "character/appearance.h"
#include "character/bag_store.h"
#include "character/computation.h"
#include "character/document.h"
#include "character/experience.h"
#include "character/panel_packet.h"
#include "character/task_store.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/confirm_box.h"
#include "quests/task_line.h"
#include "world/appearance_packets.h"
#include "social/teams/team_lists.h"

namespace {

constexpr std::int32_t k选择等级 = 115;
// The 元婴 level from which it converts and spends its 仙魔 points.
constexpr std::int32_t k仙魔等级 = 120;
constexpr std::int32_t k仙魔点上限 = 48;
constexpr std::int32_t k凝结经验 = 521;
constexpr std::string_view k飞升任务 = "飞升—引路人";

constexpr std::string_view k选择元婴 = "选择元婴";
constexpr std::string_view k遁入仙魔 = "遁入仙魔";

// Coagulation or conversion done: the client redraws the character in its new form.
constexpr std::uint8_t k凝结完成[] = {0x4D, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0xA0, 0x8E, 0x01};

// Takes the units from the bag's copy, unbound ones when there are enough of them, else
// bound and unbound alike. The removal packets go to 缓冲; the caller saves the bag and
// sends them only when everything it needs was taken.
bool 取走物品(背包类& 背包, std::string_view 名字, std::int32_t 数量, 发送缓冲& 缓冲) {
  return 背包.名字删除物品(名字, 数量, false, 缓冲) || 背包.名字删除物品(名字, 数量, true, 缓冲);
}

// The answers each dialog offers: the coagulation's two kinds; the conversion's 1 for a
// 元婴 of kind 1 or 2 ("UserUpgradeDlg"), 3 and 4 for one of kind 3 or 4
// ("UserChangeUpgradeDlg"). Any other answer comes from no dialog the player was shown.
bool 答案可用(std::int32_t 答案, bool 转换, std::int32_t 类型) {
  if (!转换) return 答案 == 1 || 答案 == 2;
  if (答案 == 1) return 类型 == 1 || 类型 == 2;
  return (答案 == 3 || 答案 == 4) && (类型 == 3 || 类型 == 4);
}

// The client's own window asks; it has no countdown.
void 待确定(net::ConnectionId 连接, std::string_view 对话框, std::string_view 键) {
  确定提问(连接, 对话框, 键, 0,
           确定记录{.参数1 = 0, .参数2 = 0, .参数3 = static_cast<std::int32_t>(连接), .类型 = std::string(键)});
}

// The form a kind takes: 1 for kinds 1 and 3, 2 for kinds 2 and 4, 0 for none.
std::int32_t 元婴形态(std::int32_t 类型) {
  if (类型 == 1 || 类型 == 3) return 1;
  if (类型 == 2 || 类型 == 4) return 2;
  return 0;
}

// The character in its new form, to itself and to its map.
void 显示新形态(net::ConnectionId 连接, const 角色文档& 文档) {
  发送缓冲 缓冲;
  取更新外观(缓冲, 文档);
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(连接, 缓冲);
  角色_更新当前(连接);
}

}  // namespace

void 元婴选择包(net::ConnectionId 连接, std::string_view 选项, std::int32_t NPC) {
  TRACE_ROUTINE("元婴选择包");
  if (选项.starts_with("挑战地劫") || 选项 == "开启地劫") {
    进入战斗PVE(连接, 选项, NPC);
    return;
  }
  if (选项 != k选择元婴 && 选项 != k遁入仙魔) return;
  const 角色文档 文档 = 取角色(客户表().取ID(连接));
  if (选项 == k选择元婴) {
    if (文档.integer("等级") < k选择等级) {
      文本提示(连接, "选择元婴需要真身等级必须达到#R115#n级");
      return;
    }
    待确定(连接, "CoagulationChildDlg", k选择元婴);
    return;
  }
  const std::int32_t 类型 = 文档.integer("元婴类型");
  if (文档.integer("元婴状态") != 0 || 类型 == 0 || 文档.integer("元婴等级") < k仙魔等级) {
    文本提示(连接, "需要凝结元婴后切换为真身状态且元婴等级必须达到#R120#n级");
    return;
  }
  if (类型 == 1 || 类型 == 2) {
    待确定(连接, "UserUpgradeDlg", k遁入仙魔);
  } else if (类型 == 3 || 类型 == 4) {
    待确定(连接, "UserChangeUpgradeDlg", k遁入仙魔);
  }
}

void 凝结元婴(net::ConnectionId 连接, std::int32_t 答案, bool 转换) {
  TRACE_ROUTINE("凝结元婴");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 类型 = 文档.integer("元婴类型");
  if (!答案可用(答案, 转换, 类型)) return;

  背包类 背包;
  发送缓冲 移除;
  if (转换 && 答案 == 1) {
    文档.set_int("元婴类型", 类型 == 1 ? 3 : 4);
    文本提示(连接, 类型 == 1 ? "#Y成功入仙" : "#Y成功入魔");
    置角色(文档);
  } else if (转换) {
    背包.打开背包(角色ID);
    if (!取走物品(背包, "天星石", 3, 移除)) {
      文本提示(连接, "你携带的天星石数量不足#R3块#n,无法转换。");
      return;
    }
    背包.保存();
    服务_Send_快速(连接, 移除);
    文档.set_int("元婴类型", 类型 == 3 ? 4 : 3);
    置角色(文档);
  } else {
    // The first coagulation is free; choosing again costs the stones and the wheel.
    if (类型 != 0) {
      背包.打开背包(角色ID);
      if (!取走物品(背包, "超级女娲石", 2, 移除)) {
        文本提示(连接, "你携带的超级女娲石数量不足#R2块#n,无法转换。");
        return;
      }
      if (!取走物品(背包, "法文手轮", 1, 移除)) {
        文本提示(连接, "你携带的法文手轮数量不足#R1个#n,无法转换。");
        return;
      }
      背包.保存();
      服务_Send_快速(连接, 移除);
    }
    文档.set_int("人物飞升", 1);
    文档.set_int("元婴类型", 答案);
    if (文档.integer("元婴等级") == 0) 文档.set_int("元婴等级", 1);
    文档.set_int("元婴状态", 元婴形态(答案));
    置角色(文档);
    任务类 任务;
    任务.打开(角色ID);
    清除任务(连接, k飞升任务);
    任务.删任务(k飞升任务);
    任务.保存();
    文本提示(连接, "#Y元婴凝结成功，接下来请继续给元婴升级！！");
  }
  显示新形态(连接, 文档);
  服务_Send(连接, k凝结完成);
  // In the 元婴 form this is the new 元婴's first experience.
  获得经验(连接, k凝结经验, "元婴", {.显示提示 = true});
}

void 元婴切换(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("元婴切换");
  const std::int32_t 标志 = 读取.读整数();
  // A switch shows itself to the whole map: one a second, the guard 内丹 and 悟道 share.
  if (喊话过快(连接)) return;
  角色文档 文档 = 取角色(客户表().取ID(连接));
  const std::int32_t 原状态 = 文档.integer("元婴状态");
  if (标志 == 0) {
    文档.set_int("元婴状态", 0);
  } else if (const std::int32_t 形态 = 元婴形态(文档.integer("元婴类型")); 形态 != 0) {
    文档.set_int("元婴状态", 形态);
  }
  const bool 已切换 = 文档.integer("元婴状态") != 原状态;
  if (已切换) 置角色(文档);
  文本提示(连接, "切换成功");
  发送缓冲 缓冲;
  快速_角色面板(缓冲, 文档, 0);
  取更新外观(缓冲, 文档);
  服务_Send_快速(连接, 缓冲);
  // The map, the team and the experience only learn of a form that really changed: a
  // request for the form already worn, repeated, would pay a point each time.
  if (!已切换) return;
  角色_更新当前(连接);
  // The members' lists show the new form.
  队伍_更新队伍(连接);
  // One point of experience, without tips or pet share: in the 元婴 form the grant sends
  // the 元婴's bonus and full panels.
  获得经验(连接, 1, "元婴", {.显示提示 = false, .静默 = true});
}

void 仙魔点(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("仙魔点");
  // Signed changes: FF FF takes one point back.
  const std::int32_t 仙变化 = static_cast<std::int16_t>(读取.读短整数());
  const std::int32_t 魔变化 = static_cast<std::int16_t>(读取.读短整数());
  角色文档 文档 = 取角色(客户表().取ID(连接));
  const std::int32_t 元婴等级 = 文档.integer("元婴等级");
  if (元婴等级 < k仙魔等级) {
    文本提示(连接, "元婴等级未到达#R120级，#n无法加减仙魔点，升级#R120级#n后再来加点吧！");
    return;
  }
  const std::int64_t 仙 = std::int64_t{文档.integer("元婴仙点")} + 仙变化;
  const std::int64_t 魔 = std::int64_t{文档.integer("元婴魔点")} + 魔变化;
  const std::int64_t 和 = 仙 + 魔;
  auto 在范围 = [](std::int64_t n) { return n >= 0 && n <= k仙魔点上限; };
  if (在范围(仙) && 在范围(魔) && 在范围(和)) {
    文档.set_int("元婴仙点", 仙);
    文档.set_int("元婴魔点", 魔);
    文档.set_int("元婴仙魔点", k仙魔点上限 - 和);
  } else {
    for (const char* 键 : {"元婴仙点", "元婴魔点", "元婴仙魔点"}) 文档.set_int(键, 元婴等级 - (k仙魔等级 - 1));
    文本提示(连接, "#Y仙魔点异常，已重置你的仙魔点数");
  }
  // The points change the derived values: the document is stored recomputed.
  计算角色(文档, true);
  置角色(文档);
  发送缓冲 缓冲;
  快速_角色面板(缓冲, 文档, 0);
  服务_Send_快速(连接, 缓冲);
}
