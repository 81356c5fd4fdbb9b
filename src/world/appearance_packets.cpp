#include "world/appearance_packets.h"

#include <optional>

#include "core/text.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"

namespace {

// Numbers in these packets are big-endian throughout.
void 写i32(封包写入类& 写入, std::int32_t 值) { 写入.写整数(值, true); }
void 写i16(封包写入类& 写入, std::int32_t 值) { 写入.写短整数(值, true); }
void 写零i32(封包写入类& 写入, std::int32_t 个数) { 写入.写空白(4 * 个数); }

// The object kinds the client tells apart by the int16 after the weapon.
constexpr std::int32_t k怪物 = 2;
constexpr std::int32_t k雕像 = 4;

constexpr int k引魂格数 = 80;

// Flying alone, a large vehicle ("载具" 3 or more) carries the rider's id; flying in a
// team, the formation of the leader. A character not flying writes one zero word.
void 写更新飞行块(封包写入类& 写入, const 角色文档& 文档, const 飞行队伍* 队伍) {
  if (文档.integer("起飞") != 1) {
    写i32(写入, 0);
  } else if (队伍 != nullptr) {
    写飞行编队(写入, *队伍);
  } else {
    写单人飞行(写入, 文档, 1);
  }
}

// How a statue's and a monster's appearance begin: id, position, body look, weapon,
// the kind of object and three zero words.
void 写开头(封包写入类& 写入, const 角色文档& 文档, std::int32_t 种类) {
  写入.写十六进制("FF F9");
  写i32(写入, 文档.integer("ID"));
  写i16(写入, 文档.integer("x"));
  写i16(写入, 文档.integer("y"));
  写i16(写入, 文档.integer("z"));
  写i32(写入, 文档.integer("头像"));
  写i32(写入, 文档.integer("武器"));
  写i16(写入, 种类);
  写零i32(写入, 3);
}

}  // namespace

void 取更新外观(发送缓冲& 缓冲, const 角色文档& 文档) {
  const std::optional<飞行队伍> 队伍 = 取飞行队伍(文档.integer("ID"));
  取更新外观(缓冲, 文档, 队伍 ? &*队伍 : nullptr);
}

void 取更新外观(发送缓冲& 缓冲, const 角色文档& 文档, const 飞行队伍* 队伍) {
  TRACE_ROUTINE("取更新外观");
  封包写入类 写入;
  写入.写十六进制("F0 DD");
  写角色外观字段(写入, 文档, 文档.integer("等级"));
  写更新飞行块(写入, 文档, 队伍);
  写入.追加封包到(缓冲);
}

void 加载雕像外观(发送缓冲& 缓冲, const 角色文档& 文档) {
  TRACE_ROUTINE("加载雕像外观");
  const std::int32_t 头像 = 文档.integer("头像");
  封包写入类 写入;
  写开头(写入, 文档, k雕像);
  // A statue shows its title where a character shows its name, and again as the title.
  写入.写文本(文档.text("称谓"));
  写i16(写入, 文档.integer("等级"));
  写入.写文本(文档.text("称谓"));
  写入.写文本(取门派名(文档.integer("门派")));
  写入.写文本(文档.text("帮派"));
  写零i32(写入, 1);
  写i32(写入, 文档.text("时装zdy").empty() ? 文档.integer("时装") : 文档.integer("时装zdy"));
  写i32(写入, 头像);
  写i32(写入, 文档.integer("套装"));
  写i32(写入, 文档.integer("底座"));
  写零i32(写入, 1);
  写i32(写入, 文档.integer("坐骑"));
  写零i32(写入, 2);
  写i32(写入, 取坐骑坐姿(文档));
  写入.写文本(文档.text("名字"));
  写入.写空白(35);
  写i32(写入, 头像);
  写入.写空白(3);
  写入.追加封包到(缓冲);
}

void 加载怪物外观(发送缓冲& 缓冲, const 角色文档& 怪物) {
  TRACE_ROUTINE("加载怪物外观");
  const std::int32_t 头像 = 怪物.integer("头像");
  封包写入类 写入;
  写开头(写入, 怪物, k怪物);
  写入.写文本(怪物.text("名字"));
  写i16(写入, 怪物.integer("等级"));
  写入.写文本(怪物.text("称谓"));
  写入.写文本(取门派名(怪物.integer("门派")));
  写入.写文本(怪物.text("帮派"));
  写零i32(写入, 2);
  写i32(写入, 头像);
  写i32(写入, 怪物.integer("套装"));
  写i32(写入, 怪物.integer("底座"));
  写零i32(写入, 5);
  写入.写文本_短长度("", true, true);
  // Two int16, two int32, an int16, two bytes, an int16 and four int32, all 0.
  写入.写空白(34);
  写i32(写入, 头像);
  写零i32(写入, 1);
  写入.写空白(3);
  写入.追加封包到(缓冲);
}

std::string 文本到十六进制(std::string_view 文本) {
  static constexpr char k数字[] = "0123456789ABCDEF";
  const std::string 字节 = core::utf8_to_gbk(文本);
  std::string 结果;
  结果.reserve(字节.size() * 3);
  for (const char c : 字节) {
    const auto b = static_cast<std::uint8_t>(c);
    结果 += k数字[b >> 4];
    结果 += k数字[b & 0x0F];
    结果 += ' ';
  }
  return 结果;
}

void 帮派图标包(std::int32_t 角色ID, 发送缓冲& 缓冲, std::string_view 图标) {
  封包写入类 写入;
  写入.写十六进制("50 39");
  写i32(写入, 角色ID);
  // The icon's length, then its bytes: the default icon "default006.png" is 0E long.
  写入.写文本(图标);
  写入.追加封包到(缓冲);
}

void 取引魂数据(发送缓冲& 缓冲, const 角色文档& 文档) {
  const std::int32_t 次数 = 文档.integer("引魂蟠次数");
  const 配置表 今日 = 文档.object("今日引魂");
  封包写入类 写入;
  写入.写十六进制("82 65");
  写入.写字节(次数 > 0 ? 次数 : 0);
  写入.写字节(1);
  写入.写字节(文档.integer("引魂位置"));
  写i16(写入, 5);
  写入.写空白(5);
  写i16(写入, k引魂格数);
  for (int 格 = 1; 格 <= k引魂格数; ++格) 写入.写字节(今日.integer(std::to_string(格)));
  写入.写空白(3);
  写入.追加封包到(缓冲);
}

void 引魂数据(net::ConnectionId 连接) {
  TRACE_ROUTINE("引魂数据");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  发送缓冲 缓冲;
  取引魂数据(缓冲, 取角色(角色ID));
  服务_Send_快速(连接, 缓冲);
}
