#include "world/npc_click.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "battle/monsters/registry.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "quests/star_lords.h"
#include "world/dialog_packets.h"
#include "world/figure_table.h"
#include "world/figures.h"
#include "world/map_cache.h"
#include "world/mercenaries.h"
#include "world/steward.h"
#include "world/story_dialogs.h"

namespace {

struct 区间 {
  std::int32_t 起;
  std::int32_t 止;
  bool 含(std::int32_t id) const { return id >= 起 && id <= 止; }
};
constexpr 区间 k妖塔守卫{800086, 800130};
constexpr 区间 k守护神{800000, 801100};
constexpr 区间 k点击怪物{99999, 129999};
constexpr 区间 k假人{1000000, 2000000};

constexpr std::int32_t k白帮忙 = 16286;
constexpr std::int32_t k白帮忙头像 = 6010;
// The dialogs the click builds itself close with 00; the service menus close with 01.
constexpr std::uint8_t k点击结尾 = 0;

// Every dialog of the click: form 1, closing byte 00, in a send of its own.
void 发送点击对话(net::ConnectionId 连接, std::int32_t NPC, std::int32_t 头像, std::string_view 内容,
                std::string_view 名称) {
  发送缓冲 缓冲;
  取NPC对话包(连接, 缓冲, NPC, 头像, 对话框形式::对话, 内容, 名称, k点击结尾);
  服务_Send_快速(连接, 缓冲);
}

// A figure's dialog: portrait and name from the JSON of its character (empty when it
// does not parse), the text from its row.
void 发送人物对话(net::ConnectionId 连接, std::int32_t NPC, std::string_view 人物文本, std::string_view 对话) {
  const 配置表 人物 = 配置表::from_text(人物文本);
  发送点击对话(连接, NPC, 人物.integer("头像"), 对话, 人物.text("名字"));
}

// The monster of the registry with that id when it stands on the map.
const 怪物记录* 取地图上的怪物(std::int32_t 地图, std::int32_t 怪物) {
  const 怪物记录* 记录 = 怪物注册表().取怪物(怪物);
  return 记录 != nullptr && 记录->integer("地图") == 地图 ? 记录 : nullptr;
}

// Options of a map NPC's dialog that only a GM is shown: their routine acts for a GM
// session alone (filling the purses to the cap), and to anyone else they would do nothing.
constexpr std::array<std::string_view, 1> kGM选项{"领取无限金银元宝"};

// The dialog without the options a GM alone is shown ("[label]" or "[label/command]").
std::string 去掉GM选项(std::string 对话) {
  std::size_t 起 = 对话.find('[');
  while (起 != std::string::npos) {
    const std::size_t 止 = 对话.find(']', 起);
    if (止 == std::string::npos) break;
    std::string_view 项 = std::string_view(对话).substr(起 + 1, 止 - 起 - 1);
    if (const std::size_t 斜线 = 项.find('/'); 斜线 != std::string_view::npos) 项.remove_prefix(斜线 + 1);
    if (std::ranges::find(kGM选项, 项) != kGM选项.end()) {
      对话.erase(起, 止 - 起 + 1);
      起 = 对话.find('[', 起);
    } else {
      起 = 对话.find('[', 止);
    }
  }
  return 对话;
}

// The map NPC of 1036: the task options bound to it, then its own dialog. False when the
// player's map has no such NPC with a figure.
bool 触发地图NPC对话(net::ConnectionId 连接, std::int32_t NPC, std::int32_t 地图, const 任务类& 任务) {
  std::string 内容;
  任务.检测NPC任务(NPC, 内容);
  std::int32_t 图标 = 0;
  std::string 名称;
  std::string 对话;
  if (!地图缓存().取NPC对话(地图, NPC, 图标, 名称, 对话)) return false;
  内容 += 是GM(连接) ? 对话 : 去掉GM选项(std::move(对话));
  发送点击对话(连接, NPC, 图标, 内容, 名称);
  return true;
}

// 白帮忙 offers his daily 助人为乐 menu at each click, but while the report of a day's
// helping waits to be claimed: his own dialog then carries the report's two options, which
// the menu would close. A day already helped, or an errand held, answers the menu's
// options with their refusal's tip (the menu kept from such a player, a taking or sweep
// sent again answered with the close alone).
bool 显示助人菜单(const 任务类& 任务) { return 任务.取任务("助人为乐").integer("进度") < 4; }

}  // namespace

void NPC_触发对话(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("NPC_触发对话");
  const std::int32_t NPC = 读取.读整数();
  读取.读字节();
  点击NPC(连接, NPC);
}

void 点击NPC(net::ConnectionId 连接, std::int32_t NPC) {
  const 坐标记录 坐标 = 客户表().取坐标(连接);

  if (k妖塔守卫.含(NPC)) {
    if (触发妖塔守护对话(连接, NPC)) return;
  } else if (k守护神.含(NPC)) {
    if (触发守护神对话(连接, NPC)) return;
  }
  if (k点击怪物.含(NPC)) {
    触发怪物对话(连接, NPC);
    return;
  }
  if (是否星君ID(NPC)) {
    触发星君对话(连接, NPC);
    return;
  }
  if (触发雕像对话(连接, NPC)) return;
  if (k假人.含(NPC)) {
    触发假人对话(连接, NPC);
    return;
  }
  任务类 任务;
  任务.打开(客户表().取ID(连接));
  if (!触发地图NPC对话(连接, NPC, 坐标.地图, 任务)) return;
  if (NPC == k白帮忙 && 显示助人菜单(任务)) {
    关闭对话(连接);
    组合npc对话框(连接, k白帮忙, "白帮忙", k白帮忙头像,
                  "天墉城里的百姓有了麻烦事都爱找我帮忙，忙不过来啊，你能来帮帮忙吗？[【领取】助人为乐][【扫荡】助人为乐][离开]");
  }
}

