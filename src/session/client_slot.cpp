// The per-slot accessors of 客户类. Plain fields are stored and answered as they are;
// the methods below them carry the rules: walking steps, auto-path targets, the pending
// confirmation, the chat stamp and the scripted dialog.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "character/document.h"
#include "character/pet_store.h"
#include "character/task_store.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/tcp_server.h"

namespace {

// Keyed by character id, not by slot, so 置对话, 取对话 and 对话置空 must all build the key here to reach
// the same document.
std::string 对话键(std::int32_t 角色ID) { return std::to_string(角色ID) + "对话"; }

}  // namespace

// Integer division drops the started minute: 59999 ms gives 0 and 125000 ms gives 2.
std::int32_t 在线分钟(std::optional<std::int64_t> 毫秒) {
  if (!毫秒) return 999999999;
  if (*毫秒 < 60000) return 0;
  return static_cast<std::int32_t>(*毫秒 / 60000);
}

// ---- account

std::int32_t 客户类::取账号(net::ConnectionId 连接, 账号记录& 账号) const {
  const 客户槽记录* 槽 = 取槽(连接);
  // A result of 0 is ambiguous: a session that has logged in but not entered the game also returns
  // 0, with 账号 filled. Without a slot 账号 keeps what the caller put there.
  if (槽 == nullptr) return 0;
  账号 = 槽->账号;
  return 槽->角色ID;
}

std::int32_t 客户类::取权限(net::ConnectionId 连接) const {
  const 客户槽记录* 槽 = 取槽(连接);
  return 槽 != nullptr ? 槽->账号.权限 : 0;
}

void 客户类::取SID(net::ConnectionId 连接, std::string& sid) const {
  if (const 客户槽记录* 槽 = 取槽(连接)) sid = 槽->账号.sid;
}

std::string 客户类::取代理(net::ConnectionId 连接) const {
  const 客户槽记录* 槽 = 取槽(连接);
  return 槽 != nullptr ? 槽->账号.代理 : std::string();
}

// ---- position and state

bool 客户类::置坐标(net::ConnectionId 连接, const 坐标记录& 坐标, 坐标记录& 目标, bool 检查) {
  客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return false;
  // The map's traffic follows the session to its new map.
  if (坐标.地图 != 槽->坐标.地图) net::tcp_server().set_group(连接, 坐标.地图);
  // Stored after the map comparison above, which needs the old position to notice a change of map.
  槽->坐标 = 坐标;
  if (!检查) return false;
  // Only the first target on this map counts, even when a later one is nearer: quests
  // lay their targets out in the order the player is to reach them.
  auto 项 = std::find_if(槽->寻路.begin(), 槽->寻路.end(),
                         [&](const 坐标记录& t) { return t.地图 == 坐标.地图; });
  // Exactly 3.0 away is not yet an arrival. A reached target stays in the list, so further calls
  // near it report it again until 删寻路 removes it.
  if (项 == 槽->寻路.end() || 外部_取坐标距离(*项, 坐标) >= 3.0f) return false;
  目标 = *项;
  return true;
}

坐标记录 客户类::取坐标(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::坐标); }

std::int32_t 客户类::取坐标_ID_状态(net::ConnectionId 连接, 坐标记录& 坐标, 状态记录& 状态) const {
  const 客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return 0;
  坐标 = 槽->坐标;
  状态 = 槽->状态;
  return 槽->角色ID;
}

void 客户类::置状态(net::ConnectionId 连接, const 状态记录& 状态) { 置字段(连接, &客户槽记录::状态, 状态); }

状态记录 客户类::取状态(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::状态); }

void 客户类::置入图时间(net::ConnectionId 连接, core::clock::time_point 时间) {
  置字段(连接, &客户槽记录::入图时间, 时间);
}
core::clock::time_point 客户类::取入图时间(net::ConnectionId 连接) const {
  return 取字段(连接, &客户槽记录::入图时间);
}

// ---- walking

