/*
 * Packs a walk link and its option into one packet, leaving sending to the caller.
 */
#include "quests/npc_walk.h"

#include <string>

#include "core/trace.h"
#include "net/packet_writer.h"

void 取自动寻npc(发送缓冲& 缓冲, std::string_view NPC名, std::string_view 地点, std::string_view 选项) {
  TRACE_ROUTINE("取自动寻npc");
  std::string 链接 = "#P";
  // 杜卜思, 天墉城(139,39) and 买卖 give "#P杜卜思|天墉城(139,39)|M=买卖|$0#P".
  链接.append(NPC名).append("|").append(地点).append("|M=").append(选项).append("|$0#P");
  封包写入类 写入;
  写入.写短整数(0xB007, true);
  写入.写文本(链接);
  写入.写文本(选项);
  写入.追加封包到(缓冲);
}
