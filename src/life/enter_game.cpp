#include "life/enter_game.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "fashion/store_memory.h"
#include "character/appearance.h"
#include "character/bonus_packet.h"
#include "character/computation.h"
#include "character/document.h"
#include "character/grants.h"
#include "character/mail_store.h"
#include "character/misc_tip.h"
#include "character/panel_packet.h"
#include "character/save_cycle.h"
#include "character/settings.h"
#include "character/skills.h"
#include "character/title_packet.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "economy/trade_step.h"
#include "items/item_grant.h"
#include "items/item_packet.h"
#include "items/transformation_cards.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "life/daily_reset.h"
#include "net/enter_game_packets.h"
#include "net/hex_bytes.h"
#include "session/index_tables.h"
#include "life/login.h"
#include "net/network_events.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "pets/guardians/battle_setup.h"
#include "pets/login_resend.h"
#include "rankings/requests.h"
#include "social/friends/friend_list.h"
#include "social/gangs/gang_members.h"
#include "social/gangs/gang_table.h"
#include "world/appearance_packets.h"
#include "social/mail/mail_list.h"
#include "quests/activities/transformation_pen.h"
#include "quests/main_quest.h"
#include "quests/task_tracking.h"
#include "world/map_entry.h"

namespace {

// Seconds away after which the next entry opens the offline reward.
constexpr std::int32_t kOfflineSeconds = 600;

// Maps a character may not enter on (instances and event maps it was saved in): it
// starts in the capital instead.
constexpr std::array<std::int32_t, 4> kNoEntryMaps{38004, 29002, 37000, 40000};
constexpr 坐标记录 kCapitalGate{95, 64, 6, 5000};
// Where a character without a saved map starts.
constexpr 坐标记录 kStart{96, 64, 5, 5000};

void 追加(发送缓冲& 缓冲, std::string_view 十六进制) { 缓冲.追加(十六进制到字节集(十六进制)); }

// A GM's block ends at its 封闭时长 when it has one (above 0); one without stays.
bool 封闭已过(const 配置表& 文档) {
  const std::int32_t 到期 = 文档.integer("封闭时长");
  return 到期 > 0 && 取时间戳() >= 到期;
}

// The refusals that keep the connection: a document that could not be read (its 等级
// reads 0) and a character a GM has locked.
bool 可以进入(net::ConnectionId 连接, const 配置表& 文档) {
  if (文档.integer("等级") == 0) {
    登陆提示(连接, "数据库繁忙");
    return false;
  }
  if (文档.integer("封闭角色") == 1 && !封闭已过(文档)) {
    登陆提示(连接, "#n角色已被GM封闭!");
    return false;
  }
  return true;
}

坐标记录 进入坐标(const 配置表& 文档) {
  坐标记录 坐标 = kStart;
  if (const std::int32_t 地图 = 文档.integer("map"); 地图 != 0) {
    坐标 = {文档.integer("x"), 文档.integer("y"), 文档.integer("z"), 地图};
  }
  for (std::int32_t 地图 : kNoEntryMaps) {
    if (坐标.地图 == 地图) return kCapitalGate;
  }
  return 坐标;
}

// The starting goods of a brand-new character.
void 新人上线(net::ConnectionId 连接, 配置表& 文档) {
  TRACE_ROUTINE("新人上线");
  文档.set_int("新手", 1);
  增加_主线任务(连接, 文档.integer("ID"), 1);
  角色_初始化称谓(文档);
  const core::TableSnapshot 新人 = core::取数据表("新人上线道具称谓");
  文档.set_text("称谓", 新人->text("//新人上线物品称谓.称谓"));
  // A key the operator left empty gives nothing (not a "没有道具配置:" tip).
  for (const char* 键 : {"//新人上线物品称谓.道具1", "//新人上线物品称谓.道具2", "//新人上线物品称谓.道具3",
                        "//新人上线物品称谓.道具4"}) {
    if (const std::string 道具 = 新人->text(键); !道具.empty()) 获得道具(连接, 道具, 1);
  }
  // A level of 0 is what an unreadable document reads as, so a missing or broken table
  // must not give it: the character could never enter again.
  if (const std::int32_t 等级 = 新人->integer("//新人上线等级道行.默认等级"); 等级 > 0) 文档.set_int("等级", 等级);
  文档.set_int("道行", 新人->integer("//新人上线等级道行.默认道行"));
  if (const std::string 宠物 = core::主配置()->text("//cs.新手宠物"); !宠物.empty()) 获得宠物(连接, 宠物);
}

// A welcome for a big spender, to everyone online, as the operator has switched it on.
void 土豪上线播报(const 配置表& 文档) {
  const core::TableSnapshot 配置 = core::主配置();
  if (配置->text("//xs.土豪上线播报") != "真") return;
  const std::int32_t 累计 = 文档.integer("累计");
  if (累计 < 配置->integer("//xs.土豪上线播报起步金额")) return;
  发送缓冲 缓冲;
  if (配置->text("//xs.横幅播报") == "真") 横幅包(土豪上线文本(累计, 文档.text("名字")), 8, 缓冲);
  if (配置->text("//xs.撒花播报") == "真") 玫瑰花撒花包(0, 缓冲);
  if (配置->text("//xs.音乐播报") == "真") 玫瑰花边框包(true, 缓冲);
  服务_群发_HP(缓冲);
}

}  // namespace

