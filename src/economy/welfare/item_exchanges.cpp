#include "economy/welfare/item_exchanges.h"

#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "character/document.h"
#include "core/config.h"
#include "core/trace.h"
#include "economy/welfare/choice_packs.h"
#include "items/item_grant.h"
#include "items/item_use_effects.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "session/client_table.h"
#include "social/chat/chat_packet.h"

namespace economy {
namespace {

constexpr std::int32_t k兑换公告频道 = 7;
constexpr std::int32_t k最大行号 = 10;

// One exchange's row, read from its table.
struct 兑换行 {
  std::string 需要道具;
  std::int32_t 需要数量 = 0;
  std::string 所得;  // the item or the pet given
  std::int32_t 所得数量 = 0;
  std::int32_t 是否秒10 = 0;
};

bool 行号有效(std::int32_t 行号) { return 行号 >= 1 && 行号 <= k最大行号; }

兑换行 道具行(std::int32_t 行号) {
  const core::TableSnapshot 表 = core::取数据表("自定义道具兑换道具");
  const std::string 行 = "//道具互换" + std::to_string(行号) + ".";
  return {表->text(行 + "需要道具"), 表->integer(行 + "兑换比例"), 表->text(行 + "所得道具"),
          表->integer(行 + "所得道具数量"), 0};
}

// Both pet tables name their rows "道具合宠<n>".
兑换行 宠物行(std::string_view 表名, std::int32_t 行号) {
  const core::TableSnapshot 表 = core::取数据表(表名);
  const std::string 行 = "//道具合宠" + std::to_string(行号) + ".";
  return {表->text(行 + "需要道具"), 表->integer(行 + "需要数量"), 表->text(行 + "所得宠物"),
          表->integer(行 + "所得宠物数量"), 表->integer(行 + "是否秒10")};
}

std::string 使用了(net::ConnectionId 连接, const 兑换行& 行) {
  return "#R" + 取角色(客户表().取ID(连接)).text("名字") + "#n使用了#R" + std::to_string(行.需要数量) + "个" +
         行.需要道具;
}

// Takes the cost on the bag view; a short bag is told and keeps everything.
bool 交出道具(net::ConnectionId 连接, 背包类& 背包, const 兑换行& 行, 发送缓冲& 批) {
  if (背包.名字删除物品(行.需要道具, 行.需要数量, true, 批)) return true;
  文本提示(连接, "#Y" + 行.需要道具 + "#n不足!" + std::to_string(行.需要数量));
  return false;
}

// The pet tables' exchange; 合成 and 招募 differ only in the shout of rows 1-4 and 6-9.
void 宠物兑换(net::ConnectionId 连接, std::string_view 表名, std::int32_t 行号, std::string_view 得到) {
  if (!行号有效(行号)) return;
  const 兑换行 行 = 宠物行(表名, 行号);
  if (行.需要道具.empty() || 行.需要数量 < 1 || 行.所得.empty()) return;
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return;
  发送缓冲 批;
  if (!交出道具(连接, 背包, 行, 批)) return;
  // The pet is made for sure before the items leave: a template and a carrying place.
  if (!有宠物配置(行.所得) || !有宠物空位(连接)) return;
  if (!保存背包并发送(连接, 背包, 批)) return;
  if (获得宠物定制(连接, 行.所得, false, 行.是否秒10) == 0) return;
  const bool 数量行 = 行号 == 5 || 行号 == 10;
  系统_喊话(k兑换公告频道, 使用了(连接, 行) + (数量行 ? "#n合成了#R" + std::to_string(行.所得数量) + "个" : std::string(得到)) +
                           行.所得);
}

}  // namespace

void 道具互换(net::ConnectionId 连接, std::int32_t 行号) {
  TRACE_ROUTINE("道具互换");
  if (!行号有效(行号)) return;
  const 兑换行 行 = 道具行(行号);
  if (行.需要道具.empty() || 行.需要数量 < 1 || 行.所得.empty() || 行.所得数量 < 1) return;
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return;
  发送缓冲 批;
  if (!交出道具(连接, 背包, 行, 批)) return;
  // The grant's own refusals, asked of the bag as it is once the cost is out.
  if (!有道具模板(行.所得)) {
    文本提示(连接, "没有道具配置:" + 行.所得);
    return;
  }
  const 待放道具 清单[] = {{行.所得, 行.所得数量, 0}};
  if (!背包容得下(背包, 清单)) {
    文本提示(连接, "背包不足");
    return;
  }
  if (!保存背包并发送(连接, 背包, 批)) return;
  if (!获得道具(连接, 行.所得, 行.所得数量)) return;
  系统_喊话(k兑换公告频道, 使用了(连接, 行) + "#n兑换了#R" + std::to_string(行.所得数量) + "个" + 行.所得);
}

void 道具合宠(net::ConnectionId 连接, std::int32_t 行号) {
  TRACE_ROUTINE("道具合宠");
  宠物兑换(连接, "自定义道具合成宠物", 行号, "#n合成了一只#R");
}

void 道具招募三国(net::ConnectionId 连接, std::int32_t 行号) {
  TRACE_ROUTINE("道具招募三国");
  宠物兑换(连接, "道具招募三国", 行号, "#n招募到了一只#Y顶级神兽#R");
}

}  // namespace economy
