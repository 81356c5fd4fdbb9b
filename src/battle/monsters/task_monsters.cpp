// The monsters of the ghost-hunt, 除暴 and bounty tasks: one per task owner, standing on a
// map until the task ends or the 900 s are over.
#include <algorithm>
#include <array>
#include <string>

#include "battle/monsters/registry.h"
#include "character/task_store.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "quests/task_line.h"

namespace {

// Task requests of one connection (and its chat lines, which share the stamp) closer
// together than this cost the connection.
constexpr std::int64_t k请求间隔秒 = 2;

constexpr std::array<std::string_view, 3> k悬赏名字{"红衣剑客", "刀斧手", "火扇儒生"};
constexpr std::array<std::int32_t, 3> k悬赏头像{6244, 6245, 6249};
constexpr std::string_view k悬赏对话 = "想抓我得先问问我手中的家伙答不答应。[【悬赏】铲除叛逆][我先准备准备/离开]";

constexpr std::string_view k悬赏任务 = "悬赏任务";
constexpr std::string_view k除暴任务 = "为民除暴";

template <std::size_t N>
std::size_t 抽序号(const std::array<std::string_view, N>&) {
  return static_cast<std::size_t>(std::clamp(外部_取随机数(1, static_cast<std::int32_t>(N)), 1, static_cast<std::int32_t>(N)) - 1);
}

}  // namespace

// The ghost and the bandit differ only in these.
struct 怪物类::任务怪 {
  std::string_view 种类;
  std::array<std::string_view, 5> 名字;
  std::int32_t 头像;       // when the look's coin toss succeeds
  std::int32_t 另一头像;   // when it fails
  std::string_view 对话;
};

bool 怪物类::请求过密(net::ConnectionId 连接) {
  std::int32_t 角色ID = 0;
  std::int32_t 上次 = 0;
  客户表().喊话(连接, 角色ID, 上次);
  return 上次 != 0 && std::int64_t{取时间戳()} - 上次 < k请求间隔秒;
}

bool 怪物类::增加任务怪物(const 任务怪& 种, std::int32_t& ID, std::string& 名字, std::string& 坐标,
                          const 角色文档& 归属文档) {
  const std::int32_t 归属 = 归属文档.integer("ID");
  if (!索引是否已调用(ID)) return false;
  if (!表_.empty()) {
    if (const net::ConnectionId 连接 = 客户表().ID取客户(归属); 请求过密(连接)) {
      服务_断开(连接);
      归还索引(ID);
      保存();
      return false;
    }
    // One monster of the kind per owner.
    for (const 条目& 项 : 表_) {
      if (项.归属 != 归属) continue;
      const std::string 名 = 项.记录.text("名字");
      if (std::find(种.名字.begin(), 种.名字.end(), 名) != 种.名字.end()) {
        归还索引(ID);
        保存();
        return false;
      }
    }
  }
  std::optional<出生点> 点 = 落点(ID, 取随机坐标(种.种类), 种.种类);
  if (!点) return false;
  坐标 = 点->文本;
  名字 = std::string(种.名字[抽序号(种.名字)]);
  const std::int32_t 头像 = 取几率(50) ? 种.头像 : 种.另一头像;

  怪物记录 记录 = 记录头(*点, ID, 名字, 头像);
  记录.set_text("对话", 种.对话);
  记录.set_int("归属", 归属);
  记录.set_int("地图", 点->坐标.地图);
  记录.set_int("消失", 取时间戳());
  return 放出(std::move(记录));
}

bool 怪物类::增加抓鬼怪物(std::int32_t& ID, std::string& 名字, std::string& 坐标, const 角色文档& 归属) {
  TRACE_ROUTINE("怪物类.增加抓鬼怪物");
  static const 任务怪 种{"抓鬼",
                        {"贪婪鬼", "心眼鬼", "小气鬼", "烂赌鬼", "短命鬼"},
                        6140,
                        6141,
                        "就你们还想度化我？拿命来吧。[【抓鬼】为民除害][我先准备准备/离开]"};
  return 增加任务怪物(种, ID, 名字, 坐标, 归属);
}

bool 怪物类::增加除暴怪物(std::int32_t& ID, std::string& 名字, std::string& 坐标, const 角色文档& 归属) {
  TRACE_ROUTINE("怪物类.增加除暴怪物");
  static const 任务怪 种{"除暴",
                        {"强盗黄扒皮", "强盗陈左右", "强盗刘心甘", "强盗涂恶狗", "强盗杜一两"},
                        6201,
                        6202,
                        "想抓我得先问问我手中的家伙答不答应。[【除暴】为民除害][我先准备准备/离开]"};
  return 增加任务怪物(种, ID, 名字, 坐标, 归属);
}

bool 怪物类::增加悬赏怪物(std::int32_t& ID, std::string& 名字, std::string& 坐标, std::string_view 归属名,
                          net::ConnectionId 连接) {
  TRACE_ROUTINE("怪物类.增加悬赏怪物");
  if (!索引是否已调用(ID)) return false;
  const std::int32_t 归属 = 客户表().取ID(连接);
  if (归属 == 0) {
    归还索引(ID);
    return false;
  }
  if (!表_.empty()) {
    if (请求过密(连接)) {
      刷包删除关联怪物(归属);
      服务_断开(连接);
      归还索引(ID);
      保存();
      return false;
    }
    // A second bounty ends the first, and its tasks with it.
    for (const 条目& 项 : 表_) {
      if (项.归属ID != 归属) continue;
      const std::string 名 = 项.记录.text("名字");
      const bool 悬赏怪 = std::any_of(k悬赏名字.begin(), k悬赏名字.end(),
                                      [&](std::string_view 悬赏名) { return 名.find(悬赏名) != std::string::npos; });
      if (悬赏怪) {
        刷包删除关联怪物(归属);
        归还索引(ID);
        保存();
        return false;
      }
    }
  }
  const std::size_t 序号 = 抽序号(k悬赏名字);
  名字 = std::string(k悬赏名字[序号]);
  std::optional<出生点> 点 = 落点(ID, 取随机坐标(""), "悬赏");
  if (!点) return false;
  坐标 = 点->文本;

  怪物记录 记录 = 记录头(*点, ID, std::string(归属名) + "的" + 名字, k悬赏头像[序号]);
  记录.set_text("对话", k悬赏对话);
  记录.set_int("地图", 点->坐标.地图);
  记录.set_int("消失", 取时间戳());
  记录.set_text("归属", 归属名);
  记录.set_int("归属ID", 归属);
  记录.set_int("状态", 0);
  return 放出(std::move(记录));
}

void 怪物类::刷包删除关联怪物(std::int32_t 归属) {
  TRACE_ROUTINE("怪物类.刷包删除关联怪物");
  消失包 包;
  bool 有 = false;
  for (auto 项 = 表_.begin(); 项 != 表_.end();) {
    if (项->属于(归属)) {
      项 = 移除(项, 包);
      有 = true;
    } else {
      ++项;
    }
  }
  if (!有) return;
  包.发送();
  保存();
  // The tasks go once, however many monsters the owner had.
  任务类 任务;
  任务.打开(归属);
  任务.删任务(k悬赏任务);
  任务.删任务(k除暴任务);
  const net::ConnectionId 连接 = 客户表().ID取客户(归属);
  清除任务(连接, k悬赏任务);
  清除任务(连接, k除暴任务);
  任务.保存();
}
