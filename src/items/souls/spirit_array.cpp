/*
 * Raises a character's spirit array with 铸灵石 and reports it in the array panel. Handlers load the
 * character document, change a copy of its 附灵结构 object, put that back and store the document
 * before building the panel, which reads the experience from the stored character. Activation and
 * the panel action share one routine that normalises the array; feeding does its own level step.
 */
#include "items/souls/spirit_array.h"

#include <array>
#include <span>
#include <string>

#include "character/bag_store.h"
#include "character/bonus_packet.h"
#include "character/panel_packet.h"
#include "core/config.h"
#include "core/trace.h"
#include "items/souls/spirit_codes.h"
#include "items/souls/true_spirits.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

constexpr std::int32_t k阶内顶级 = 10;
constexpr std::int32_t k每石经验 = 200;
constexpr std::int32_t k无上限经验 = 99999999;
constexpr std::string_view k铸灵石 = "铸灵石";

bool 已满(const 配置表& 结构) { return 结构.integer("阶数") >= k灵阵顶阶 && 结构.integer("附灵等级") >= k阶内顶级; }

// Brings an array to its resting form and stores it: 阶数 and 附灵等级 at least 1, a
// level 10 below the top carried into the next stage, the check code, every spirit at
// least 1. False, with nothing stored, for a full array. 激活后 runs between the carry
// and the check code (the panel action's extra step).
template <typename F>
bool 整理附灵阵(角色文档& 文档, 配置表& 结构, F&& 激活后) {
  // Zero stands for a value not set yet. Both are filled before the full check and the carry,
  // which compare them.
  if (结构.integer("阶数") == 0) 结构.set_int("阶数", 1);
  if (结构.integer("附灵等级") == 0) 结构.set_int("附灵等级", 1);
  // Stage 5 level 10 stops here, so the carry below cannot produce stage 6. Stage 4 level 10
  // passes and becomes stage 5 level 1.
  if (已满(结构)) return false;
  if (结构.integer("附灵等级") >= k阶内顶级) {
    结构.set_int("附灵等级", 1);
    结构.set_int("阶数", 结构.integer("阶数") + 1);
  }
  // Runs after the carry so that the callback sees the final stage and level, and before the store
  // so that its changes to both objects are saved with the rest.
  激活后();
  结构.set_int("灵阵等级", 校对附灵等级(结构.integer("阶数"), 结构.integer("附灵等级")));
  for (std::string_view 灵 : k真灵名) {
    const std::string 键(灵);
    结构.set_int(键, std::max(结构.integer(键), 1));
  }
  文档.set_object("附灵结构", 结构);
  置角色(文档);
  return true;
}

// The first 铸灵石 in the bag document's own order, any position: the panel shows the
// low byte of its amount.
std::int32_t 首堆铸灵石(std::int32_t 角色ID) {
  背包类 背包;
  if (!背包.打开背包(角色ID)) return 0;
  const boost::json::object* 格表 = 背包.背包内容().root().if_object();
  if (格表 == nullptr) return 0;
  for (const auto& 成员 : *格表) {
    if (基础文本(成员.value(), "1") == k铸灵石) return 基础整数(成员.value(), "203");
  }
  return 0;
}

}  // namespace

std::int32_t 校对附灵等级(std::int32_t 阶数, std::int32_t 附灵等级) {
  using namespace spirit_codes;
  // Stage 0 is answered before the table lookup, since the index 阶数 - 1 would be negative. Stage 2
  // level 3 reads index 2 of k阶2.
  if (阶数 == 0) return k阶0[0];
  const std::array<std::span<const std::uint8_t>, k灵阵顶阶> 表 = {k阶1, k阶2, k阶3, k阶4, k阶5};
  if (阶数 < 1 || 阶数 > k灵阵顶阶) return 0;
  const std::span<const std::uint8_t> 码 = 表[static_cast<std::size_t>(阶数 - 1)];
  if (附灵等级 < 1 || static_cast<std::size_t>(附灵等级) > 码.size()) return 0;
  return 码[static_cast<std::size_t>(附灵等级 - 1)];
}

std::int32_t 取附灵阶数(std::int32_t 激活) {
  if (激活 >= 1 && 激活 <= k灵阵顶阶) return spirit_codes::k激活显示码[static_cast<std::size_t>(激活 - 1)];
  return spirit_codes::k激活码;
}

std::int32_t 取灵阵满经验(std::int32_t 级) {
  // Stage 0 with level 0 gives index -10 and ends here, so experience gathers without a level
  // being reached.
  if (级 < 0) return k无上限经验;
  // Stage 2 level 3 is index 13 and reads element [14].
  const std::int32_t 经验 = core::取数据表("SpiritInfoCfg")->integer("//[" + std::to_string(级 + 1) + "].maxExp");
  return 经验 > 0 ? 经验 : k无上限经验;
}