bool 账号名字取ID(std::string_view sid, std::string_view 名字, std::int32_t& 角色ID) {
  TRACE_ROUTINE("账号名字取ID");
  // The sid column defaults to the empty text: a session without a sid must not match
  // the rows that belong to nobody.
  if (sid.empty()) return false;
  const core::DbResult 结果 = 游戏库连接池().run(core::GameSql::select_owned_character_id, {名字, sid});
  if (!结果.has_row()) return false;
  角色ID = core::text_to_int32(结果.text(0, 0));
  return 角色ID != 0;
}

void 角色_初始化称谓(配置表& 文档) {
  配置表 称谓 = 文档.object("所有称谓");
  称谓.set_text("无显示", "");
  文档.set_object("所有称谓", 称谓);
}

namespace {

// One entry on its way between the logic executor and the worker pool.
struct 进入请求 {
  net::ConnectionId 连接 = 0;
  std::int32_t 槽号 = 0;
  std::string 名字;
  std::string sid;
  bool 找到 = false;
  std::int32_t 角色ID = 0;
  // The cached document, else the stored one, for the refusals.
  角色文档 库文档;
  // The icon of the gang that document names, read with it (0: none read).
  std::int32_t 帮派ID = 0;
  std::string 帮派图标;
};
using 进入请求指针 = std::shared_ptr<进入请求>;

// Each step of an entry ends by letting the session's waiting packets run, however it
// ends, unless it hands the entry on to a later step.
class 会话续行 {
 public:
  explicit 会话续行(net::ConnectionId 连接) : 连接_(连接) {}
  ~会话续行() {
    if (!交出_) net::放开会话(连接_);
  }
  会话续行(const 会话续行&) = delete;
  会话续行& operator=(const 会话续行&) = delete;
  // Before the call that may run the next step at once.
  void 交出() { 交出_ = true; }

