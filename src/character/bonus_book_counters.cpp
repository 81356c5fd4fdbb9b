/*
 * Builds the two counter packets of the bonus books and sends each to the asking connection.
 * 每日使用心经 works on the character document and stores it again, while 刷新心得使用次数 only reads, joining
 * the pet store's counters with the character's own.
 */
#include "character/bonus_book_counters.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "character/document.h"
#include "character/pet_store.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"

namespace {

constexpr std::int32_t k每日心得数 = 4;
constexpr std::array<std::string_view, 2> k心得数键 = {"每日exp心得数", "每日tao心得数"};

void 写用量(封包写入类& 写入, std::int32_t ID, const 配置表& 记录) {
  写入.写整数(ID, true);
  写入.写字节(记录.integer("经验心经用量"));
  写入.写字节(记录.integer("道武心经用量"));
}

}  // namespace

void 每日使用心经(net::ConnectionId 连接) {
  TRACE_ROUTINE("每日使用心经");
  角色文档 文档 = 取角色(客户表().取ID(连接));
  for (std::string_view 键 : k心得数键) {
    // Only a missing key gets the default; a stored 0 means none are left and stays.
    if (!文档.has(键)) 文档.set_int(键, k每日心得数);
  }
  置角色(文档);
  封包写入类 写入;
  写入.写短整数(0x5008, true);
  for (std::string_view 键 : k心得数键) 写入.写字节(文档.integer(键));
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 刷新心得使用次数(net::ConnectionId 连接) {
  TRACE_ROUTINE("刷新心得使用次数");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  const 角色文档 文档 = 取角色(角色ID);
  宠物仓库类 仓库;
  仓库.打开宠物(角色ID);
  std::vector<std::int32_t> 宠物IDs;
  仓库.取所有ID(宠物IDs);
  封包写入类 写入;
  写入.写短整数(0x5005, true);
  // One more than the pets, for the character's entry written last: two pets give 3.
  写入.写短整数(static_cast<std::int32_t>(宠物IDs.size()) + 1, true);
  for (std::int32_t ID : 宠物IDs) 写用量(写入, ID, 仓库.取宠物(ID));
  写用量(写入, 角色ID, 文档);
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}
