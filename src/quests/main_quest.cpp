#include "quests/main_quest.h"

#include <array>
#include <string>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/experience.h"
#include "character/grants.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/generation/equipment.h"
#include "items/item_grant.h"
#include "items/item_packet.h"
#include "items/item_use_effects.h"
#include "items/transformation_cards.h"
#include "session/client_table.h"
#include "net/hex_bytes.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "pets/grant.h"
#include "quests/task_line.h"

namespace {

struct 门派条目 {
  std::int32_t 门派;
  std::string_view 山;
  std::string_view 洞府;  // where the master and the page stand, a map of its own
  std::string_view 师门地点;
  std::string_view 童子;
  std::int32_t 童子ID;
  std::string_view 新手武器;
};

constexpr std::array<门派条目, 5> k门派表{{
    {1, "五龙山", "云霄洞", "五龙山(42,22)", "云霄童子", 15832, "长枪"},
    {2, "终南山", "玉柱洞", "终南山(36,20)", "碧玉童子", 15853, "铁爪"},
    {3, "凤凰山", "斗阙宫", "凤凰山(46,26)", "水灵童子", 14938, "长剑"},
    {4, "乾元山", "金光洞", "乾元山(32,41)", "赤霞童子", 14802, "折扇"},
    {5, "骷髅山", "白骨洞", "骷髅山(39,44)", "彩云童子", 14930, "铜锤"},
}};

const 门派条目* 取门派(std::int32_t 门派) {
  for (const 门派条目& 条目 : k门派表) {
    if (条目.门派 == 门派) return &条目;
  }
  return nullptr;
}

// The effect packets A005 the client plays: 19 with gear, 20 with a 血池, 21 with a 灵池.
constexpr std::string_view k装备特效 = "4D 5A 00 00 00 00 00 00 00 04 A0 05 00 13";
constexpr std::string_view k血池特效 = "4D 5A 00 00 00 00 00 00 00 04 A0 05 00 14";
constexpr std::string_view k灵池特效 = "4D 5A 00 00 00 00 00 00 00 04 A0 05 00 15";

// B0B8 that opens the client's window "ChoseAtkDlg", where the player picks 力 or 法.
constexpr std::string_view k选择力法窗口 =
    "4D 5A 00 00 00 00 00 00 00 1E B0 B8 00 0B 43 68 6F 73 65 41 74 6B 44 6C 67 00 00 00 00 00 00 00 00 00 00 00 02 "
    "7B 7D 00";

constexpr std::string_view k新手宠物奖励 = "#I宠物|松鼠(宝宝)$1#I";

// The template of a step; only the two chains' files are ever read, so no text of a
// script names a file. An absent file or step gives an empty template.
配置表 读步骤(std::string_view 名字, std::int32_t 步) {
  if (名字 != k浮生若梦 && 名字 != k拜入师门) return {};
  std::string 文本;
  配置表 文件;
  if (!core::read_text_file(core::run_path("/data/任务/" + std::string(名字) + ".json"), 文本) || !文件.parse(文本)) {
    return {};
  }
  return 文件.object(std::to_string(步));
}

void 发送特效(net::ConnectionId 连接, std::string_view 特效) { 服务_Send(连接, 十六进制到字节集(特效)); }

// The gear effect, then the item's own effect over worn slot 1, in one send.
void 发送新手装备特效(net::ConnectionId 连接, std::string_view 名字) {
  发送缓冲 缓冲;
  缓冲.追加(十六进制到字节集(k装备特效));
  快速_物品特效(缓冲, 名字, "0", 1);
  服务_Send_快速(连接, 缓冲);
}

// A starter item of the guide's gear stages, by the character's sex.
std::string_view 新手装备(std::int32_t 阶段, std::int32_t 性别) {
  switch (阶段) {
    case 1: return 性别 == 1 ? "方巾" : "簪子";
    case 2: return 性别 == 1 ? "布衣" : "布裙";
    case 3: return "麻鞋";
    default: return "";
  }
}

void 领取新手宠物(net::ConnectionId 连接) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (!取角色(角色ID).has("新手宠物")) return;
  // The claim goes only with the pet: a full carrier keeps it for later.
  if (获得宠物(连接, "松鼠", true) == 0) return;
  角色文档 文档 = 取角色(角色ID);
  文档.remove("新手宠物");
  置角色(文档);
  获得经验(连接, 260, "主线松鼠");
}