 private:
  net::ConnectionId 连接_;
  bool 交出_ = false;
};

// The session the request came from still plays on this connection: a second login may
// have thrown it out while its character was read.
bool 会话仍在(const 进入请求& 请求) {
  std::int32_t 槽号 = 0;
  return 索引表().取客户索引(请求.连接, 槽号) && 槽号 == 请求.槽号;
}

// The entry proper, once the character is cached and bound to the session.
void 进入游戏(const 进入请求& 请求, 角色文档 文档) {
  const net::ConnectionId 连接 = 请求.连接;
  const std::int32_t 角色ID = 请求.角色ID;
  const 坐标记录 坐标 = 进入坐标(文档);
  坐标记录 寻路目标;
  客户表().置坐标(连接, 坐标, 寻路目标, false);
  // The appearance stores are read beside the entry, ready for the first dialog.
  fashion::预载外观(角色ID);

  验证时间戳(文档, false);
  // A disguise of the pen that ran out while away ends on this copy, which the entry
  // writes back: a change to the cached document would be overwritten by it.
  变身笔_进入检查(角色ID, 文档);
  const bool 首次进入 = 文档.integer("新手") == 0;
  if (首次进入) 新人上线(连接, 文档);
  计算角色(文档, true);

  const std::int32_t 现在 = 取时间戳();
  const std::int64_t 离开秒数 = std::int64_t{现在} - 文档.integer("统计登录时间");
  if (离开秒数 >= kOfflineSeconds && 文档.integer("离线领取") != 1) {
    文档.set_int("离线领取", 1);
    文档.set_int("下线时间", 离开秒数);
    文档.set_int("离线开关", 0);
  }
  文档.set_int("统计登录时间", 现在);
  置角色(文档);

  // The panels first: the client draws the rest on top of them.
  发送缓冲 缓冲;
  追加(缓冲, 进入游戏包::服务器校验);
  追加(缓冲, 进入游戏包::D111);
  快速_角色面板(缓冲, 文档, 0);
  快速_角色增益(缓冲, 文档, false);
  追加(缓冲, 进入游戏包::窗口39);
  服务_Send_快速(连接, 缓冲);
  缓冲.清空();

  取门派包一(缓冲, 文档);
  取门派包二(缓冲, 文档);
  加载地图玩家源(连接, 0, 坐标);
  初始化背包(连接, 角色ID);
  宠物_初始化宠物(连接, 文档);
  更新人物小头像(缓冲, 角色ID, 文档.integer("头像"));
  初始化技能(连接, 角色ID);
  初始化守护(连接, 角色ID);
  初始化任务(连接, 角色ID);
  初始化变身卡包(连接);
  rankings::排行显示个人排行(连接);
  取门派包二(缓冲, 文档);
  取服务包(缓冲);
  取福利包(缓冲, 连接, 0);
  取实名包(缓冲, 连接);
  // Sends what is collected so far and keeps it: the buffer goes out once more below,
  // which the client expects.
  取5201包并发送(连接, 缓冲);
  节日活动(连接);

  const std::int32_t 帮派ID = 文档.integer("帮派ID");
  帮派_进入游戏(连接, 文档);
  // A character in no gang is told gang 0, as its panel says.
  初始化帮派信息(缓冲, 角色ID, 文档.text("帮派名称"), 文档.text("帮派职位"), 帮派ID != 0 ? 帮派ID + k帮派ID偏移 : 0);
  取服务包(缓冲);
  取福利包(缓冲, 连接, 0);
  // The client shows the system panel's switches as stored; each goes out at once.
  for (const char* 设置 : {"refuse_fight", "award_supply_pet", "refuse_shock"}) 系统设置(连接, 设置);
  取界面包(缓冲, 文档.integer("等级"));
  取会员包(缓冲, 文档.integer("会员"), 文档.integer("会员类型"), 文档.integer("会员福利"));
  角色_取珍宝包(缓冲);
  取杂项提示(缓冲, "你在#R1线#n上线了");
  // Saves the document and sends the refreshed bonus and panel packets on its own.
  角色_取称号包(缓冲, 文档);

  发送缓冲 好友缓冲;
  初始化好友(好友缓冲, 角色ID);
  服务_Send_快速(连接, 好友缓冲);
  上下线更新所有好友(角色ID, 1);

  发送缓冲 元婴缓冲;
  取元婴状态包(元婴缓冲, 文档.integer("元婴状态"), 文档.integer("元婴类型"));
  服务_Send(连接, 元婴缓冲.取内容());

  追加(缓冲, 进入游戏包::增益头);
  追加(缓冲, 进入游戏包::窗口20010);
  追加(缓冲, 进入游戏包::拜师任务);
  追加(缓冲, 进入游戏包::掩码实名);
  取网页包(缓冲);
  if (文档.integer("地府历练完成") == 1) 追加(缓冲, 进入游戏包::地府历练完成);
  服务_Send_快速(连接, 缓冲);

  // The others on the map see the character now.
  角色_更新当前(连接);

  // The client expects the mail list twice.
  for (int 次 = 0; 次 < 2; ++次) {
    缓冲.清空();
    邮件类 邮箱;
    if (邮箱.打开(角色ID)) {
      邮件文档 邮件;
      邮箱.取所有邮件(邮件);
      初始化邮件_快速_Vey(缓冲, 邮件);
      服务_Send_快速(连接, 缓冲);
    }
  }

  if (帮派ID != 0) {
    缓冲.清空();
    // The gang's own icon: a member that joined has none in its document. Its row was read
    // on the worker with the document; a gang changed since then shows none.
    帮派图标包(角色ID, 缓冲, 请求.帮派ID == 帮派ID ? 请求.帮派图标 : std::string());
    群发_地图(坐标.地图, 缓冲);
    服务_Send_快速(连接, 缓冲);
  }

  角色_启动时间(连接);

  // Gang members get the panel once more, from the document as saved by now.
  if (const auto 已存 = 看角色(角色ID); 已存->integer("帮派ID") != 0) {
    发送缓冲 面板缓冲;
    快速_角色面板(面板缓冲, *已存, 连接);
  }

  // The first-recharge gift of a new character: 30 recharge units at the ratios (balance
  // per unit) the operator's boxes show now.
  if (首次进入 && core::ConsoleModel::instance().check("选择框2")) {
    获得金元宝(连接, 充值折算(30, "编辑框31"), "角色_进入游戏");
    获得抽奖(连接, 充值折算(30, "编辑框30"), "充值");
    文本提示(连接, "恭喜你充值了#R30元");
  }

  土豪上线播报(文档);
  客户表().置开关宝箱(连接, 0, 0);
  // Trades that a stop or a crash left unsettled end now.
  economy::交易恢复(角色ID);
}

void 进入_已载入(const 进入请求指针& 请求, bool 成功) {
  会话续行 续行(请求->连接);
  // The load logged why; the player is told to come back rather than left guessing.
  if (!成功) {
    登陆提示(请求->连接, "数据读取失败，请重新连接");
    服务_断开(请求->连接);
    放开角色(请求->角色ID);
    return;
  }
  角色文档 文档 = 取角色(请求->角色ID);
  // A refused character is not played: its documents go back to Memcached alone.
  if (!可以进入(请求->连接, 文档)) {
    放开角色(请求->角色ID);
    return;
  }
  // A block whose time has passed is lifted by the entry; 进入游戏 stores the document.
  if (文档.integer("封闭角色") == 1) 文档.set_int("封闭角色", 0);
  if (!客户表().置ID(请求->连接, 请求->角色ID)) {
    服务_断开(请求->连接);
    放开角色(请求->角色ID);
    return;
  }
  进入游戏(*请求, std::move(文档));
}

void 进入_已找到(const 进入请求指针& 请求) {
  const net::ConnectionId 连接 = 请求->连接;
  会话续行 续行(连接);
  // A client that left meanwhile gets nothing loaded; its close runs once this ends.
  if (net::session_closed(连接) || !会话仍在(*请求)) return;
  if (!请求->找到) {
    服务_断开(连接);
    return;
  }
  // A session plays one character. Entering its own again (the sex change does) is fine;
  // another would leave the first bound to this connection with nobody playing it.
  if (const std::int32_t 在玩 = 客户表().取ID(连接); 在玩 != 0 && 在玩 != 请求->角色ID) return;

  // A refused character must leave nothing behind: checked before its documents are
  // cached (a locked one would otherwise stay cached, and locked, after the lock is lifted
  // in its row) and before it is bound, saved or announced.
  // A character held in memory is read there; otherwise the worker read the cache (or the
  // row) already.
  const std::shared_ptr<const 角色文档> 文档 =
      文档缓存().held(请求->角色ID) ? 看角色(请求->角色ID) : std::make_shared<const 角色文档>(std::move(请求->库文档));
  if (!可以进入(连接, *文档)) return;
  续行.交出();
  ID创建缓存(std::to_string(请求->角色ID), [请求](bool 成功) { 进入_已载入(请求, 成功); });
}

}  // namespace

