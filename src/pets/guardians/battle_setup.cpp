#include "pets/guardians/battle_setup.h"

#include <optional>
#include <string>
#include <vector>

#include "character/guardian_store.h"
#include "character/store.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "pets/guardians/guardian_packets.h"

namespace {

constexpr std::int32_t k新参战站位 = 5;

bool 在战(const 守护记录& 守护) { return 守护.integer("参战") == 1; }

// B0 12: the guardians that fight now, in document order.
void 参战守护列表(const 守护文档& 文档, 发送缓冲& 缓冲) {
  封包写入类 条目;
  std::int32_t 数量 = 0;
  for (const std::string& ID : 文档.member_names()) {
    const 守护记录 守护 = character::member_of(文档, ID);
    if (!在战(守护)) continue;
    条目.写文本(守护.text("名字"));
    条目.写短整数(守护.integer("等级"), true);
    条目.写短整数(守护.integer("头像"), true);
    条目.写短整数(守护.integer("站位"), true);
    条目.写整数(守护.integer("ID"), true);
    ++数量;
  }
  封包写入类 写入;
  写入.写十六进制("B0 12");
  写入.写字节(数量);
  写入.写字节集(条目.取字节集());
  写入.追加封包到(缓冲);
}

// The guardian of the character under that ID; nullopt when the character has none such
// (nothing is ever made from the keys a request would write).
std::optional<守护记录> 己方守护(const 守护类& 守护, std::int32_t ID) {
  守护记录 记录 = 守护.取守护(ID);
  if (记录.empty()) return std::nullopt;
  return 记录;
}

// The ID and the mode of F908 8, and the two IDs of 30010: whole decimal numbers only.
std::optional<std::int32_t> 读十进制(封包读取类& 读取) { return core::exact_int32(读取.读文本()); }

// Sets one guardian fighting (1) at place 5 or withdraws it (0), numbers the others
// that fight 1, 2, 3 … in document order, and answers each change and the list.
void 设置参战(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 守护ID, std::int32_t 参战) {
  守护类 守护;
  守护.打开(角色ID);
  std::optional<守护记录> 记录 = 己方守护(守护, 守护ID);
  if (!记录) return;
  const std::int32_t 站位 = 参战 == 1 ? k新参战站位 : 0;
  记录->set_int("参战", 参战);
  记录->set_int("站位", 站位);
  发送缓冲 缓冲;
  守护设置(守护ID, 参战, 站位, 缓冲);
  守护.置守护(*记录);

  std::int32_t 序号 = 0;
  const 守护文档 文档 = 守护.取所有守护();
  for (const std::string& ID : 文档.member_names()) {
    守护记录 其他 = character::member_of(文档, ID);
    if (其他.integer("ID") == 守护ID || !在战(其他)) continue;
    其他.set_int("站位", ++序号);
    守护设置(其他.integer("ID"), 1, 序号, 缓冲);
    守护.置守护(其他);
  }
  if (!守护.保存()) return;
  参战守护列表(守护.取所有守护(), 缓冲);
  服务_Send_快速(连接, 缓冲);
}

}  // namespace

void 守护设置(std::int32_t 守护ID, std::int32_t 参战, std::int32_t 站位, 发送缓冲& 缓冲) {
  封包写入类 写入;
  写入.写十六进制("2E F0 00 00 00 01");
  写入.写整数(守护ID, true);
  写入.写十六进制("00 01 00 01 00 02 01 18 03");
  写入.写整数(参战, true);
  写入.写十六进制("03 55 01");
  写入.写字节(参战 == 1 ? 站位 : 0);
  写入.追加封包到(缓冲);
}

void 初始化守护(net::ConnectionId 连接, std::int32_t 角色ID) {
  TRACE_ROUTINE("初始化守护");
  守护类 守护;
  守护.打开(角色ID);
  发送缓冲 缓冲;
  取守护列表(缓冲, 守护.取所有守护());
  if (缓冲.取长度() != 0) 服务_Send_快速(连接, 缓冲);
}

void 守护_攻击辅助(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("守护_攻击辅助");
  const std::optional<std::int32_t> 守护ID = 读十进制(读取);
  const std::optional<std::int32_t> 模式 = 读十进制(读取);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (!守护ID || !模式 || 角色ID == 0) return;
  守护类 守护;
  守护.打开(角色ID);
  std::optional<守护记录> 记录 = 己方守护(守护, *守护ID);
  if (!记录) return;
  记录->set_int("攻辅", *模式);
  守护.置守护(*记录);
  if (!守护.保存()) return;
  封包写入类 块;
  取守护包(块, *记录);
  发送缓冲 缓冲;
  组守护包(缓冲, 块.取字节集(), 1);
  服务_Send_快速(连接, 缓冲);
}

void 守护_守护参战(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("守护_守护参战");
  const std::int32_t 守护ID = 读取.读整数();
  const std::int32_t 参战 = 读取.读字节();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  // Only the two states the client knows; another byte would be stored as a state the
  // update packet cannot show.
  if ((参战 != 0 && 参战 != 1) || 角色ID == 0) return;
  设置参战(连接, 角色ID, 守护ID, 参战);
}

void 守护_替换参战(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("守护_替换参战");
  const std::optional<std::int32_t> A = 读十进制(读取);
  const std::optional<std::int32_t> B = 读十进制(读取);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (!A || !B || *A == *B || 角色ID == 0) return;
  if (*B == 0) {
    设置参战(连接, 角色ID, *A, 1);
    return;
  }
  守护类 守护;
  守护.打开(角色ID);
  std::optional<守护记录> 甲 = 己方守护(守护, *A);
  std::optional<守护记录> 乙 = 己方守护(守护, *B);
  if (!甲 || !乙) return;
  // Here any 参战 but 0 counts as fighting.
  const bool 甲战 = 甲->integer("参战") != 0;
  const bool 乙战 = 乙->integer("参战") != 0;
  const std::int32_t 甲位 = 甲->integer("站位");
  const std::int32_t 乙位 = 乙->integer("站位");
  发送缓冲 缓冲;
  auto 置 = [&](守护记录& 记录, std::int32_t 参战, std::int32_t 站位) {
    记录.set_int("参战", 参战);
    记录.set_int("站位", 站位);
    守护设置(记录.integer("ID"), 参战, 站位, 缓冲);
  };
  if (!甲战 && 乙战) {
    置(*甲, 1, 乙位);
    置(*乙, 0, 1);  // kept at place 1, shown at 0
  } else if (甲战 && 乙战) {
    置(*甲, 1, 乙位);
    置(*乙, 1, 甲位);
  } else if (甲战 && !乙战) {
    置(*甲, 0, 1);
    置(*乙, 1, 甲位);
  }
  守护.置守护(*甲);
  守护.置守护(*乙);
  if (!守护.保存()) return;
  参战守护列表(守护.取所有守护(), 缓冲);
  服务_Send_快速(连接, 缓冲);
}
