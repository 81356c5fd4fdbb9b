#include "character/character_card.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/store.h"
#include "core/config.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

// The card's status: 6 fighting in a team, 3 in a team, 4 fighting alone, 0 neither.
std::int32_t 名片状态(const 状态记录& 状态) {
  if (状态.在队伍 != 0) return 状态.在战斗 != 0 ? 6 : 3;
  return 状态.在战斗 != 0 ? 4 : 0;
}

// Worn equipment and the treasure: the slots the card shows.
constexpr std::int32_t k首装备格 = 1;
constexpr std::int32_t k末装备格 = 10;

// What the card shows of the document: zeros and empty texts for a character without one.
struct 名片资料 {
  std::int32_t 头像 = 0;
  std::int32_t 等级 = 0;
  std::string 名字;
  std::string 帮派;
};

名片资料 取名片资料(const 角色文档& 文档) {
  return {文档.integer("头像"), 文档.integer("等级"), 文档.text("名字"), 文档.text("帮派")};
}

// The card and the friend entry, with the team, battle and online state as they are now.
void 发送名片(net::ConnectionId 连接, std::int32_t 角色ID, const 名片资料& 资料) {
  const net::ConnectionId 对方 = 客户表().ID取客户(角色ID);
  封包写入类 写入;
  写入.写短整数(0x9007, true);
  写入.写字节(0);
  写入.写整数(资料.头像, true);
  写入.写整数(角色ID, true);
  写入.写短整数(资料.等级, true);
  写入.写文本(整数到十六进制文本(角色ID));
  写入.写文本(资料.名字);
  写入.写文本(资料.帮派);
  写入.写十六进制("00 00 00 00");
  写入.写十六进制("08 00 00 00");
  写入.写短整数(名片状态(客户表().取状态(对方)), true);
  写入.写字节(1);
  写入.写文本("1线");
  // The account's SID is its login credential: it is never shown to another player.
  写入.写文本("SID：|" + std::to_string(角色ID));
  写入.写字节(0);
  写入.写字节(1);
  写入.写整数(0, true);
  写入.写字节(0);
  服务_Send(连接, 写入.取封包());

  好友临时更新(连接, 资料.名字, 对方 != 0);
}

}  // namespace

void 角色_点击头像(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("角色_点击头像");
  const std::int32_t 角色ID = 十六进制到整数(读取.读文本());
  // A character held in memory answers at once; any other is read on a worker, from
  // Memcached or its row, with the session held so its later packets keep their order.
  if (角色ID <= 0 || 文档缓存().held(角色ID)) {
    发送名片(连接, 角色ID, 角色ID <= 0 ? 名片资料{} : 取名片资料(*看角色(角色ID)));
    return;
  }
  auto 资料 = std::make_shared<名片资料>();
  net::读库后回复(
      连接, [角色ID, 资料] { *资料 = 取名片资料(工作线程取角色(角色ID)); },
      [连接, 角色ID, 资料] { 发送名片(连接, 角色ID, *资料); });
}

void 好友临时更新(net::ConnectionId 连接, std::string_view 名字, bool 在线) {
  TRACE_ROUTINE("好友临时更新");
  发送缓冲 缓冲;
  取好友状态包(缓冲, 名字, 在线);
  服务_Send_快速(连接, 缓冲);
}

void 取好友状态包(发送缓冲& 缓冲, std::string_view 名字, bool 在线) {
  封包写入类 写入;
  写入.写短整数(0x206D, true);
  写入.写文本(名字);
  写入.写文本(core::主配置()->text("//gs.name"));
  写入.写短整数(在线 ? 1 : 2, true);
  写入.写字节(1);
  写入.追加封包到(缓冲);
}

namespace {

// C0 01: the character's card with what it wears in slots 1 to 10, in slot order.
void 发送装备名片(net::ConnectionId 连接, const 角色文档& 文档, const 背包文档& 背包) {
  封包写入类 写入;
  写入.写短整数(0xC001, true);
  写入.写文本(文档.text("名字"));
  写入.写短整数(文档.integer("等级"), true);
  写入.写整数(文档.integer("头像"), true);
  写入.写整数(0, true);
  写入.写整数(文档.integer("武器"), true);
  写入.写整数(文档.integer("套装"), true);
  写入.写整数(0, true);
  写入.写整数(0, true);
  写入.写文本(文档.text("帮派"));
  写入.写文本("");
  写入.写短整数(0, true);
  写入.写字节(0);
  写入.写字节(0);
  写入.写短整数(0, true);
  std::int32_t 数量 = 0;
  封包写入类 条目;
  for (std::int32_t 格 = k首装备格; 格 <= k末装备格; ++格) {
    const 物品文档 物品 = character::member_of(背包, std::to_string(格));
    if (!物品.is_object("0")) continue;
    ++数量;
    条目.写字节(0);
    快速_道具包(条目, 格, 物品);
  }
  写入.写字节(数量);
  写入.写字节集(条目.取字节集());
  服务_Send(连接, 写入.取封包());
}

constexpr std::string_view k不在线 = "对方不在线!";

}  // namespace

void 角色_查看属性(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("角色_查看属性");
  const std::int32_t 角色ID = 十六进制到整数(读取.读文本());
  if (文档缓存().held(角色ID)) {
    背包类 背包;
    背包.打开背包(角色ID);
    发送装备名片(连接, *看角色(角色ID), 背包.背包内容());
    return;
  }
  // Only a character whose document is in the cache counts as online: asking Memcached,
  // and reading what it holds, is a worker's.
  struct 读到 {
    bool 在缓存 = false;
    角色文档 文档;
    背包文档 背包;
  };
  auto 结果 = std::make_shared<读到>();
  net::读库后回复(
      连接,
      [角色ID, 结果] {
        结果->在缓存 = 文档缓存().exists(角色文档键(角色ID));
        if (!结果->在缓存) return;
        结果->文档 = 工作线程取角色(角色ID);
        if (const std::optional<std::string> 文本 = 工作线程读背包(角色ID)) 结果->背包.parse(*文本);
      },
      [连接, 结果] {
        if (!结果->在缓存) return 文本提示(连接, k不在线);
        发送装备名片(连接, 结果->文档, 结果->背包);
      });
}
