#include "items/item_use_rows.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "character/document.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/generation/equipment.h"
#include "items/item_grant.h"
#include "items/item_use_request.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/tips.h"
#include "world/dialog_packets.h"

namespace items {
namespace {

constexpr std::string_view k选择结尾 = "[让我想想/离开]";

// A selection pack's dialog text: the head, the two characters backslash and n (the client
// breaks the line there), then the body with its options.
struct 自选礼包 {
  std::string_view 名字;
  std::string_view 头;
  std::string_view 身;
};

// The heads are the client's texts as they stand, the 仙元 pack's 元灵 head and the mount
// pack's colourless "#" included. Every option is one that the pack's own handler takes:
// the top pet pack's pets carry a "1" (the bare names are the 元灵 pack's).
constexpr 自选礼包 k自选礼包[] = {
    {"自选顶级宠物礼包", "#Y自选顶级宠物礼包#n", "上面出现了3个按钮，该怎么办?[齐天大圣/齐天大圣1][笛舞/笛舞1][混沌/混沌1]"},
    {"18级自选法宝礼包", "#Y18级自选法宝礼包#n",
     "上面出现了3个按钮，该怎么办?[混元金斗/18级自选法宝礼包_混][番天印/18级自选法宝礼包_番][定海珠/18级自选法宝礼包_珠]"},
    {"24级自选法宝礼包", "#Y24级自选法宝礼包#n",
     "上面出现了3个按钮，该怎么办?[混元金斗/24级自选法宝礼包_混][番天印/24级自选法宝礼包_番][定海珠/24级自选法宝礼包_珠]"},
    {"130自选首饰礼包", "#Y130自选首饰礼包#n",
     "上面出现了3个按钮，该怎么办?[敏/130自选首饰礼包_敏][力/130自选首饰礼包_力][法/130自选首饰礼包_法]"},
    {"130自选套装礼包", "#Y130自选套装礼包#n", "上面出现了3个按钮，该怎么办?[力/130自选套装礼包_力][法/130自选套装礼包_法]"},
    {"自选神兽礼包", "#Y自选神兽礼包#n",
     "下面出现了这么多神兽，我该怎么办?[疆良/疆良][东山神灵/东山神灵][玄武/玄武][朱雀/朱雀][九尾狐/九尾狐]"},
    {"十二生肖礼包", "#Y十二生肖自选礼包#n",
     "要在十二生肖里选一个哦，我该怎么办?[伶俐鼠][笨笨牛][威威虎][花花蛇][溜溜马][咩咩羊][帅帅猴][蛋蛋鸡][乖乖狗][招财猪]"},
    {"自选魔化礼包", "#Y自选魔化礼包#n", "要在四只魔化神兽系列中选一个哦，我该怎么办?[魔化疆良][魔化青龙][魔化魔尊][魔化朱雀]"},
    {"自选元灵礼包", "#Y自选元灵礼包#n", "要在三只元灵系列神兽系列中选一个哦，我该怎么办?[笛舞][混沌][齐天大圣]"},
    {"自选仙元礼包", "#Y自选元灵礼包#n", "要在四只仙元系列神兽系列中选一个哦，我该怎么办?[净瓶][无名][斗战胜佛][苍穹]"},
    {"自选8阶坐骑礼包", "#自选8阶坐骑礼包#n", "要在2只8速坐骑里中选一个哦，我该怎么办?[太极熊][墨麒麟]"},
};

constexpr std::array<std::string_view, 5> k套装元素{"金", "木", "水", "火", "土"};

// A frame and the text field of the character it sets.
struct 框 {
  std::string_view 名字;
  std::string_view 字段;
};
constexpr 框 k框[] = {
    {"星月空间头像框", "头像框"}, {"名人聊天底框", "聊天底框"}, {"名人头像框", "头像框"},
    {"星星聊天底框", "聊天底框"}, {"四周年聊天底框", "聊天底框"}, {"星星头像框", "头像框"},
    {"四周年头像框", "头像框"},
};

struct 储备 {
  std::string_view 名字;
  std::string_view 字段;
  std::int64_t 每件;
  std::int64_t 上限;
  std::string_view 字段码;
  std::string_view 提示中段;
};
constexpr 储备 k储备[] = {
    {"超级仙风散", "双倍点", 200, 16'000, "00BF02", "#n包#R超级仙风散#n双倍增加了#R"},
    {"驯兽诀", "忠诚储备", 300, 3'000'000, "00B203", "#n本#R驯兽诀#n忠诚储备增加了#R"},
    {"高级驯兽诀", "忠诚储备", 2'500, 3'000'000, "00B203", "#n本#R高级驯兽诀#n忠诚储备增加了#R"},
    {"血池", "气血储备", 300'000, 90'000'000, "007903", "#n个#R血池#n气血储备增加了#R"},
    {"中级血池", "气血储备", 1'500'000, 90'000'000, "007903", "#n个#R中级血池#n气血储备增加了#R"},
    {"高级血池", "气血储备", 7'500'000, 90'000'000, "007903", "#n个#R高级血池#n气血储备增加了#R"},
    {"灵池", "法力储备", 300'000, 90'000'000, "007A03", "#n个#R灵池#n法力储备增加了#R"},
    {"中级灵池", "法力储备", 1'500'000, 90'000'000, "007A03", "#n个#R中级灵池#n法力储备增加了#R"},
    {"高级灵池", "法力储备", 7'500'000, 90'000'000, "007A03", "#n个#R高级灵池#n法力储备增加了#R"},
    {"宠风散", "宠物双倍", 200, 16'000, "0BBA03", "#n包#R宠风散#n宠物双倍增加了#R"},
    {"神木鼎", "神木鼎", 1'000, 8'000, "036B02", "#n个#R神木鼎#n神木鼎增加了#R"},
    {"急急如律令", "急急如律令", 200, 4'000, "013803", "#n个#R急急如律令#n急急如律令增加了#R"},
    {"紫气鸿蒙", "紫气鸿蒙", 200, 16'000, "038403", "#n个#R紫气鸿蒙#n紫气鸿蒙增加了#R"},
};

constexpr std::string_view k灵物囊[] = {"拘首环", "驱力刺", "控心玉", "困灵砂", "定鞍石"};
constexpr std::string_view k天书[] = {"魔引", "狂暴", "怒击",   "破天", "反击", "降魔斩", "修罗术", "云体",
                                      "仙风", "尽忠", "惊雷", "青木", "寒冰", "烈炎",   "碎石"};
constexpr std::string_view k银金钥匙[] = {"银钥匙", "金钥匙"};
constexpr float k钥匙串几率 = 90.0F;

template <class T>
const T* 按名查(std::span<const T> 表, std::string_view 名字) {
  auto it = std::find_if(表.begin(), 表.end(), [&](const T& 行) { return 行.名字 == 名字; });
  return it == 表.end() ? nullptr : &*it;
}

std::string_view 抽一个(std::span<const std::string_view> 表) {
  return 表[static_cast<std::size_t>(外部_取随机数(1, static_cast<std::int32_t>(表.size())) - 1)];
}

std::string_view 抽一件(std::string_view 名字) {
  if (名字 == "灵物囊") return 抽一个(k灵物囊);
  if (名字 == "天书") return 抽一个(k天书);
  // 钥匙串: nine in ten a silver or gold key, else a crystal one.
  return 取几率(k钥匙串几率) ? 抽一个(k银金钥匙) : "水晶钥匙";
}

// Menus of these rows come from no NPC.
void 发对话(const 使用请求& 请求, std::string_view 标题, std::int32_t 头像, std::string_view 内容) {
  组合npc对话框(请求.连接, 0, 标题, 头像, 内容);
}

void 以角色发对话(const 使用请求& 请求, std::string_view 内容) {
  const 角色文档 角色 = 取角色(客户表().取ID(请求.连接));
  发对话(请求, 角色.text("名字"), 角色.integer("头像"), 内容);
}

}  // namespace

void 年兽对话(使用请求& 请求) {
  TRACE_ROUTINE("年兽对话");
  发对话(请求, "年兽", 6162, "嘿嘿，这次一定要大闹一番!#n[经验奖励/年兽_经验][道行奖励/年兽_道行]");
}

void 自选礼包对话(使用请求& 请求) {
  TRACE_ROUTINE("自选礼包对话");
  const 自选礼包* 包 = 按名查<自选礼包>(k自选礼包, 请求.名字);
  if (包 == nullptr) return;
  以角色发对话(请求, std::string(包->头) + "\\n" + std::string(包->身) + std::string(k选择结尾));
}

void 套装礼包对话(使用请求& 请求) {
  TRACE_ROUTINE("套装礼包对话");
  // The level is what stands before "级套装礼包": "70级套装礼包" offers the 70 suits.
  const std::string 等级 = 请求.名字.substr(0, 请求.名字.find("级套装礼包"));
  std::string 内容 = "#Y" + 等级 + "级套装礼包哇#n#3m出现了5种套装，我该怎么选?";
  for (std::string_view 元素 : k套装元素) 内容 += "[" + 等级 + "级" + std::string(元素) + "系套装]";
  以角色发对话(请求, 内容);
}

void 使用头像框(使用请求& 请求) {
  TRACE_ROUTINE("使用头像框");
  const 框* 行 = 按名查<框>(k框, 请求.名字);
  if (行 == nullptr) return;
  if (请求.背包.取背包空位() == 0) {
    文本提示(请求.连接, "#n背包不足!");
    return;
  }
  if (!消耗(请求)) return;
  // Read after the spend: the document as it stands when the frame is set.
  角色文档 角色 = 取角色(客户表().取ID(请求.连接));
  角色.set_text(行->字段, 请求.名字);
  置角色(角色);
}

void 使用储备(使用请求& 请求) {
  TRACE_ROUTINE("使用储备");
  const 储备* 行 = 按名查<储备>(k储备, 请求.名字);
  if (行 == nullptr) return;
  const std::int32_t 角色ID = 客户表().取ID(请求.连接);
  角色文档 角色 = 取角色(角色ID);
  // A full stack of 高级血池 is 7.5 billion: product and sum are formed in 64 bits. A value
  // already above the cap (set by hand) is kept rather than cut down by a use.
  const std::int64_t 旧值 = 角色.integer64(行->字段);
  const std::int64_t 和 = 旧值 + static_cast<std::int64_t>(请求.数量) * 行->每件;
  const std::int64_t 新值 = 和 >= 行->上限 ? std::max(旧值, 行->上限) : 和;
  角色.set_int(行->字段, 新值);

  发送缓冲 回复;
  更新角色面板包_整数型(回复, 角色ID, 行->字段码, static_cast<std::int32_t>(新值));
  // The tip names what really went in, not what the units were worth beyond the cap.
  取组合提示(回复, "你使用了#R" + std::to_string(请求.数量) + std::string(行->提示中段) +
                       std::to_string(新值 - 旧值) + "#n点");
  扣除(请求, 回复);
  if (!送出(请求, 回复)) return;
  置角色(角色);
}

void 随机道具(使用请求& 请求) {
  TRACE_ROUTINE("随机道具");
  // Every unit is drawn before anything is spent, so the bag can be checked for all of
  // them: a use never spends units whose grants the bag would then refuse.
  std::vector<待放道具> 抽中;
  抽中.reserve(static_cast<std::size_t>(请求.花费数));
  for (std::int32_t i = 0; i < 请求.花费数; ++i) 抽中.push_back({抽一件(请求.名字), 1, 0});
  for (const 待放道具& 项 : 抽中) {
    if (!有道具模板(项.名字)) {
      文本提示(请求.连接, "没有道具配置:" + std::string(项.名字));
      return;
    }
  }
  发送缓冲 回复;
  扣除(请求, 回复);
  // Checked on the bag as the spend leaves it: a used-up stack frees its slot.
  if (!背包容得下(请求.背包, 抽中)) {
    文本提示(请求.连接, "背包不足");
    return;
  }
  if (!送出(请求, 回复)) return;
  for (const 待放道具& 项 : 抽中) 获得道具(请求.连接, 项.名字, 1, 0);
}

void 装备盒子(使用请求& 请求) {
  TRACE_ROUTINE("装备盒子");
  if (请求.背包.取背包空位() == 0) {
    文本提示(请求.连接, "背包不足!");
    return;
  }
  const std::int32_t 等级 = 请求.名字 == "完美装备盒子" ? 装备盒子等级(取角色(客户表().取ID(请求.连接)).integer("等级")) : 70;
  // The piece goes on the request's bag view first and the box leaves the same view, so
  // one save stores both; a level without equipment keeps the box and says nothing.
  std::string 名字;
  发送缓冲 装备;
  if (!放置装备(请求.背包, 装备, 名字, 等级, {.满属性 = true})) return;
  发送缓冲 回复;
  扣除(请求, 回复);
  回复.追加(装备.取内容());
  送出(请求, 回复);
}

}  // namespace items

std::int32_t 装备盒子等级(std::int32_t 等级) {
  if (等级 < 80) return 70;
  if (等级 >= 130) return 130;
  return 等级 - 等级 % 10;
}
