#include "character/school_change.h"

#include <charconv>
#include <string>

#include "battle/lineups/lineup_helpers.h"
#include "battle/portrait.h"
#include "character/bag_store.h"
#include "character/document.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "world/dialog_packets.h"

namespace {

constexpr std::int32_t k转换积分 = 1000;
// Slots up to this one hold what the character wears; jewellery beyond it may stay on.
constexpr std::int32_t k身上末格 = 10;

bool 穿着装备(std::int32_t 角色ID) {
  背包类 背包;
  背包.打开背包(角色ID);
  for (const std::string& 格名 : 背包.背包内容().member_names()) {
    std::int32_t 格 = 0;
    const auto [尾, 错误] = std::from_chars(格名.data(), 格名.data() + 格名.size(), 格);
    if (错误 == std::errc() && 尾 == 格名.data() + 格名.size() && 格 <= k身上末格) return true;
  }
  return false;
}

}  // namespace

void 门派转换(net::ConnectionId 连接, std::string_view 门派) {
  TRACE_ROUTINE("门派转换");
  const std::int32_t 新门派 = 取门派ID(门派);
  if (新门派 == 0) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  if (穿着装备(角色ID)) {
    文本提示(连接, "#R请把身上的装备拖掉再来转换门派");
    关闭对话(连接);
    return;
  }
  if (文档.integer("积分") < k转换积分) {
    文本提示(连接, "#Y积分不足无法转换门派");
    return;
  }
  文档.set_int("积分", 文档.integer("积分") - k转换积分);
  关闭对话(连接);
  门派转换封包(连接, 文档.integer("门派"), 新门派);
  文档.set_int("门派", 新门派);
  文档.set_int("头像", 取头像(新门派, 文档.integer("性别")));
  置角色(文档);
  // The old school's skills go; the new school's are learnt again.
  文档缓存().set(std::to_string(角色ID) + "技能", "{}");
  // The farewell reaches the client before the connection closes; the close logs the
  // character out and saves it, once.
  文本提示(连接, "转换门派成功，3秒后将#R重新登陆#n角色");
  服务_断开(连接);
}

void 门派转换封包(net::ConnectionId 连接, std::int32_t 旧门派, std::int32_t 新门派) {
  TRACE_ROUTINE("门派转换封包");
  封包写入类 写入;
  写入.写短整数(0x5293, true);
  写入.写字节(旧门派);
  写入.写字节(新门派);
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}
