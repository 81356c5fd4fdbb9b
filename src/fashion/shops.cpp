/*
 * Sells effects, follow pets and team icons for 金元宝 and shows the effect and follow-pet stores.
 * One 商品种类 constant per kind supplies the catalogue, label and functions, so the three purchases
 * share one path. Purchases and views alike wait in 载入外观后 until the stores are held, then gather
 * their packets in one buffer and send it once.
 */
#include "fashion/shops.h"

#include <functional>
#include <string>

#include "character/document.h"
#include "core/trace.h"
#include "fashion/catalogues.h"
#include "fashion/item_records.h"
#include "fashion/store_updates.h"
#include "fashion/store_views.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace fashion {
namespace {

// What every kind charges, whatever its catalogue lists.
constexpr std::int32_t k价格 = 8888;
constexpr std::string_view k商店金元宝代码 = "007803";

struct 商品种类 {
  std::span<const std::string_view> (*目录)();
  std::string_view 标签;
  bool (*增加)(发送缓冲&, std::int32_t, std::string_view, std::string_view);
  bool (*有空位)(std::int32_t 角色ID, std::string_view 标签);
};

template <class 仓库类>
bool 有空位(std::int32_t 角色ID, std::string_view 标签) {
  仓库类 仓库;
  仓库.打开(角色ID);
  return 仓库.搜寻空位(标签) != 0;
}

constexpr 商品种类 k特效商品{特效目录, k特效仓库, 增加特效, 有空位<特效类>};
constexpr 商品种类 k跟宠商品{跟宠目录, k跟宠仓库, 增加跟宠, 有空位<跟宠类>};
constexpr 商品种类 k队标商品{队标目录, k队标仓库, 增加队标, 有空位<队标类>};

void 购买(net::ConnectionId 连接, 封包读取类& 读取, const 商品种类& 种类) {
  const std::string 名字 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || !在目录(种类.目录(), 名字)) return;
  // 种类 is captured by reference and may be used after this function has returned, so it must be a
  // namespace constant, not a temporary.
  载入外观后(连接, 角色ID, [连接, 角色ID, 名字, &种类] {
    // The load can take a while; by now the connection may belong to another character or to none.
    if (客户表().取ID(连接) != 角色ID) return;
    角色文档 文档 = 取角色(角色ID);
    const std::int32_t 金元宝 = 文档.integer("金元宝");
    // Both conditions come before anything is taken: a balance of 8888 passes and leaves 0, 8887
    // is turned away. 增加 below searches again and finds this same position, as nothing is stored
    // in between.
    if (金元宝 < k价格 || !种类.有空位(角色ID, 种类.标签)) return;
    文档.set_int("金元宝", 金元宝 - k价格);
    if (!置角色(文档)) return;
    发送缓冲 缓冲;
    更新角色面板包_整数型(缓冲, 角色ID, k商店金元宝代码, 金元宝 - k价格);
    种类.增加(缓冲, 角色ID, 名字, 种类.标签);
    取文本提示(缓冲, "#G【提示】#Y购买成功!");
    追加窗口动作(缓冲, 窗口动作::购买特效);
    服务_Send_快速(连接, std::move(缓冲));
  });
}

template <class 仓库类>
void 视图(net::ConnectionId 连接, void (*目录)(发送缓冲&), std::string_view 标签, 名字记录 记录, std::int32_t 背包位置,
          窗口动作 动作) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  // The capture copies 标签 only as a view, so its text must outlive the load, as the label
  // constants do.
  载入外观后(连接, 角色ID, [=] {
    if (客户表().取ID(连接) != 角色ID) return;
    发送缓冲 缓冲;
    目录(缓冲);
    仓库类 仓库;
    仓库.打开(角色ID);
    追加位置视图(缓冲, 仓库, 标签, 记录, 背包位置);
    追加窗口动作(缓冲, 动作);
    服务_Send_快速(连接, std::move(缓冲));
  });
}

}  // namespace

void 时装_购买特效(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("时装_购买特效");
  购买(连接, 读取, k特效商品);
}
void 时装_购买跟宠(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("时装_购买跟宠");
  购买(连接, 读取, k跟宠商品);
}
void 时装_购买队标(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("时装_购买队标");
  购买(连接, 读取, k队标商品);
}

void 时装_所有特效(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("时装_所有特效");
  视图<特效类>(连接, 特效商店_基础, k特效仓库, 取特效包, k特效背包位, 窗口动作::特效视图);
}
void 时装_所有跟宠(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("时装_所有跟宠");
  视图<跟宠类>(连接, 跟宠商店_基础, k跟宠仓库, 取跟宠包, k跟宠背包位, 窗口动作::跟宠视图);
}

}  // namespace fashion