void 角色_进入游戏(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("角色_进入游戏");
  const std::string 名字 = 读取.读文本();
  std::int32_t 槽号 = 0;
  if (!索引表().取客户索引(连接, 槽号)) {
    记录日志(名字 + std::to_string(连接));
    服务_断开(连接);
    return;
  }

  // The database is read on the worker pool; until the entry ends, the session's later
  // packets (and its close) wait.
  账号记录 账号;
  客户表().取账号(连接, 账号);
  net::保持会话(连接);
  auto 请求 = std::make_shared<进入请求>();
  请求->连接 = 连接;
  请求->槽号 = 槽号;
  请求->名字 = 名字;
  请求->sid = 账号.sid;
  core::post_worker_then_logic(
      [请求] {
        // Only a character of the session's own account can be entered.
        请求->找到 = 账号名字取ID(请求->sid, 请求->名字, 请求->角色ID);
        if (!请求->找到) return;
        // A cached document is newer than the row; a text that is no JSON reads as the
        // empty document, refused below.
        if (std::optional<std::string> 缓存 = 文档缓存().get(角色文档键(请求->角色ID))) {
          请求->库文档.parse(*缓存);
        } else {
          MySQL_取角色(请求->角色ID, 请求->库文档);
        }
        if (const std::int32_t 帮派ID = 请求->库文档.integer("帮派ID"); 帮派ID != 0) {
          帮派类型 帮派;
          ID取帮派(帮派ID, 帮派);
          请求->帮派ID = 帮派ID;
          请求->帮派图标 = 帮派.帮派图标;
        }
      },
      [请求] { 进入_已找到(请求); }, {core::WorkKind::entry});
}