std::int32_t 客户类::置步伐(net::ConnectionId 连接) {
  客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return 0;
  // An escort walks into encounters despite 驱魔.
  任务类 任务;
  // The task is looked up anew on each step, so taking or ending an escort counts from the next
  // step.
  任务.打开(槽->角色ID);
  const bool 押镖 = 任务.是否存在("押送镖银");
  // Leaves before the count, so steps walked under 驱魔 do not bring a later encounter closer.
  if (槽->驱魔 != 0 && !押镖) return 0;
  ++槽->步伐;
  // An escort meets robbers sooner and less predictably: a fresh threshold every step.
  const std::int32_t 门槛 = 押镖 ? 外部_取随机数(3, 7) : 7;
  // Without an escort the seventh counted step fires. With one, a count of 4 fires on a draw of 3
  // or 4 and walks on at 5, where the next step draws again.
  if (槽->步伐 < 门槛) return 0;
  槽->步伐 = 0;
  // The map number doubles as the "encounter" answer, so a caller cannot tell an encounter on map
  // 0 from none, although the count has been reset.
  return 槽->坐标.地图;
}

void 客户类::置驱魔(net::ConnectionId 连接, std::int32_t 值) { 置字段(连接, &客户槽记录::驱魔, 值); }

void 客户类::置寻路(net::ConnectionId 连接, const 坐标记录& 目标) {
  // Appended without a duplicate check; the order of insertion decides which target 置坐标 tests
  // first.
  if (客户槽记录* 槽 = 取槽(连接)) 槽->寻路.push_back(目标);
}

void 客户类::删寻路(net::ConnectionId 连接, const 坐标记录& 目标) {
  客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return;
  // Matches map, x and y exactly, so pass the target as it was stored, for instance the one 置坐标
  // handed back. Of several equal targets just the first goes.
  auto 项 = std::find_if(槽->寻路.begin(), 槽->寻路.end(), [&](const 坐标记录& t) {
    return t.地图 == 目标.地图 && t.x == 目标.x && t.y == 目标.y;
  });
  if (项 != 槽->寻路.end()) 槽->寻路.erase(项);
}

// ---- confirmation

namespace {
// A client window that asks (the 元婴 choice) has no countdown of its own.
constexpr std::chrono::seconds k窗口确定时长{300};
// The answer to a box that closed on the client's last second is still on its way.
constexpr std::chrono::seconds k确定宽限{3};
}  // namespace

void 客户类::置确定(net::ConnectionId 连接, 确定记录& 确定, std::int32_t 秒数) {
  客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return;
  // With 30 seconds the question lapses after 33, grace included; with 0 or a negative number it
  // lapses after 303.
  const std::chrono::seconds 时长 = 秒数 > 0 ? std::chrono::seconds(秒数) : k窗口确定时长;
  // The swap hands the replaced question back in the caller's 确定, expired or not. A session holds
  // one question at a time, so the new one displaces the old.
  std::swap(槽->确定, 确定);
  槽->确定到期 = core::clock::now() + 时长 + k确定宽限;
}

确定记录 客户类::取确定(net::ConnectionId 连接) {
  确定记录 旧;
  客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return 旧;
  // Taking leaves an empty record in the slot, so a question can be answered once; a second call
  // gets the empty record. An expired question is cleared here as well.
  std::swap(槽->确定, 旧);
  // A box the client no longer shows asks nothing: an answer now belongs to another one.
  if (槽->确定到期 < core::clock::now()) 旧 = 确定记录{};
  return 旧;
}

确定记录 客户类::看确定(net::ConnectionId 连接) const {
  const 客户槽记录* 槽 = 取槽(连接);
  // Applies the same expiry as 取确定 but leaves the question in place, so a feature can look at its
  // 类型 before deciding to take it.
  if (槽 == nullptr || 槽->确定到期 < core::clock::now()) return 确定记录{};
  return 槽->确定;
}

// ---- offered dialog options

namespace {
// Counts remembered NPCs per session, not options; it bounds what a long session can pile up.
constexpr std::size_t k对话选项上限 = 32;
}  // namespace

