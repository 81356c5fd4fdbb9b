#include "character/titles.h"

#include <string>

#include "character/computation.h"
#include "character/misc_tip.h"
#include "character/title_packet.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/send.h"
#include "net/tips.h"
#include "world/appearance_packets.h"

void 记入称谓(角色文档& 文档, std::string_view 称号, std::string_view 键) {
  配置表 所有称谓 = 文档.object("所有称谓");
  // By member, never as a "//" path: the key may be a title text of any shape.
  所有称谓.root().as_object()[键] = 称号;
  文档.set_object("所有称谓", 所有称谓);
}

void 角色_增加称谓(角色文档& 文档, std::string_view 称号, std::string_view 键) {
  TRACE_ROUTINE("角色_增加称谓");
  记入称谓(文档, 称号, 键);

  // The owner by the id the document carries: the same character its name would find in
  // table 角色, without a statement on the logic executor.
  const net::ConnectionId 连接 = 客户表().ID取客户(文档.integer("ID"));
  if (连接 == 0) return;
  const std::string 提示 = "你获得了称号#Y" + std::string(称号);
  文本提示(连接, 提示);
  发送缓冲 缓冲;
  取杂项提示(缓冲, 提示);
  服务_Send_快速(连接, 缓冲);
}

void 角色_更换称号(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("角色_更换称号");
  const std::string 键 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  const 配置表 所有称谓 = 文档.object("所有称谓");
  // By member, never as a "//" path: the key comes from the client.
  const boost::json::value* 称号 = 所有称谓.root().as_object().if_contains(键);
  if (称号 == nullptr) return;
  const std::string 称谓 = 配置表::value_text(*称号);
  文档.set_text("称谓", 称谓);
  发送缓冲 缓冲;
  更新角色面板包_文本型(缓冲, 角色ID, "002404", 称谓);
  取更新外观(缓冲, 文档);
  服务_Send_快速(连接, 缓冲);
  置角色(文档);
  角色称号属性计算(文档);
}
