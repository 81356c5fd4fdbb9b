#include "character/title_withdrawal.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "character/appearance.h"
#include "character/bag_store.h"
#include "character/computation.h"
#include "character/document.h"
#include "character/equipment_bonus.h"
#include "character/save_cycle.h"
#include "character/title_packet.h"
#include "core/db_pool.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

constexpr std::string_view k角色后缀 = "角色";

bool 持有(const 称谓收回& 收回, const 角色文档& 文档) {
  for (std::string_view 称谓 : 收回.称谓们) {
    if (文档.has("//所有称谓." + std::string(称谓))) return true;
  }
  return false;
}

void 收回在线称谓(const 称谓收回& 收回, net::ConnectionId 连接, std::int32_t 角色ID) {
  角色文档 文档 = 取角色(角色ID);
  for (std::string_view 称谓 : 收回.称谓们) {
    const bool 持有此称谓 = 文档.has("//所有称谓." + std::string(称谓));
    删除称谓(文档, 称谓);
    if (持有此称谓 && 收回.提示过期) 组合提示(连接, "您的称号#Y" + std::string(称谓) + "#R过期#n了");
  }
  角色称号属性计算(文档);
  背包类 背包;
  if (背包.打开背包(角色ID)) 计算装备增益(背包, 文档);
  置角色(文档);
  发送缓冲 缓冲;
  更新角色面板包_文本型(缓冲, 角色ID, "002404", 文档.text("称谓"));
  角色_取称号包(缓冲, 文档);
  服务_Send_快速(连接, std::move(缓冲));
  角色_更新当前(连接);
}

void 收回在线称谓们(const 称谓收回& 收回) {
  for (const auto& [角色ID, 连接] : 客户表().ID表()) {
    if (持有(收回, *看角色(角色ID))) 收回在线称谓(收回, 连接, 角色ID);
  }
}

// One offline row: the text read and the text to write.
struct 离线行 {
  std::int32_t 角色ID = 0;
  std::string 原文;
  std::string 新文;
  // Left to the copy its load brings (收回载入后).
  bool 等载入 = false;
};

// A copy out of the game, nobody to tell: the bonuses as the run asks.
void 去掉离线称谓(const 称谓收回& 收回, 角色文档& 文档) {
  for (std::string_view 称谓 : 收回.称谓们) 删除称谓(文档, 称谓);
  if (收回.重算离线加成) 计算称号加成(文档);
}

// Out of the game but still held (its logout's save has not let it go): the held copy is
// what the save writes, so the change goes there.
void 收回离线持有称谓(const 称谓收回& 收回, std::int32_t 角色ID) {
  角色文档 文档 = 取角色(角色ID);
  if (!持有(收回, 文档)) return;
  去掉离线称谓(收回, 文档);
  if (置角色(文档)) 记下离线缓存(角色ID);
}

void 收回离线行们(const 称谓收回& 收回, std::vector<离线行> 行表, std::function<void()> 之后);

// A load under way may have read the row (or the cache) before the titles left it, and
// caches that copy when it ends: the titles are taken from it then. A character that
// entered with it is told as an online holder; one whose entry failed has only its row.
void 收回载入后(const 称谓收回& 收回, 离线行 行) {
  载入后执行(行.角色ID, [收回, 行 = std::move(行)] {
    if (const net::ConnectionId 连接 = 客户表().ID取客户(行.角色ID); 连接 != 0) {
      if (持有(收回, *看角色(行.角色ID))) 收回在线称谓(收回, 连接, 行.角色ID);
      return;
    }
    // Held without a session: a logout's save is still writing it, and writes this
    // change after it.
    if (文档缓存().held(行.角色ID)) {
      收回离线持有称谓(收回, 行.角色ID);
      return;
    }
    收回离线行们(收回, {行}, {});
  });
}

// Characters in the game are changed by the online pass; a row whose load is under way
// is left to that load's copy. A text kept for a failed save takes the change instead of
// the row. 之后 runs once the rows are written.
void 收回离线行们(const 称谓收回& 收回, std::vector<离线行> 行表, std::function<void()> 之后) {
  auto 待写 = std::make_shared<std::vector<离线行>>();
  for (离线行& 行 : 行表) {
    if (行.角色ID == 0 || 客户表().ID取客户(行.角色ID) != 0) continue;
    if (载入进行中(行.角色ID)) {
      收回载入后(收回, std::move(行));
      continue;
    }
    if (文档缓存().held(行.角色ID)) {
      收回离线持有称谓(收回, 行.角色ID);
      continue;
    }
    const std::optional<std::string> 保留 = 待写文本(行.角色ID, k角色后缀);
    角色文档 文档 = 角色文档::from_text(保留 ? *保留 : 行.原文);
    if (!持有(收回, 文档)) continue;
    去掉离线称谓(收回, 文档);
    行.新文 = 文档.dump();
    if (保留 && 交给待写(行.角色ID, k角色后缀, 行.新文)) continue;
    待写->push_back(std::move(行));
  }
  core::post_worker_then_logic(
      [待写] {
        for (const 离线行& 行 : *待写) {
          const core::DbResult 写 = 游戏库连接池().run(core::GameSql::update_character_document_unchanged,
                                                    {行.新文, 行.角色ID, 行.原文});
          if (!写.ok) 输出系统日志("称谓清除失败:" + std::to_string(行.角色ID) + " " + 写.error);
        }
      },
      [之后 = std::move(之后)] {
        if (之后) 之后();
      });
}

}  // namespace

void 收回称谓(const 称谓收回& 收回) {
  TRACE_ROUTINE("收回称谓");
  收回在线称谓们(收回);
  auto 行表 = std::make_shared<std::vector<离线行>>();
  core::post_worker_then_logic(
      [收回, 行表] {
        std::vector<core::DbValue> 模式;
        for (std::string_view 称谓 : 收回.称谓们) 模式.emplace_back("%" + std::string(称谓) + "%");
        core::DbLease 库 = 游戏库连接池().acquire();
        const core::DbResult 结果 = 库.run(收回.查询, std::span<const core::DbValue>(模式));
        if (!结果.ok) {
          输出系统日志("称谓查询失败:" + 结果.error);
          return;
        }
        for (std::size_t i = 0; i < 结果.rows.size(); ++i) {
          行表->push_back(离线行{core::text_to_int32(结果.text(i, 0)), 结果.text(i, 1), {}});
        }
      },
      [收回, 行表] {
        for (离线行& 行 : *行表) 行.等载入 = 载入进行中(行.角色ID);
        收回离线行们(收回, *行表, [收回, 行表] {
          // Whoever entered meanwhile, from a row read before it was written.
          收回在线称谓们(收回);
          // A load that began after the rows were looked at may have read one before it
          // was written.
          for (const 离线行& 行 : *行表) {
            if (!行.等载入 && 载入进行中(行.角色ID)) 收回载入后(收回, 行);
          }
        });
      });
}