void 开启神兽宝箱(net::ConnectionId 连接, std::string_view 文本) {
  const std::string 名字 = 文本_取中间(文本, "|", "(");
  // The chest stays unless its beast can come.
  if (名字.empty() || !有宠物配置(名字) || !有宠物空位(连接)) return;
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return;
  发送缓冲 缓冲;
  if (!背包.名字删除物品(名字 + "宝箱", 1, true, 缓冲) || !背包.保存()) return;
  服务_Send_快速(连接, 缓冲);
  获得宠物(连接, 名字);
  if (取几率(15)) 获得变身卡(连接, "超级" + 名字 + "卡");
}

}  // namespace

void 增加_主线任务(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 步) {
  TRACE_ROUTINE("增加_主线任务");
  配置表 记录 = 读步骤(k浮生若梦, 步);
  记录.set_text("名字", k浮生若梦);
  任务类 任务;
  任务.打开(角色ID);
  给任务(连接, 任务, 记录);
}

void 更新_主线任务(net::ConnectionId 连接, std::string_view 名字, std::int32_t 步) {
  TRACE_ROUTINE("更新_主线任务");
  if (名字 != k浮生若梦 && 名字 != k拜入师门) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  任务类 任务;
  任务.打开(角色ID);
  const 配置表 记录 = 任务.取任务(名字);
  if (记录.text("名字") != 名字 || 记录.integer("进度") != 步) return;

  // Every advance stores the step it gives as 剧情验证, which nothing reads back: the
  // step's match with 进度 is what keeps a step from paying twice. A report of step 0
  // pays nothing.
  if (步 != 0) 任务_处理奖励(连接, 记录.object("奖励内容"));
  if (const std::string 寻路 = 记录.text("寻路"); !寻路.empty()) 客户表().删寻路(连接, 文本到坐标(寻路));

  std::string 新名字(名字);
  std::int32_t 下一步 = 步 + 1;
  if (名字 == k浮生若梦 && 步 == 21) {
    清除任务(连接, 名字);
    任务.删任务(名字);
    新名字 = k拜入师门;
    下一步 = 0;
  } else if (名字 == k拜入师门 && 步 == 1) {
    下一步 = 3;
  } else if (名字 == k拜入师门 && 步 == 3) {
    // The main quest is over.
    删除任务(连接, 任务, 名字);
    return;
  }

  配置表 新记录 = 读步骤(新名字, 下一步);
  新记录.set_text("名字", 新名字);
  处理特殊任务(取角色(角色ID).integer("门派"), 下一步, 新名字, 新记录);
  if (const std::string 寻路 = 新记录.text("寻路"); !寻路.empty()) 客户表().置寻路(连接, 文本到坐标(寻路));
  给任务(连接, 任务, 新记录);

  角色文档 文档 = 取角色(角色ID);
  文档.set_int("剧情验证", 下一步);
  置角色(文档);
}

void 任务_处理奖励(net::ConnectionId 连接, const 配置表& 奖励) {
  TRACE_ROUTINE("任务_处理奖励");
  if (!奖励.root().is_object()) return;
  for (const auto& 成员 : 奖励.root().get_object()) {
    const std::string_view 键 = 成员.key();
    if (键 == "经验") {
      获得经验(连接, core::JsonTable::value_integer(成员.value()), "任务奖励", {.显示提示 = true});
    } else if (键 == "潜能") {
      获得潜能(连接, core::JsonTable::value_integer(成员.value()), true);
    } else if (键 == "新手武器") {
      获得新手武器(连接);
    } else if (键 == "血池" || 键 == "灵池") {
      // The effect plays only for a pool that reached the bag.
      if (获得道具(连接, 键, 1)) 发送特效(连接, 键 == "血池" ? k血池特效 : k灵池特效);
    } else if (键 == "新手宠物") {
      发送缓冲 缓冲;
      领取宠物界面(缓冲);
      服务_Send_快速(连接, 缓冲);
      角色文档 文档 = 取角色(客户表().取ID(连接));
      文档.set_int("新手宠物", 1);
      置角色(文档);
    }
  }
}

void 获得新手武器(net::ConnectionId 连接) {
  TRACE_ROUTINE("获得新手武器");
  角色文档 文档 = 取角色(客户表().取ID(连接));
  文档.set_int("新手装备进度", 1);
  置角色(文档);
  // Another sect has no starter weapon: the grant draws a piece of any name.
  const 门派条目* 条目 = 取门派(文档.integer("门派"));
  std::string 名字;
  if (!获得装备(连接, 条目 == nullptr ? std::string_view() : 条目->新手武器, 0, {.绑定 = 2}, &名字)) return;
  发送新手装备特效(连接, 名字);
}