void 客户类::置对话选项(net::ConnectionId 连接, std::int32_t NPC, std::vector<std::string> 选项) {
  客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return;
  auto& 表 = 槽->对话选项;
  // Dropping the NPC's old entry before the size test keeps one entry per NPC and moves it to the
  // end. The front is then the NPC whose dialog is oldest, the one to evict. An NPC already among
  // 32 leaves 31 here, so nobody else is pushed out.
  std::erase_if(表, [NPC](const 对话选项记录& 记录) { return 记录.NPC == NPC; });
  if (表.size() >= k对话选项上限) 表.erase(表.begin());
  表.push_back({NPC, std::move(选项)});
}

bool 客户类::是对话选项(net::ConnectionId 连接, std::int32_t NPC, std::string_view 文本) const {
  const 客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return false;
  for (const auto& 记录 : 槽->对话选项) {
    // With one entry per NPC the first match decides. The text must equal an option in full.
    if (记录.NPC == NPC) return std::ranges::find(记录.选项, 文本) != 记录.选项.end();
  }
  return false;
}

// ---- times

void 客户类::喊话(net::ConnectionId 连接, std::int32_t& 角色ID, std::int32_t& 上次时间) {
  客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return;
  角色ID = 槽->角色ID;
  上次时间 = 槽->喊话时间;
  // Reading the old stamp and writing the new one happen in one call, so an attempt that the
  // caller then refuses still renews the stamp.
  槽->喊话时间 = 取时间戳();
}

bool 喊话过快(net::ConnectionId 连接) {
  // The zeros matter: 喊话 leaves them alone when there is no slot, and 0 also means no earlier
  // shout, so both cases answer "not too fast". After a shout at 100, another at 100 is refused
  // and one at 101 passes.
  std::int32_t 角色ID = 0, 上次时间 = 0;
  客户表().喊话(连接, 角色ID, 上次时间);
  // Stamps are whole seconds: "less than a second" is the same second.
  return 上次时间 != 0 && std::int64_t{取时间戳()} - 上次时间 < 1;
}

void 客户类::取接入时间(net::ConnectionId 连接, std::int32_t& 角色ID, std::int32_t& 接入时间) const {
  const 客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return;
  角色ID = 槽->角色ID;
  接入时间 = 槽->接入时间;
}

std::int32_t 客户类::取在线时长(net::ConnectionId 连接) const {
  std::optional<std::int64_t> 毫秒;
  // This is the age of the connection, so time spent before entering the game counts too, unlike
  // 接入时间, which 置ID sets.
  if (auto 时长 = net::tcp_server().connect_period(连接)) 毫秒 = 时长->count();
  return 在线分钟(毫秒);
}

// ---- switches

void 客户类::置自动开关(net::ConnectionId 连接, std::int32_t 值) { 置字段(连接, &客户槽记录::自动开关, 值); }

void 客户类::取自动开关(net::ConnectionId 连接, std::int32_t& 开关, std::int32_t& 角色ID) const {
  const 客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return;
  开关 = 槽->自动开关;
  角色ID = 槽->角色ID;
}

void 客户类::置后台(net::ConnectionId 连接, std::int32_t 值) { 置字段(连接, &客户槽记录::后台, 值); }
std::int32_t 客户类::取后台(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::后台); }

// ---- quiz

void 客户类::置答题(net::ConnectionId 连接, std::string_view 题目) {
  置字段(连接, &客户槽记录::答题, std::string(题目));
}
std::string 客户类::取答题(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::答题); }
void 客户类::置答对数(net::ConnectionId 连接, std::int32_t 值) { 置字段(连接, &客户槽记录::答对数, 值); }
std::int32_t 客户类::取答对数(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::答对数); }
void 客户类::置答题奖励(net::ConnectionId 连接, std::int32_t 值) { 置字段(连接, &客户槽记录::答题奖励, 值); }
std::int32_t 客户类::取答题奖励(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::答题奖励); }
void 客户类::置答题进度(net::ConnectionId 连接, std::int32_t 值) { 置字段(连接, &客户槽记录::答题进度, 值); }
std::int32_t 客户类::取答题进度(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::答题进度); }
void 客户类::置答题所问(net::ConnectionId 连接, const 所问记录& 所问) { 置字段(连接, &客户槽记录::答题所问, 所问); }
所问记录 客户类::取答题所问(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::答题所问); }