void 组附灵包(net::ConnectionId 连接, const 配置表& 结构) {
  TRACE_ROUTINE("组附灵包");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  const auto 文档 = 看角色(角色ID);
  // The mask takes the stage and 灵阵等级 from the stored document, not from the structure passed in,
  // so a caller must store its changes first.
  const std::uint32_t 掩码 = spirit_codes::经验掩码(文档->integer("//附灵结构.阶数"), 文档->integer("灵阵等级"));
  封包写入类 写入;
  写入.写短整数(0xD36D, true);
  写入.写整数(static_cast<std::int32_t>(static_cast<std::uint32_t>(文档->integer("灵阵经验")) ^ 掩码), true);
  写入.写字节(取附灵阶数(结构.integer("激活")));
  写入.写字节(结构.integer("灵阵等级"));
  写入.写字节(首堆铸灵石(角色ID));
  for (std::string_view 灵 : k真灵名) 写入.写字节(结构.integer(std::string(灵)));
  // The attachment count goes ahead of the entries, which follow in the order of the object's
  // members.
  写入.写短整数(static_cast<std::int32_t>(结构.size("//附身")), true);
  for (const std::string& 键 : 结构.member_names("//附身")) {
    const 配置表 项 = 结构.object("//附身." + 键);
    写入.写字节(项.integer("类型"));
    写入.写文本(项.text("uid"));
    写入.写字节(项.integer("灵"));
  }
  写入.写字节(1);
  服务_Send(连接, 写入.取封包());
}

void 写灵阵加成(角色文档& 文档, std::int32_t 阶数, std::int32_t 附灵等级) {
  // Widened before multiplying. Stage 3 level 4 gives kL 12: 132, 72, 24 and 264.
  const std::int64_t kL = static_cast<std::int64_t>(阶数 == 0 ? 1 : 阶数) * 附灵等级;
  文档.set_int("附灵附加物伤", 11 * kL);
  文档.set_int("附灵附加法伤", 6 * kL);
  文档.set_int("附灵附加速度", 2 * kL);
  文档.set_int("附灵附加防御", 22 * kL);
}

void 附灵激活(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("附灵激活");
  if (喊话过快(连接)) return;
  角色文档 文档 = 取角色(客户表().取ID(连接));
  配置表 结构 = 文档.object("附灵结构");
  const std::int32_t 激活 = 结构.integer("激活");
  // The activation code is above 5, so an array still waiting for its panel action is emptied
  // again, attachments included. States 1 to 5 keep their contents.
  if (激活 == 0 || 激活 >= 6) {
    结构 = 配置表();
    结构.set_int("激活", spirit_codes::k激活码);
  }
  整理附灵阵(文档, 结构, [] {});
  组附灵包(连接, 结构);
}

void 操作附灵(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("操作附灵");
  if (喊话过快(连接)) return;
  if (读取.读字节() != 0) return;
  角色文档 文档 = 取角色(客户表().取ID(连接));
  配置表 结构 = 文档.object("附灵结构");
  const bool 存了 = 整理附灵阵(文档, 结构, [&] {
    // Acts once per activation: 激活 becomes the stage below, so later panel actions skip the
    // bonuses and 附灵激活 no longer empties the array.
    if (结构.integer("激活") != spirit_codes::k激活码) return;
    写灵阵加成(文档, 结构.integer("阶数"), 结构.integer("附灵等级"));
    结构.set_int("激活", 结构.integer("阶数"));
  });
  if (存了) 组附灵包(连接, 结构);
}

void 附灵升级(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("附灵升级");
  if (喊话过快(连接)) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  配置表 结构 = 文档.object("附灵结构");
  // Checked before the bag is touched, so a full array costs no stone.
  if (已满(结构)) {
    文本提示(连接, "你的附灵阵已满级。");
    return;
  }
  std::int32_t 阶数 = 结构.integer("阶数");
  std::int32_t 附灵等级 = 结构.integer("附灵等级");
  const std::int64_t 经验 = 文档.integer64("灵阵经验") + k每石经验;

  背包类 背包;
  发送缓冲 料批;
  // The second removal is tried only when the first returns false, so one feeding takes from one
  // kind alone. A bag that cannot be opened gets the same tip.
  if (!背包.打开背包(角色ID) ||
      (!背包.名字删除物品(k铸灵石, 1, false, 料批) && !背包.名字删除物品(k铸灵石, 1, true, 料批))) {
    文本提示(连接, "你的铸灵石不足无法锻造。");
    return;
  }
  // The stone is saved as spent before any experience is stored; if the save fails, the array
  // stays unchanged.
  if (!背包.保存()) return;
  服务_Send_快速(连接, 料批);

  // With a threshold of 1000, 700 becomes 900 and is just stored, while 800 reaches 1000 and
  // raises the level.
  if (经验 < 取灵阵满经验((阶数 - 1) * 10 + 附灵等级)) {
    文档.set_int("灵阵经验", 经验);
    置角色(文档);
    组附灵包(连接, 结构);
    return;
  }
  ++附灵等级;
  // Level 9 of stages 1 to 4 goes straight to level 1 of the next stage; only stage 5 rests at
  // level 10.
  if (附灵等级 >= k阶内顶级 && 阶数 < k灵阵顶阶) {
    附灵等级 = 1;
    ++阶数;
  }
  结构.set_int("阶数", 阶数);
  结构.set_int("激活", 阶数);
  结构.set_int("附灵等级", 附灵等级);
  结构.set_int("灵阵等级", 校对附灵等级(阶数, 附灵等级));
  文档.set_object("附灵结构", 结构);
  // Experience beyond the threshold is not carried into the next level.
  文档.set_int("灵阵经验", 0);
  写灵阵加成(文档, 阶数, 附灵等级);
  置角色(文档);
  发送缓冲 批;
  快速_角色增益(批, 文档, false);
  快速_角色面板(批, 文档, 连接);
  组附灵包(连接, 结构);
  // Loads the character again and scales the 附灵附加 values, so it has to follow 写灵阵加成 and 置角色.
  计算真灵附身(连接);
}