bool 触发妖塔守护对话(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("触发妖塔守护对话");
  // A guard stands on its floor of the tower: only a climber of that floor, in the tower,
  // is shown it, and only such a one talks to it (its dialog offers the floor's fight).
  if (客户表().取坐标(连接).地图 != k妖塔地图) return false;
  const std::optional<配置表> 字段 = 取本层守卫(NPC, 客户取角色(连接).text("当前妖塔"));
  if (!字段) return false;
  发送点击对话(连接, NPC, 字段->integer("图标"), 字段->text("对话"), 字段->text("名称"));
  return true;
}

bool 触发守护神对话(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("触发守护神对话");
  const std::shared_ptr<const 人物快照> 快照 = 人物表().取();
  const 人物行* 行 = 快照->找守护神(客户表().取坐标(连接).地图, NPC);
  if (行 == nullptr) return false;
  发送人物对话(连接, NPC, 行->角色, 行->对话);
  return true;
}

void 触发怪物对话(net::ConnectionId 连接, std::int32_t 怪物) {
  TRACE_ROUTINE("触发怪物对话");
  const 怪物记录* 记录 = 取地图上的怪物(客户表().取坐标(连接).地图, 怪物);
  if (!记录) return;
  if (记录->text("怪物类型") == "宝箱") {
    客户表().置开关宝箱(连接, 1, 怪物);
    打开宝箱封包(连接);
    return;
  }
  发送点击对话(连接, 怪物, 记录->integer("头像"), 记录->text("对话"), 记录->text("名字"));
}

void 打开宝箱封包(net::ConnectionId 连接) {
  TRACE_ROUTINE("打开宝箱封包");
  服务_Send(连接, 组进度条包(2, 2, "开宝箱中…"));
}

bool 是否星君ID(std::int32_t NPC) { return 是星君NPC(NPC); }

void 触发星君对话(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("触发星君对话");
  std::int32_t 头像 = 0;
  std::string 名称;
  std::string 对话;
  地图缓存().取NPC对话(k通天塔地图, NPC, 头像, 名称, 对话);
  const 角色文档 文档 = 客户取角色(连接);
  任务类 任务;
  任务.打开(客户表().取ID(连接));
  const 任务记录 通天塔 = 任务.取任务("通天塔");
  std::string 内容;
  if (文档.integer("通天塔状态类型") == 2) {
    内容 = "本层星君你#R已经挑战#n，请前往#R下一层#n挑战吧！[离开]";
  } else if (通天塔.integer("对话") == NPC) {
    内容 = "吾奉天命，在此传教天道之根本，汝须用心参悟才是。[烦请星君多多指教/挑战星君][离开]";
  } else {
    内容 = "本层由#R" + 通天塔.text("星君") + "#n负责把守,快快前往挑战吧![离开]";
  }
  发送点击对话(连接, NPC, 头像, 内容, 名称);
}

bool 触发雕像对话(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("触发雕像对话");
  // Only a figure standing on the player's map answers: its rows are in memory, so the
  // click never waits on the database.
  const std::int32_t 地图 = 客户表().取坐标(连接).地图;
  const std::shared_ptr<const 人物快照> 快照 = 人物表().取();
  const 人物行* 行 = 快照->找守护神(地图, NPC);
  if (行 == nullptr) 行 = 快照->找雕像(地图, NPC);
  if (行 == nullptr) return false;
  const std::optional<std::string_view> 列 = 取雕像列(地图, 连接);
  // A player who sees no column gets the row's text under an empty figure.
  发送人物对话(连接, NPC, 列 ? 行->列(*列) : std::string_view{}, 行->对话);
  return true;
}

bool 触发假人对话(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("触发假人对话");
  // Only a mercenary the player's map shows is answered, as memory tells: a click at any
  // other id of the range (a town switched off, an id past its count, a map without
  // them) asks the database nothing.
  if (!地图显示假人(客户表().取坐标(连接).地图, NPC)) return false;
  // The dialog's row is read on the worker pool with the session held: the session's
  // next clicks wait for this one's answer, so a client that repeats the click keeps one
  // read out at a time, and the worker lanes every login needs stay free.
  auto 结果 = std::make_shared<core::DbResult>();
  net::读库后回复(
      连接, [结果, NPC] { *结果 = 游戏库连接池().run(core::GameSql::select_mercenary_dialog, {NPC}); },
      [结果, 连接, NPC] {
        // The dialog carries the clicked id, which is the row's key: the stored figures keep
        // their id under "ID", and a dialog under any other id would send the player's
        // choice to the wrong NPC.
        发送人物对话(连接, NPC, 结果->text(0, "角色"), 结果->text(0, "对话"));
      });
  return true;
}

bool 取怪物坐标(std::int32_t 地图, std::int32_t 怪物, 坐标记录& 坐标) {
  TRACE_ROUTINE("取怪物坐标");
  const 怪物记录* 记录 = 取地图上的怪物(地图, 怪物);
  if (!记录) return false;
  坐标.x = 记录->integer("x");
  坐标.y = 记录->integer("y");
  return true;
}

void 开启星神试炼(net::ConnectionId 连接) {
  TRACE_ROUTINE("开启星神试炼");
  打开剧情对话(连接, k管家NPC, "【星神】星神试炼");
}