void 客户类::置引魂事件ID(net::ConnectionId 连接, std::int32_t 值) { 置字段(连接, &客户槽记录::引魂事件ID, 值); }
std::int32_t 客户类::取引魂事件ID(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::引魂事件ID); }
void 客户类::置引魂待结(net::ConnectionId 连接, std::int32_t 值) { 置字段(连接, &客户槽记录::引魂待结, 值); }
std::int32_t 客户类::取引魂待结(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::引魂待结); }

// ---- treasure digging

void 客户类::置开关宝箱(net::ConnectionId 连接, std::int32_t 标志, std::int32_t 值) {
  客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return;
  槽->是否宝箱 = 标志;
  // A 值 of 0 means "leave as it is": after (1, 50) a call with (0, 0) clears the flag and keeps
  // 50.
  if (值 != 0) 槽->宝箱值 = 值;
}

std::int32_t 客户类::取是否宝箱(net::ConnectionId 连接, std::int32_t& 值) const {
  const 客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return 0;
  值 = 槽->宝箱值;
  return 槽->是否宝箱;
}

void 客户类::置自动挖宝(net::ConnectionId 连接, std::int32_t 值) { 置字段(连接, &客户槽记录::自动挖宝, 值); }
std::int32_t 客户类::取自动挖宝(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::自动挖宝); }
void 客户类::置挖宝类型(net::ConnectionId 连接, std::string_view 类型) {
  置字段(连接, &客户槽记录::挖宝类型, std::string(类型));
}
std::string 客户类::取挖宝类型(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::挖宝类型); }

// ---- equipment, pets, soul weapons, demons

void 客户类::置改造状态(net::ConnectionId 连接, std::int32_t 值) { 置字段(连接, &客户槽记录::改造状态, 值); }
std::int32_t 客户类::取改造状态(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::改造状态); }

void 客户类::置还原宠物(net::ConnectionId 连接, std::int32_t 第一, std::int32_t 第二) {
  客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return;
  槽->还原宠物1 = 第一;
  槽->还原宠物2 = 第二;
}

void 客户类::取还原宠物(net::ConnectionId 连接, std::int32_t& 第一, std::int32_t& 第二) const {
  const 客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) return;
  std::vector<std::int32_t> 宠物;
  宠物仓库类 仓库;
  // Ownership is checked at reading time because a pet may have left the character since it was
  // chosen. If the store does not open, the list stays empty and both results are 0.
  if (仓库.打开宠物(槽->角色ID)) 仓库.取所有ID(宠物);
  auto 仍拥有 = [&](std::int32_t 宠物ID) {
    return std::find(宠物.begin(), 宠物.end(), 宠物ID) != 宠物.end() ? 宠物ID : 0;
  };
  // With 12 and 15 remembered and just 15 still owned, the caller gets 0 and 15. The slot keeps
  // both ids unchanged.
  第一 = 仍拥有(槽->还原宠物1);
  第二 = 仍拥有(槽->还原宠物2);
}

void 客户类::置魂器引动(net::ConnectionId 连接, std::int32_t 值) { 置字段(连接, &客户槽记录::魂器引动, 值); }
std::int32_t 客户类::取魂器引动(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::魂器引动); }
void 客户类::置脱机效验(net::ConnectionId 连接, std::int32_t 值) { 置字段(连接, &客户槽记录::脱机效验, 值); }
std::int32_t 客户类::取脱机效验(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::脱机效验); }
void 客户类::置正道殿ID(net::ConnectionId 连接, std::string_view 值) {
  置字段(连接, &客户槽记录::正道殿ID, std::string(值));
}
std::string 客户类::取正道殿ID(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::正道殿ID); }
void 客户类::置自选魂器(net::ConnectionId 连接, std::string_view 值) {
  置字段(连接, &客户槽记录::自选魂器, std::string(值));
}
std::string 客户类::取自选魂器(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::自选魂器); }

