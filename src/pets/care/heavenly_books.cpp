/*
 * Keeps a pet's books as nested objects: a book is read out of the "天书" object, changed and put
 * back, then the object is set on the pet record, which must be stored for the change to last.
 * Learning and charging arrive through a feeding request and save pet and bag together, while
 * switching and taking out open the pet store themselves. Replies go out only after the saves
 * succeed.
 */
#include "pets/care/heavenly_books.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "character/store.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/computation.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"
#include "pets/panels/skill_lists.h"
#include "pets/record.h"

namespace {

constexpr std::array<std::string_view, 15> k天书 = {
    "魔引", "狂暴", "怒击", "破天", "反击", "降魔斩", "修罗术", "云体",
    "仙风", "尽忠", "惊雷", "青木", "寒冰", "烈炎", "碎石",
};
constexpr std::size_t k天书上限 = 3;
constexpr std::int32_t k领悟亲密 = 50'000;
constexpr std::int32_t k取出天数 = 10;

}  // namespace

bool 是否天书(std::string_view 名字) { return std::find(k天书.begin(), k天书.end(), 名字) != k天书.end(); }

void 宠物_开关天书(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_开关天书");
  const std::int32_t 位置 = 读取.读字节();
  const std::string 书名 = 读取.读文本();
  const std::int32_t 关 = 读取.读字节();
  宠物仓库类 仓库;
  宠物记录 宠物 = pets::携带宠物(仓库, 客户表().取ID(连接), 位置);
  配置表 天书 = 宠物.object("天书");
  if (宠物.empty() || !character::has_member(天书, 书名)) return;
  配置表 书 = character::member_of(天书, 书名);
  书.set_int("不启用", 关);
  character::put_member(天书, 书名, 书);
  宠物.set_object("天书", 天书);
  仓库.置宠物(宠物);
  if (!仓库.保存()) return;
  发送缓冲 缓冲;
  取宠物天书包(缓冲, 宠物);
  服务_Send_快速(连接, 缓冲);
}

void 宠物_取出天书(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_取出天书");
  const std::int32_t 位置 = core::text_to_int32(读取.读文本());
  const std::string 书名 = 读取.读文本();
  宠物仓库类 仓库;
  宠物记录 宠物 = pets::携带宠物(仓库, 客户表().取ID(连接), 位置);
  配置表 天书 = 宠物.object("天书");
  if (宠物.empty() || !character::has_member(天书, 书名)) return;
  // The bag is asked first: a book it cannot take stays in the pet, 亲密 and all.
  const std::int32_t 限制 = 外部_增加限制时间(0, k取出天数);
  if (!可获得道具(连接, 书名, 1, 限制)) return;
  character::remove_member(天书, 书名);
  宠物.set_object("天书", 天书);
  // Takes back what learning gave: 80,000 becomes 30,000 and 20,000 becomes -30,000, as the limit
  // passed is an upper one.
  宠物.set_int("亲密", 封顶相加(宠物.integer64("亲密"), -k领悟亲密, pets::k整数上限));
  发送缓冲 缓冲;
  取宠物天书包(缓冲, 宠物);
  快速_宠物面板(缓冲, 宠物);
  快速_宠物增益(缓冲, 宠物);
  仓库.置宠物(宠物);
  if (!仓库.保存()) return;
  // Granted only once the pet without the book is saved, so a refused save cannot leave the book
  // in both places. The 灵气 stored with it is not passed on.
  获得道具(连接, 书名, 1, 限制);
  服务_Send_快速(连接, 缓冲);
}

namespace pets {

void 用天书(喂养请求& 请求) {
  TRACE_ROUTINE("宠物_使用天书");
  宠物记录& 宠物 = 请求.宠物;
  配置表 天书 = 宠物.object("天书");
  发送缓冲 回复;
  if (请求.操作.empty()) {
    // The count is tested before the name, so at three books even one the pet already has is
    // refused; below that, a repeated name replaces its entry.
    if (天书.size() >= k天书上限) return;
    if (!用掉一件(请求, 回复)) return;
    配置表 书;
    书.set_int("灵气", 请求.物品值("118"));
    书.set_int("限制", 请求.物品值("270"));
    书.set_int("不启用", 0);
    character::put_member(天书, 请求.物品名, 书);
    宠物.set_object("天书", 天书);
    取宠物天书包(回复, 宠物);
    宠物.set_int("亲密", 封顶相加(宠物.integer64("亲密"), k领悟亲密, pets::k整数上限));
    计算宠物(宠物, false);
    快速_宠物面板(回复, 宠物);
    快速_宠物增益(回复, 宠物);
    取文本提示(回复, "恭喜，你的宠物#Y" + 宠物.text("原名") + "#n领悟了新的天书技能#R" + 请求.物品名 + "#n！");
  } else {
    // The operation word names the book to charge, whichever book item pays for it.
    if (!character::has_member(天书, 请求.操作)) return;
    if (!用掉一件(请求, 回复)) return;
    配置表 书 = character::member_of(天书, 请求.操作);
    // An item worth 200 brings 300 to 500; 限制 and 不启用 keep their values because the entry read is
    // the one put back.
    书.set_int("灵气", 封顶相加(书.integer64("灵气"), 请求.物品值("118"), pets::k整数上限));
    character::put_member(天书, 请求.操作, 书);
    宠物.set_object("天书", 天书);
    取宠物天书包(回复, 宠物);
  }
  if (!保存喂养(请求)) return;
  服务_Send_快速(请求.连接, 回复);
}

}  // namespace pets
