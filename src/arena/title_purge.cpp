#include "arena/title_purge.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "character/appearance.h"
#include "character/bag_store.h"
#include "character/computation.h"
#include "character/document.h"
#include "character/equipment_bonus.h"
#include "character/save_cycle.h"
#include "character/title_packet.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "net/send.h"
#include "session/client_table.h"

namespace {

constexpr std::array<std::string_view, 3> k试道称谓{"试道王者", "试道强者", "试道勇者"};
constexpr std::string_view k角色后缀 = "角色";

bool 持有试道称谓(const 角色文档& 文档) {
  for (std::string_view 称谓 : k试道称谓) {
    if (文档.has("//所有称谓." + std::string(称谓))) return true;
  }
  return false;
}

void 去除试道称谓(角色文档& 文档) {
  for (std::string_view 称谓 : k试道称谓) 删除称谓(文档, 称谓);
}

void 清除在线称谓(net::ConnectionId 连接, std::int32_t 角色ID) {
  角色文档 文档 = 取角色(角色ID);
  去除试道称谓(文档);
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

// One offline row: the text read and the text to write.
struct 离线行 {
  std::int32_t 角色ID = 0;
  std::string 原文;
  std::string 新文;
};

}  // namespace

void 清除试道称谓() {
  TRACE_ROUTINE("清除试道称谓");
  for (const auto& [角色ID, 连接] : 客户表().ID表()) {
    if (持有试道称谓(*看角色(角色ID))) 清除在线称谓(连接, 角色ID);
  }

  auto 行表 = std::make_shared<std::vector<离线行>>();
  core::post_worker_then_logic(
      [行表] {
        const core::DbResult 结果 = 游戏库连接池().run(core::GameSql::select_tournament_title_holders,
                                                     {"%试道王者%", "%试道强者%", "%试道勇者%"});
        if (!结果.ok) {
          输出系统日志("试道称谓查询失败:" + 结果.error);
          return;
        }
        for (std::size_t i = 0; i < 结果.rows.size(); ++i) {
          行表->push_back(离线行{core::text_to_int32(结果.text(i, 0)), 结果.text(i, 1), {}});
        }
      },
      [行表] {
        // Characters in the game were changed in memory above; a row whose load is under
        // way is left to that load's copy, which the online pass of the next registration
        // meets. A text kept for a failed save takes the change instead of the row.
        auto 待写 = std::make_shared<std::vector<离线行>>();
        for (离线行& 行 : *行表) {
          if (行.角色ID == 0 || 客户表().ID取客户(行.角色ID) != 0 || 载入进行中(行.角色ID)) continue;
          const std::optional<std::string> 保留 = 待写文本(行.角色ID, k角色后缀);
          角色文档 文档 = 角色文档::from_text(保留 ? *保留 : 行.原文);
          if (!持有试道称谓(文档)) continue;
          去除试道称谓(文档);
          行.新文 = 文档.dump();
          if (保留 && 交给待写(行.角色ID, k角色后缀, 行.新文)) continue;
          待写->push_back(std::move(行));
        }
        if (待写->empty()) return;
        core::post_worker_then_logic(
            [待写] {
              for (const 离线行& 行 : *待写) {
                const core::DbResult 写 = 游戏库连接池().run(core::GameSql::update_character_document_unchanged,
                                                          {行.新文, 行.角色ID, 行.原文});
                if (!写.ok) 输出系统日志("试道称谓清除失败:" + std::to_string(行.角色ID) + " " + 写.error);
              }
            },
            [] {});
      });
}
