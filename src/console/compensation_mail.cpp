/*
 * Composes reward entries as text and sends them as mail to one character or, slice by slice, to
 * everyone. The list has no store of its own: 添加补偿 appends entries to 编辑框1, and both sending paths
 * read them back through 附件文本. A single send resolves the name on a worker, needs a live
 * connection and then goes to 投递邮件. The send to all copies the list into a 全服发送 record, and 发送下一片
 * schedules itself again through 回复 until the table is read and no character is left over. Worker
 * steps get copies and never touch the console model.
 */
#include "console/compensation_mail.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "character/bag_store.h"
#include "character/document.h"
#include "console/attribute_editor.h"
#include "console/character_changes.h"
#include "console/windows.h"
#include "core/config.h"
#include "core/console_model.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/generation/jewellery.h"
#include "net/send.h"
#include "session/client_table.h"

namespace console {
namespace {

using core::ControlKind;

constexpr std::string_view k全服补偿 = "全服补偿";
constexpr std::int32_t k单人天数 = 3;
constexpr std::int32_t k全服天数 = 1;
// Rows of 数据 read per worker step of the send to all.
constexpr std::int32_t k每片行数 = 500;

std::string 邮件窗(std::string_view 控件) { return std::string(k邮件系统窗口) + "." + std::string(控件); }
core::ConsoleModel& 邮件模型() { return core::ConsoleModel::instance(); }

// With no valid selection (an index below 0 or past the items) the control's edit text counts as
// the choice, so callers always get a text and must handle one that matches none of their types.
std::string 邮件组合框文本(std::string_view 控件) {
  auto& m = 邮件模型();
  const int 选中 = m.combo_selected(邮件窗(控件));
  const auto 项 = m.combo_items(邮件窗(控件));
  if (选中 >= 0 && 选中 < static_cast<int>(项.size())) return 项[static_cast<std::size_t>(选中)].text;
  return m.edit(邮件窗(控件));
}

// The list as the mail carries it: the entries one after the other, without line ends.
std::string 附件文本() {
  std::string 文本 = 邮件模型().edit(邮件窗("编辑框1"));
  std::string 输出;
  for (std::size_t i = 0; i < 文本.size(); ++i) {
    // Only the pair CR LF is dropped, the extra step of i skipping its second half. A lone CR or
    // LF typed into the box stays in the mail.
    if (文本[i] == '\r' && i + 1 < 文本.size() && 文本[i + 1] == '\n') {
      ++i;
      continue;
    }
    输出 += 文本[i];
  }
  return 输出;
}

// Only changes what the window shows. 添加补偿 chooses the fields by the type itself, so a value left
// in a hidden group does not get into an entry that has no use for it.
void 类型已选(const Event&) {
  TRACE_ROUTINE("_发送类型_组合框_列表被关闭");
  auto& m = 邮件模型();
  const std::string 类型 = 邮件组合框文本("发送类型_组合框");
  m.set_visible(邮件窗("分组框_法宝相性"), 类型 == "法宝");
  if (类型 == "法宝") {
    m.set_visible(邮件窗("分组框_等级"), true);
    m.set_visible(邮件窗("分组框_邮件法宝装备宠物名"), true);
  } else if (类型 == "宠物") {
    // Only a starting value: the operator can change the count afterwards, and 添加补偿 takes what the
    // box holds then.
    m.set_edit(邮件窗("编辑框2"), "1");
    m.set_visible(邮件窗("分组框_等级"), false);
    m.set_visible(邮件窗("分组框_邮件法宝装备宠物名"), true);
  } else if (类型 == "物品" || 类型 == "首饰") {
    m.set_visible(邮件窗("分组框_邮件法宝装备宠物名"), true);
  } else if (类型 == "金元宝") {
    m.set_visible(邮件窗("分组框_邮件法宝装备宠物名"), false);
  } else {
    m.set_visible(邮件窗("分组框_等级"), false);
    m.set_visible(邮件窗("分组框_邮件法宝装备宠物名"), false);
  }
}

void 添加补偿(const Event&) {
  TRACE_ROUTINE("_添加补偿_被单击");
  auto& m = 邮件模型();
  const std::int32_t 数量 = 输入整数(m.edit(邮件窗("编辑框2")));
  // A count of 0 or below would reach the mail claim as a negative grant.
  if (数量 <= 0) return message_box("数量必须大于0的整数");
  const std::string 名字 = m.edit(邮件窗("编辑框4"));
  const std::string 类型 = 邮件组合框文本("发送类型_组合框");
  std::string 条目;
  if (类型 == "法宝") {
    // A 法宝 travels as kind 物品, with its attribute and level in the suffix. Name N, 金相性, level 24
    // and count 2 give "#I物品|N·金相性·24级#r2#I".
    条目 = 生成奖励文本_Vey("物品", 名字, 数量,
                        "·" + 邮件组合框文本("组合框1") + "·" + m.edit(邮件窗("编辑框3")) + "级");
  } else if (类型 == "宠物") {
    条目 = 生成奖励文本_Vey("宠物", 名字, 数量, 取宠物类型_Vey(名字));
  } else if (类型 == "装备" || 类型 == "首饰" || 类型 == "物品") {
    条目 = 生成奖励文本_Vey(类型, 名字, 数量, "");
  } else {
    // Kinds that are plain amounts have no name, so the kind is written twice: 经验 with count 2
    // becomes "#I经验|经验#r2#I".
    条目 = 生成奖励文本_Vey(类型, "", 数量, "");
  }
  m.set_edit(邮件窗("编辑框1"), m.edit(邮件窗("编辑框1")) + 条目 + "\r\n");
  // The send to all stays disabled until an entry was added here; 清空补偿 disables it again together
  // with the emptied list.
  m.set_enabled(邮件窗("发送补偿按钮"), true);
}

void 清空补偿(const Event&) {
  TRACE_ROUTINE("_清空补偿_被单击");
  邮件模型().set_edit(邮件窗("编辑框1"), "");
  邮件模型().set_enabled(邮件窗("发送补偿按钮"), false);
}

// The character in 发货接受人, looked up on the worker pool; 完成 gets its id (0: no
// such character) and its connection.
void 查接收人(std::function<void(std::int32_t 角色ID, net::ConnectionId 连接)> 完成) {
  const std::string 名字 = 邮件模型().edit(邮件窗("发货接受人"));
  // Shared by both steps: the worker fills it and the step after it reads it, when this function
  // has long returned.
  auto 角色ID = std::make_shared<std::int32_t>(0);
  run_on_worker([名字, 角色ID] { *角色ID = 名字取ID(名字); },
                [角色ID, 完成 = std::move(完成)] {
                  if (*角色ID == 0) return message_box("没有这个角色");
                  const net::ConnectionId 连接 = 客户表().ID取客户(*角色ID);
                  // 完成 therefore runs only with a non-zero id and a connection, which 一套首饰 needs
                  // for sending its packets.
                  if (连接 == 0) return message_box("有这个人。但他不在线");
                  完成(*角色ID, 连接);
                });
}

void 单人发送(const Event&) {
  TRACE_ROUTINE("_单人发送补偿_被单击");
  查接收人([](std::int32_t 角色ID, net::ConnectionId) {
    auto& m = 邮件模型();
    std::function<void()> 回复 = keep_reply_until([] {});
    // Title, content and list are read now, after the lookup, so edits made while the worker was
    // busy still go into the mail.
    投递邮件(0, 角色ID, m.edit(邮件窗("编辑框_邮件标题")), m.edit(邮件窗("编辑框_邮件内容")), 附件文本(), k单人天数,
           [回复](改动结果 结果) {
             message_box(结果 == 改动结果::成功 ? "发送完毕" : "发送失败，请稍后再试");
             回复();
           });
  });
}

// The send to all, one slice of 数据 at a time: the ids on a worker, the mails as
// 投递多人邮件 delivers them. Characters whose load was under way are tried again with
// the next slice, so each gets the mail once.
struct 全服发送 {
  std::string 附件;
  // The highest id read so far; the next slice starts after it, so rows already handled are not
  // read again.
  std::int32_t 最后ID = 0;
  std::int32_t 送达 = 0;
  std::vector<std::int32_t> 稍后;
  bool 读完 = false;
};

void 发送下一片(std::shared_ptr<全服发送> 发送) {
  auto 片 = std::make_shared<std::vector<std::int32_t>>();
  auto 读取失败 = std::make_shared<bool>(false);
  // Copied for the worker step, so that the shared record itself is touched only on the logic
  // executor.
  const bool 读完 = 发送->读完;
  const std::int32_t 起 = 发送->最后ID;
  run_on_worker(
      [片, 读取失败, 读完, 起] {
        // Once the table is read, the remaining rounds only retry the characters in 稍后 and need no
        // query.
        if (读完) return;
        const core::DbResult 行 = 游戏库连接池().run(core::GameSql::select_store_ids_after, {起, k每片行数});
        *读取失败 = !行.ok;
        for (std::size_t i = 0; i < 行.rows.size(); ++i) 片->push_back(core::text_to_int32(行.text(i, std::size_t{0})));
      },
      [发送, 片, 读取失败] {
        // Tested before the size of the slice: a failed read that brought no rows would otherwise
        // pass for the end of the table.
        if (*读取失败) {
          message_box("读取数据库失败，已送达" + std::to_string(发送->送达) + "人");
          return;
        }
        // A slice below 500 is the last: 1200 rows come as 500, 500 and 200. With exactly 1000
        // rows, a third and empty slice ends the reading.
        if (static_cast<std::int32_t>(片->size()) < k每片行数) 发送->读完 = true;
        // Relies on the query giving ids in ascending order. An empty slice leaves the mark where
        // it was.
        if (!片->empty()) 发送->最后ID = 片->back();
        // Taking the list out empties it, so a character held back is tried once per round, ahead
        // of the new slice.
        std::vector<std::int32_t> 这次 = std::exchange(发送->稍后, {});
        这次.insert(这次.end(), 片->begin(), 片->end());
        // Both conditions matter: a round may have no ids to mail only when the table is finished,
        // and the run goes on while any character still waits for its load to end.
        if (这次.empty() && 发送->读完) {
          message_box("在线发送补偿完毕。总共" + std::to_string(发送->送达) + "人");
          return;
        }
        std::function<void()> 回复 = keep_reply_until([发送] { 发送下一片(发送); });
        // Title and content are both the fixed text 全服补偿; the window's title and content boxes
        // serve the single send only.
        投递多人邮件(这次, std::string(k全服补偿), std::string(k全服补偿), 发送->附件, k全服天数,
                   [发送, 回复](std::int32_t 送达, std::vector<std::int32_t> 稍后) {
                     发送->送达 += 送达;
                     发送->稍后 = std::move(稍后);
                     回复();
                   });
      });
}

void 全服发送补偿(const Event&) {
  TRACE_ROUTINE("_发送补偿按钮_被单击");
  if (输入整数(邮件模型().edit(邮件窗("编辑框2"))) <= 0) return message_box("数量必须大于0的整数");
  ask("你确定要给所有玩家发送补偿吗？", "", Buttons::ok_cancel, [](Answer 回答) {
    if (回答 != Answer::ok) return;
    auto 发送 = std::make_shared<全服发送>();
    // Taken when the operator confirms, so every slice carries the same list even if the window is
    // edited during the run.
    发送->附件 = 附件文本();
    发送下一片(std::move(发送));
  });
}

void 一套首饰(const Event&) {
  TRACE_ROUTINE("_按钮1_被单击");
  查接收人([](std::int32_t 角色ID, net::ConnectionId 连接) {
    背包类 背包;
    if (!背包.打开背包(角色ID)) return;
    发送缓冲 批;
    // A bag without room for the set: nothing is saved, sent or shown.
    if (!获得一套130X5首饰(背包, 批)) return;
    // Saved before the packets go out, so the client is not shown items the bag has yet to store.
    背包.保存();
    服务_Send_快速(连接, 批);
    message_box("发送成功");
  });
}

void 定义邮件控件() {
  auto& m = 邮件模型();
  m.define_window(k邮件系统窗口, "邮件系统");
  m.define(邮件窗("角色名标签"), ControlKind::label, "角色名：");
  m.define(邮件窗("发货接受人"), ControlKind::edit);
  m.define(邮件窗("选择夹1"), ControlKind::tabs);
  m.combo_clear(邮件窗("选择夹1"));
  m.combo_add(邮件窗("选择夹1"), "邮件发货", 0);
  m.combo_select(邮件窗("选择夹1"), 0);
  m.define(邮件窗("编辑框1"), ControlKind::edit, "", "选择夹1", 0);
  m.define(邮件窗("发送类型_组合框"), ControlKind::combo, "", "选择夹1", 0);
  m.combo_clear(邮件窗("发送类型_组合框"));
  for (const char* 类型 : {"经验", "首饰", "道行", "金元宝", "银元宝", "积分", "金钱", "法宝", "潜能", "宠物", "物品"}) {
    m.combo_add(邮件窗("发送类型_组合框"), 类型, 0);
  }
  m.define(邮件窗("编辑框2"), ControlKind::edit, "", "选择夹1", 0);
  m.set_edit(邮件窗("编辑框2"), "2");
  m.define(邮件窗("分组框_邮件法宝装备宠物名"), ControlKind::group, "法宝名.装备名.宠物名.物品名", "选择夹1", 0);
  m.define(邮件窗("编辑框4"), ControlKind::edit, "", "分组框_邮件法宝装备宠物名");
  m.set_edit(邮件窗("编辑框4"), "九尾狐");
  m.define(邮件窗("分组框_等级"), ControlKind::group, "等级", "选择夹1", 0);
  m.define(邮件窗("编辑框3"), ControlKind::edit, "", "分组框_等级");
  m.set_edit(邮件窗("编辑框3"), "24");
  m.define(邮件窗("分组框_法宝相性"), ControlKind::group, "法宝相性", "选择夹1", 0);
  m.define(邮件窗("组合框1"), ControlKind::combo, "", "分组框_法宝相性");
  m.combo_clear(邮件窗("组合框1"));
  for (const char* 相性 : {"随机相性", "金相性", "木相性", "水相性", "火相性", "土相性"}) m.combo_add(邮件窗("组合框1"), 相性, 0);
  m.combo_select(邮件窗("组合框1"), 0);
  // Hidden until 类型已选 shows the groups that fit the chosen type.
  for (const char* 组 : {"分组框_邮件法宝装备宠物名", "分组框_等级", "分组框_法宝相性"}) m.set_visible(邮件窗(组), false);
  m.define(邮件窗("添加补偿"), ControlKind::button, "添加", "选择夹1", 0);
  m.define(邮件窗("发送补偿按钮"), ControlKind::button, "全服发送", "选择夹1", 0);
  m.set_enabled(邮件窗("发送补偿按钮"), false);
  m.define(邮件窗("清空补偿"), ControlKind::button, "清空补偿", "选择夹1", 0);
  m.define(邮件窗("单人发送补偿"), ControlKind::button, "发送邮件", "选择夹1", 0);
  m.define(邮件窗("按钮1"), ControlKind::button, "一套130首饰", "选择夹1", 0);
  m.define(邮件窗("邮件标题与内容"), ControlKind::group, "邮件标题与内容", "选择夹1", 0);
  m.define(邮件窗("编辑框_邮件标题"), ControlKind::edit, "", "邮件标题与内容");
  m.define(邮件窗("编辑框_邮件内容"), ControlKind::edit, "", "邮件标题与内容");
}

}  // namespace

// The suffix follows the name directly, without a separator: 宠物, 九尾狐, 2 and "(变异)" give
// "#I宠物|九尾狐(变异)#r2#I".
std::string 生成奖励文本_Vey(std::string_view 种类, std::string_view 名字, std::int32_t 数量, std::string_view 后缀) {
  return "#I" + std::string(种类) + "|" + std::string(名字.empty() ? 种类 : 名字) + std::string(后缀) + "#r" +
         std::to_string(数量) + "#I";
}

// Any table value other than 2, 3 or 4 counts as "(野生)".
std::string 取宠物类型_Vey(std::string_view 名字) {
  switch (core::取数据表("宠物类型")->integer(名字)) {
    case 2:
      return "(精怪)";
    case 3:
      return "(变异)";
    case 4:
      return "(神兽)";
    default:
      return "(野生)";
  }
}

void 创建邮件系统窗口() {
  TRACE_ROUTINE("创建邮件系统窗口");
  定义邮件控件();
  on(k邮件系统窗口, "发送类型_组合框", "select", 类型已选);
  on(k邮件系统窗口, "添加补偿", "click", 添加补偿);
  on(k邮件系统窗口, "清空补偿", "click", 清空补偿);
  on(k邮件系统窗口, "单人发送补偿", "click", 单人发送);
  on(k邮件系统窗口, "发送补偿按钮", "click", 全服发送补偿);
  on(k邮件系统窗口, "按钮1", "click", 一套首饰);
}

}  // namespace console
