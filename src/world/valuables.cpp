/*
 * Reads a character's pet store or bag afresh, turns what it finds into one "|"-separated text and
 * sends that as a list, or a tip when nothing qualifies. Both routines share one packet builder,
 * and a kind byte tells the client which list it holds.
 */
#include "world/valuables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/bag_store.h"
#include "character/pet_store.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/sect_quest.h"

namespace {

constexpr std::uint8_t k宠物 = 1;
constexpr std::uint8_t k装备 = 2;
// The bag's carried slots; below them the worn equipment, above them the storage pages.
constexpr std::int32_t k首个背包格 = 41;
constexpr std::int32_t k末个背包格 = 165;

void 发送清单(net::ConnectionId 连接, std::uint8_t 种类, std::string_view 清单) {
  封包写入类 写入;
  写入.写短整数(0x8093, true);
  写入.写字节(种类);
  写入.写文本(清单);
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

}  // namespace

void 销毁贵重宠物(net::ConnectionId 连接) {
  TRACE_ROUTINE("销毁贵重宠物");
  宠物仓库类 仓库;
  仓库.打开宠物(客户表().取ID(连接));
  std::vector<std::int32_t> ID;
  仓库.取所有ID(ID);
  if (ID.empty()) {
    文本提示(连接, "道友没有贵重宠物可以销毁了!");
    return;
  }
  // The separator goes only between ids, so pets 7 and 9 give "7|9".
  std::string 清单;
  for (std::int32_t id : ID) {
    if (!清单.empty()) 清单 += '|';
    清单 += std::to_string(id);
  }
  发送清单(连接, k宠物, 清单);
  遍历背包所需(连接, "", true);
}

void 销毁贵重物品(net::ConnectionId 连接) {
  TRACE_ROUTINE("销毁贵重物品");
  背包类 背包;
  背包.打开背包(客户表().取ID(连接));
  const 背包文档 文档 = 背包.取背包();
  const std::vector<std::string> 格子 = 文档.member_names();
  if (格子.empty()) {
    文本提示(连接, "道友没有装备可以销毁了!");
    return;
  }
  std::string 清单;
  for (const std::string& 名 : 格子) {
    // A slot member is a decimal number and nothing else.
    const std::optional<std::int32_t> 格 = core::exact_int32(名);
    // Both bounds are inclusive: 41 and 165 stay, 40 and 166 are skipped.
    if (!格 || *格 < k首个背包格 || *格 > k末个背包格) continue;
    // Here the separator follows each slot, so 41 and 50 give "41|50|".
    if (文档.has("//" + 名 + ".0.202")) 清单 += 名 + "|";
  }
  if (!清单.empty()) {
    发送清单(连接, k装备, 清单);
    return;
  }
  文本提示(连接, "道友没有装备可以销毁了!");
  遍历背包所需(连接, "", false);
}
