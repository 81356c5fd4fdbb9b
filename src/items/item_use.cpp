#include "items/item_use.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "character/bag_store.h"
#include "character/bonus_book_counters.h"
#include "character/cultivation.h"
#include "character/experience.h"
#include "character/skill_books.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/random.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/bag_units.h"
#include "items/blind_boxes.h"
#include "items/item_packet.h"
#include "items/item_use_effects.h"
#include "items/item_use_request.h"
#include "items/item_use_rows.h"
#include "session/client_table.h"
#include "net/commands.h"
#include "net/hex_bytes.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/advancement/item_pets.h"
#include "quests/activities/fireworks.h"

namespace items {

void 扣除(使用请求& 请求, 发送缓冲& 回复) { 扣除件数(请求.背包, 请求.格, 请求.物品, 请求.花费数, 回复); }

// Saves before sending, which the client cannot tell apart from the other order.
bool 送出(使用请求& 请求, const 发送缓冲& 回复) {
  if (!请求.背包.保存()) return false;
  服务_Send_快速(请求.连接, 回复);
  return true;
}

bool 消耗(使用请求& 请求) {
  发送缓冲 回复;
  扣除(请求, 回复);
  return 送出(请求, 回复);
}

}  // namespace items

namespace {

using namespace items;

// The bag refuses to store back an item whose group "0" has fewer base fields; a stack
// like that is not used, so no effect comes without its units leaving.
constexpr std::size_t k最少基础字段 = 5;
constexpr std::int32_t k每日开箱上限 = 100;

// What a row takes from the used slot.
enum class 花费 {
  无,    // the item stays
  一件,  // one unit, whatever the amount asked (the effect happens once)
  每件,  // the whole amount (the effect repeats or scales with it)
  自取,  // the row's routine takes its unit by name, from any slot
};

using 行处理 = void (*)(使用请求&);

// The firework plays its effect where the player stands; the item stays.
void 人气烟花(使用请求& 请求) {
  坐标记录 坐标;
  状态记录 状态;
  const std::int32_t 角色ID = 客户表().取坐标_ID_状态(请求.连接, 坐标, 状态);
  烟花使用(请求.连接, 角色ID, 请求.名字, 坐标, 1361);
}

void 藏宝箱提示(使用请求& 请求) { 文本提示(请求.连接, "#Y请使用钥匙打开宝箱哦，奖励取决于钥匙类型"); }
void 精怪诱饵提示(使用请求& 请求) { 文本提示(请求.连接, "请到#R东海渔村#n(#Y玉真子#n)处使用"); }

void 经验心得(使用请求& 请求) {
  if (!使用心得(请求.连接, "经验")) return;
  const std::int32_t 经验 = 请求.物品.integer("//0.25");
  if (!消耗(请求)) return;
  获得经验(请求.连接, 经验, "心得", {.显示提示 = true});
  每日使用心经(请求.连接);
  刷新心得使用次数(请求.连接);
}

void 道武心得(使用请求& 请求) {
  if (!使用心得(请求.连接, "道行")) return;
  const std::int32_t 道行 = 请求.物品.integer("//0.62");
  if (!消耗(请求)) return;
  获得道武心得(请求.连接, 道行, "角色");
  每日使用心经(请求.连接);
  刷新心得使用次数(请求.连接);
}

void 喇叭(使用请求& 请求) {
  static const 字节集 窗口 = 十六进制到字节集(k喇叭窗口);
  服务_Send(请求.连接, 窗口);
}

void 天神护佑(使用请求& 请求) {
  // The exemption lives in the task store; without it cached the item would go for
  // nothing.
  任务类 任务;
  任务.打开(客户表().取ID(请求.连接));
  if (!任务.opened()) return;
  if (!消耗(请求)) return;
  天神庇佑(请求.连接);
}

void 开宝箱(使用请求& 请求) {
  if (客户取角色2(请求.连接).integer("使用钥匙") >= k每日开箱上限) {
    文本提示(请求.连接, "你今日开启藏宝箱已满#R100次#n，无法开启#R藏宝箱#n");
    return;
  }
  发送缓冲 回复;
  // An unbound chest goes first.
  if (!请求.背包.名字删除物品("藏宝箱", 1, false, 回复) && !请求.背包.名字删除物品("藏宝箱", 1, true, 回复)) {
    文本提示(请求.连接, "你背包没有藏宝箱了！");
    return;
  }
  // TODO(quests): 藏宝箱奖励 (连接, 请求.名字) after 扣除 (请求, 回复) and 送出 (请求, 回复): the
  // chest and the key may only leave together with the reward, so until the reward exists
  // neither is taken and nothing is sent.
}

void 如意刷道令(使用请求& 请求) {
  发送缓冲 回复;
  扣除(请求, 回复);
  取组合提示(回复, "所有玩家都免费开通如意刷道,无需购买道具!");
  送出(请求, 回复);
}

// 道行 drawn after the token is spent, both bounds included.
void 领赏令(使用请求& 请求) {
  const bool 双倍 = 请求.名字 == "强盗领赏令（双倍）";
  if (!消耗(请求)) return;
  获得道行(请求.连接, 双倍 ? 外部_取随机数(700, 1400) : 外部_取随机数(365, 700), true);
}

// Each box and the voucher takes its own unit by name.
using 开启 = void (*)(net::ConnectionId);
constexpr std::pair<std::string_view, 开启> k盲盒开启[] = {
    {"宠物盲盒", 宠物盲盒}, {"道具盲盒", 道具盲盒}, {"积分盲盒", 积分盲盒}, {"打金券", 打金券},
    {"经验盲盒", 经验盲盒}, {"阴德盲盒", 阴德盲盒}, {"道行盲盒", 道行盲盒},
};

void 盲盒(使用请求& 请求) {
  for (const auto& [名字, 开] : k盲盒开启) {
    if (名字 == 请求.名字) return 开(请求.连接);
  }
}

void 宠物礼包(使用请求& 请求) { 自定义宠物礼包(请求.连接, 请求.礼包号); }
// A pet chest opens the claim window of the pet its name begins with; the chest stays.
void 宠物宝箱(使用请求& 请求) { 宠物领取界面(请求.连接, 请求.名字.substr(0, 请求.名字.find("宝箱")), "神兽"); }
// The 冥海霞光 is spent on the view the draw places its item on: a full soul store keeps it.
void 冥海霞光(使用请求& 请求) {
  发送缓冲 回复;
  扣除(请求, 回复);
  if (单个引魂(请求.连接, 请求.背包, 回复)) 送出(请求, 回复);
}
void 增益道具(使用请求& 请求) { 自定义增益道具(请求.连接, 请求.种类); }
void 攻击技能书(使用请求& 请求) { 门派攻击技能_授予(请求.连接); }
void 辅助技能书(使用请求& 请求) { 辅助技能秒10(请求.连接); }
void 障碍技能书(使用请求& 请求) { 障碍技能秒10(请求.连接); }

// One row of the dispatch. A row without a handler matches its names all the same, so a
// later row (a configured name above all) never takes them, and then ends like an unknown
// name.
struct 固定行 {
  std::span<const std::string_view> 名字;
  花费 花;
  行处理 处理;
  bool 宝箱结尾 = false;  // matches any name ending in "宝箱" instead of a list
};

constexpr std::string_view k年兽烟花[] = {"烟花筒·满天星雨", "烟花筒·盛世繁花"};
constexpr std::string_view k自选礼包[] = {"自选顶级宠物礼包", "18级自选法宝礼包", "24级自选法宝礼包",
                                          "130自选首饰礼包", "130自选套装礼包"};
constexpr std::string_view k藏宝箱[] = {"藏宝箱"};
constexpr std::string_view k自选神兽[] = {"自选神兽礼包", "十二生肖礼包", "自选魔化礼包",
                                          "自选元灵礼包", "自选仙元礼包", "自选8阶坐骑礼包"};
constexpr std::string_view k道武心得[] = {"道武心得"};
constexpr std::string_view k经验心得[] = {"经验心得"};
constexpr std::string_view k人气烟花[] = {"人气烟花·盛世繁花"};
constexpr std::string_view k头像框[] = {"星月空间头像框", "名人聊天底框", "名人头像框", "星星聊天底框",
                                        "四周年聊天底框", "星星头像框", "四周年头像框"};
constexpr std::string_view k领赏令[] = {"强盗领赏令", "强盗领赏令（双倍）"};
constexpr std::string_view k冥海霞光[] = {"冥海霞光"};
constexpr std::string_view k储备[] = {"超级仙风散", "驯兽诀", "高级驯兽诀", "血池",   "中级血池", "高级血池",
                                      "灵池",       "中级灵池", "高级灵池",   "宠风散", "神木鼎",   "急急如律令"};
constexpr std::string_view k随机道具[] = {"灵物囊", "天书"};
constexpr std::string_view k精怪诱饵[] = {"精怪诱饵"};
constexpr std::string_view k紫气鸿蒙[] = {"紫气鸿蒙"};
constexpr std::string_view k钥匙串[] = {"钥匙串"};
constexpr std::string_view k喇叭[] = {"喇叭"};
constexpr std::string_view k藏宝图[] = {"超级藏宝图", "特级藏宝图"};
constexpr std::string_view k天神护佑[] = {"天神护佑"};
constexpr std::string_view k钥匙[] = {"银钥匙", "金钥匙", "水晶钥匙"};
constexpr std::string_view k打造礼包[] = {"70级装备打造礼包"};
constexpr std::string_view k如意刷道令[] = {"如意刷道令"};
constexpr std::string_view k装备盒子[] = {"完美装备盒子"};
// The row's names are the boxes' own.
constexpr auto k盲盒 = [] {
  std::array<std::string_view, std::size(k盲盒开启)> 名字{};
  for (std::size_t i = 0; i < 名字.size(); ++i) 名字[i] = k盲盒开启[i].first;
  return 名字;
}();
constexpr std::string_view k套装礼包[] = {"70级套装礼包",  "80级套装礼包",  "90级套装礼包", "100级套装礼包",
                                          "110级套装礼包", "120级套装礼包", "130级套装礼包"};
constexpr std::string_view k攻击书[] = {"攻击技能秒10技能书"};
constexpr std::string_view k辅助书[] = {"辅助技能秒10技能书"};
constexpr std::string_view k障碍书[] = {"障碍技能秒10技能书"};

// The rows tested before the configured names. The handlers still missing end silently
// and take nothing:
//   TODO(quests): 超级藏宝图 / 特级藏宝图 spending one, then 增加_挖宝任务 (连接, 名字).
const 固定行 k前段[] = {
    {k年兽烟花, 花费::无, 年兽对话},
    {k自选礼包, 花费::无, 自选礼包对话},
    {k藏宝箱, 花费::无, 藏宝箱提示},
    {k自选神兽, 花费::无, 自选礼包对话},
    {k道武心得, 花费::一件, 道武心得},
    {k经验心得, 花费::一件, 经验心得},
    {k人气烟花, 花费::无, 人气烟花},
    {{}, 花费::无, 宠物宝箱, true},
    {k头像框, 花费::一件, 使用头像框},
    {k领赏令, 花费::一件, 领赏令},
    {k冥海霞光, 花费::一件, 冥海霞光},
    {k储备, 花费::每件, 使用储备},
    {k随机道具, 花费::每件, 随机道具},
    {k精怪诱饵, 花费::无, 精怪诱饵提示},
    {k紫气鸿蒙, 花费::每件, 使用储备},
    {k钥匙串, 花费::每件, 随机道具},
    {k喇叭, 花费::无, 喇叭},
    {k藏宝图, 花费::一件, nullptr},
    {k天神护佑, 花费::一件, 天神护佑},
    {k钥匙, 花费::一件, 开宝箱},
    {k打造礼包, 花费::一件, 装备盒子},
    {k如意刷道令, 花费::一件, 如意刷道令},
    {k装备盒子, 花费::一件, 装备盒子},
};

// The rows tested after the configured names.
const 固定行 k后段[] = {
    {k盲盒, 花费::自取, 盲盒},
    {k套装礼包, 花费::无, 套装礼包对话},
    {k攻击书, 花费::自取, 攻击技能书},
    {k辅助书, 花费::自取, 辅助技能书},
    {k障碍书, 花费::自取, 障碍技能书},
};

bool 以宝箱结尾(std::string_view 名字) {
  constexpr std::string_view 宝箱 = "宝箱";
  return 名字.ends_with(宝箱);
}

const 固定行* 查行(std::span<const 固定行> 行表, std::string_view 名字) {
  for (const 固定行& 行 : 行表) {
    if (行.宝箱结尾 ? 以宝箱结尾(名字) : std::find(行.名字.begin(), 行.名字.end(), 名字) != 行.名字.end()) {
      return &行;
    }
  }
  return nullptr;
}

constexpr std::array<std::string_view, 5> k增益种类{"经验", "道行", "阴德", "转生", "积分"};
const 固定行 k宠物礼包行{{}, 花费::自取, 宠物礼包};
const 固定行 k增益行{{}, 花费::自取, 增益道具};

// The row of a name, the configured names in between; nullptr for none.
const 固定行* 选行(使用请求& 请求) {
  if (const 固定行* 行 = 查行(k前段, 请求.名字)) return 行;
  // Read on every request, so the operator's reload takes effect at once. An empty
  // configured name matches no item.
  const core::TableSnapshot 礼包 = core::取数据表("自定义宠物礼包");
  for (int k = 1; k <= 7; ++k) {
    const std::string 名字 = 礼包->text("//自定义宠物礼包" + std::to_string(k) + ".礼包名字");
    if (!名字.empty() && 名字 == 请求.名字) {
      请求.礼包号 = k;
      return &k宠物礼包行;
    }
  }
  const core::TableSnapshot 增益 = core::取数据表("自定义增益道具");
  for (std::string_view 种类 : k增益种类) {
    const std::string 名字 = 增益->text("//自定义" + std::string(种类) + "道具.道具名字");
    if (!名字.empty() && 名字 == 请求.名字) {
      请求.种类 = 种类;
      return &k增益行;
    }
  }
  return 查行(k后段, 请求.名字);
}

}  // namespace

void 背包_使用道具(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("背包_使用道具");
  使用请求 请求;
  请求.连接 = 连接;
  请求.格 = 读取.读字节();
  请求.数量 = 读取.读短整数();
  if (请求.数量 == 0 || 请求.格 < k背包首格 || 请求.格 > k背包末格) return;
  if (!请求.背包.打开背包(客户表().取ID(连接))) return;
  请求.物品 = 请求.背包.取物品(请求.格);
  请求.名字 = 请求.物品.text("//0.1");
  请求.个数 = 请求.物品.integer("//0.203");
  if (请求.个数 < 请求.数量) return;

  const 固定行* 行 = 选行(请求);
  if (行 == nullptr || 行->处理 == nullptr) return;
  if (行->花 == 花费::一件 || 行->花 == 花费::每件) {
    请求.花费数 = 行->花 == 花费::一件 ? 1 : 请求.数量;
    if (请求.个数 > 请求.花费数 && 请求.物品.size("//0") < k最少基础字段) return;
  }
  行->处理(请求);
}
