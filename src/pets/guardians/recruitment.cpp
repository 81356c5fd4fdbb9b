/*
 * Builds a guardian from its catalogue entry and either stores it, taking the price unless it is
 * free, or only shows it. Paid requests and the free elder gifts share one routine that runs in a
 * fixed order: check the balance, store the guardian, take the price, send one buffer.
 */
#include "pets/guardians/recruitment.h"

#include <string>

#include "character/document.h"
#include "character/guardian_store.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/guardians/catalogue.h"
#include "pets/guardians/guardian_packets.h"
#include "pets/pet_ids.h"

namespace {

struct 守护价格 {
  std::string_view 键;
  std::string_view 面板代码;
  std::string_view 不足提示;
  std::int32_t 价格;
};

// Key, panel code and refusal text are chosen together, so the currency tested, charged and shown
// is one and the same.
守护价格 价格(const pets::守护条目& 条目) {
  if (条目.类型 == pets::k神守护类型) return {"金元宝", "007803", "金元宝不足", 条目.金元宝价};
  return {"游戏币", "001B03", "游戏币不足", 条目.游戏币价};
}

void 赠送长老(net::ConnectionId 连接, std::string_view 名字) {
  // The tip depends on the result, so a gift that could not be stored is not announced.
  if (召唤守护(连接, 名字, true)) 文本提示(连接, "#Y首冲#n获得守护：#R" + std::string(名字));
}

}  // namespace

bool 召唤守护(net::ConnectionId 连接, std::string_view 名字, bool 免费) {
  TRACE_ROUTINE("守护_召唤守护");
  const pets::守护条目* 条目 = 守护名取守护信息(名字);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (条目 == nullptr || 角色ID == 0) return false;
  角色文档 文档 = 取角色(角色ID);
  const 守护价格 付 = 价格(*条目);
  const std::int64_t 余额 = 文档.integer64(付.键);
  if (!免费 && 余额 < 付.价格) {
    文本提示(连接, 付.不足提示);
    return false;
  }

  守护类 守护;
  守护.打开(角色ID);
  if (!守护.opened()) return false;
  const 守护记录 记录 = 新守护记录(*条目, 文档.integer("等级"), pets::守护公式::召唤, 新守护ID(守护));
  // Kept before it is paid for: a document the cache does not take costs nothing.
  守护.置守护(记录);
  if (!守护.保存()) return false;

  发送缓冲 缓冲;
  if (!免费) {
    // The check above keeps this from falling below zero: a balance equal to the price passes and
    // leaves 0.
    const auto 新余额 = static_cast<std::int32_t>(余额 - 付.价格);
    文档.set_int(付.键, 新余额);
    置角色(文档);
    更新角色面板包_整数型(缓冲, 角色ID, 付.面板代码, 新余额);
  }
  封包写入类 块;
  取守护包(块, 记录);
  组守护包(缓冲, 块.取字节集(), 1);
  服务_Send_快速(连接, 缓冲);
  return true;
}

void 守护_召唤守护(net::ConnectionId 连接, 封包读取类& 读取) { 召唤守护(连接, 读取.读文本(), false); }

void 获得云霄长老(net::ConnectionId 连接) { 赠送长老(连接, "云霄长老"); }
void 获得玉柱长老(net::ConnectionId 连接) { 赠送长老(连接, "玉柱长老"); }
void 获得斗阙长老(net::ConnectionId 连接) { 赠送长老(连接, "斗阙长老"); }
void 获得金光长老(net::ConnectionId 连接) { 赠送长老(连接, "金光长老"); }

void 守护_查看守护(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("守护_查看守护");
  const pets::守护条目* 条目 = 守护名取守护信息(读取.读文本());
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (条目 == nullptr || 角色ID == 0) return;
  const 守护记录 记录 = 新守护记录(*条目, 取角色(角色ID).integer("等级"), pets::守护公式::预览);
  封包写入类 块;
  取守护包(块, 记录, true);
  发送缓冲 缓冲;
  查守护包(缓冲, 块.取字节集());
  服务_Send_快速(连接, 缓冲);
}