void 领取宠物界面(发送缓冲& 缓冲) {
  封包写入类 写入;
  写入.写十六进制("23 A9 4E 25");
  写入.写文本(k新手宠物奖励);
  写入.追加封包到(缓冲);
}

std::string 师门全名(std::int32_t 门派) {
  const 门派条目* 条目 = 取门派(门派);
  if (条目 == nullptr) 条目 = &k门派表.front();
  return std::string(条目->山) + std::string(条目->洞府);
}

void 处理特殊任务(std::int32_t 门派, std::int32_t 步, std::string_view 名字, 配置表& 记录) {
  const 门派条目* 条目 = 取门派(门派);
  if (条目 == nullptr) return;
  const std::string 山(条目->山), 童子(条目->童子);
  if (名字 == k浮生若梦 && 步 == 21) {
    // "\n" and "\r\n" in these texts are the two or four characters themselves.
    记录.set_text("介绍", "1-9级主线任务，该等级段任务不可组队同步完成。\\n此行最重要的事可别忘了，前往#R" + 山 + "#n拜师！");
    // The goal line names the point whose arrival opens the sect's story: the mountain
    // alone leads the player onto it somewhere else, where nothing happens.
    记录.set_text("窗口", "前往#Z" + std::string(条目->师门地点) + "#Z拜师");
    记录.set_text("寻路", 条目->师门地点);
  } else if (名字 == k拜入师门 && 步 == 0) {
    记录.set_text("窗口", "向#P" + 童子 + "|E=【主线】慕名而来#P拜师");
    记录.set_int("对话", 条目->童子ID);
  } else if (名字 == k拜入师门 && 步 == 1) {
    // The new disciple is told its own sect's mountain and cave.
    记录.set_text("介绍", "10-19级主线任务，该等级段任务不可组队同步完成。\\r\\n你已成为" + 师门全名(门派) + "三代弟子，#Y" +
                              童子 + "#n想教予你一些本门派的玄妙道法，快去看看吧。");
    记录.set_text("窗口", "向#P" + 童子 + "|E=【主线】我已准备妥当#P学习道法");
    记录.set_int("对话", 条目->童子ID);
  } else if (名字 == k拜入师门 && 步 == 3) {
    记录.set_text("介绍", "10-19级主线任务，该等级段任务不可组队同步完成。\\n已经熟练掌握了学习技能的方法，向#Y" + 童子 +
                              "#n复命。");
    记录.set_text("窗口", "向#P" + 童子 + "|E=【主线】我已习得技能#P复命");
    记录.set_int("对话", 条目->童子ID);
  }
}

void 任务_完成指引(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("任务_完成指引");
  const std::string 文本 = 读取.读文本();
  if (文本 == "19") {
    const 角色文档 文档 = 取角色(客户表().取ID(连接));
    const std::int32_t 阶段 = 文档.integer("新手装备进度");
    if (阶段 < 1 || 阶段 > 4) return;
    // The stage moves on only with its piece: a full bag keeps offering the same one.
    if (阶段 <= 3 && 获得装备(连接, 新手装备(阶段, 文档.integer("性别")), 0, {.绑定 = 2})) {
      角色文档 新文档 = 取角色(客户表().取ID(连接));
      新文档.set_int("新手装备进度", 阶段 + 1);
      置角色(新文档);
      发送新手装备特效(连接, 新手装备(阶段, 文档.integer("性别")));
    }
    更新_主线任务(连接, k浮生若梦, 2);
  } else if (文本 == k新手宠物奖励) {
    领取新手宠物(连接);
  } else if (文本.find("神兽") != std::string::npos) {
    开启神兽宝箱(连接, 文本);
  }
}

void 任务_学习力法(net::ConnectionId 连接) {
  TRACE_ROUTINE("任务_学习力法");
  // The client's own window answers with 5100 under this key; it has no countdown.
  确定记录 确定{0, 0, static_cast<std::int32_t>(连接), "学习力法"};
  客户表().置确定(连接, 确定, 0);
  服务_Send(连接, 十六进制到字节集(k选择力法窗口));
  更新_主线任务(连接, k拜入师门, 1);
}