bool 客户类::置怪物数量(net::ConnectionId 连接, std::int32_t 值) {
  置字段(连接, &客户槽记录::怪物数量, 值);
  // The result is true whatever happened to the slot, so it does not tell whether the session
  // exists.
  return true;
}
std::int32_t 客户类::取怪物数量(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::怪物数量); }
void 客户类::置镇魔类型(net::ConnectionId 连接, std::int32_t 值) { 置字段(连接, &客户槽记录::镇魔类型, 值); }
std::int32_t 客户类::取镇魔类型(net::ConnectionId 连接) const { return 取字段(连接, &客户槽记录::镇魔类型); }

void 客户类::置通天塔飞跃(net::ConnectionId 连接, const 飞跃记录& 飞跃) { 置字段(连接, &客户槽记录::通天塔飞跃, 飞跃); }
飞跃记录 客户类::取走通天塔飞跃(net::ConnectionId 连接) {
  // Copied before the reset, so a quote can be confirmed once; a second call returns 层数 0, meaning
  // none pending.
  const 飞跃记录 飞跃 = 取字段(连接, &客户槽记录::通天塔飞跃);
  置字段(连接, &客户槽记录::通天塔飞跃, 飞跃记录{});
  return 飞跃;
}

// ---- scripted dialog

void 客户类::对话置空(std::int32_t 槽号) {
  客户槽记录* 槽 = 槽号取槽(槽号);
  if (槽 == nullptr) return;
  // Starting at -1 makes the first 对话自增 return 0. A fresh slot holds 0 instead, so without this
  // reset the first step would come out as 1.
  槽->对话步 = -1;
  槽->对话NPC = 0;
  槽->对话末步已执行 = false;
  // The cached script goes too, so call this before 置对话; the other way round would delete the
  // script just stored.
  文档缓存().remove(对话键(槽->角色ID));
}

void 客户类::置对话NPC(std::int32_t 槽号, std::int32_t NPC) {
  if (客户槽记录* 槽 = 槽号取槽(槽号)) 槽->对话NPC = NPC;
}

std::int32_t 客户类::取对话NPC(std::int32_t 槽号) const {
  // Slot numbers start at 1 and vector indexes at 0. The range test repeats 槽号取槽, which is not
  // const and cannot be called here.
  if (槽号 < 1 || static_cast<std::size_t>(槽号) > 槽_.size()) return 0;
  return 槽_[static_cast<std::size_t>(槽号) - 1].对话NPC;
}

bool 客户类::执行对话末步(std::int32_t 槽号) {
  客户槽记录* 槽 = 槽号取槽(槽号);
  // The flag lets the last step's action through once per dialog, however often it is requested;
  // 对话置空 arms it again.
  if (槽 == nullptr || 槽->对话末步已执行) return false;
  槽->对话末步已执行 = true;
  return true;
}

std::int32_t 客户类::对话自增(std::int32_t 槽号) {
  客户槽记录* 槽 = 槽号取槽(槽号);
  // A missing slot gives 0, the same value as the first step after 对话置空.
  return 槽 != nullptr ? ++槽->对话步 : 0;
}

void 客户类::置对话(std::int32_t 槽号, const 配置表& 对话) {
  // Stored as text in the document cache rather than in the slot, so the slot's own reset does not
  // remove it.
  if (客户槽记录* 槽 = 槽号取槽(槽号)) 文档缓存().set(对话键(槽->角色ID), 对话.dump());
}

配置表 客户类::取对话(net::ConnectionId 连接, std::int32_t& 槽号) const {
  配置表 对话;
  const 客户槽记录* 槽 = 取槽(连接);
  if (槽 == nullptr) {
    槽号 = 0;
    return 对话;
  }
  // The distance from the start of the table plus one is the slot number the other dialog methods
  // expect: the record at index 4 is slot 5. The 0 returned above fails their range test, so they
  // do nothing with it.
  槽号 = static_cast<std::int32_t>(槽 - 槽_.data()) + 1;
  对话.parse(文档缓存().get_text(对话键(槽->角色ID)));
  return 对话;
}
