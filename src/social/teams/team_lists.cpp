/*
 * Turns a team record into the two list packets its members see and passes finished batches to
 * their connections. 队伍_更新队伍 copies the team out of 队伍表(), 取队伍列表 loads the members' documents
 * together and builds their entries, and 群发_队伍 sends the batch. Both lists come from one copied
 * record and one reading of the documents, so they agree with each other, but a later change needs
 * another call. Flight looks work the other way: the generator keeps only connection ids and looks
 * the team up when it runs.
 */
#include "social/teams/team_lists.h"

#include <vector>

#include "character/appearance.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"

namespace {

// Numbers in these packets are big-endian throughout.
void 写i32(封包写入类& 写入, std::int32_t 值) { 写入.写整数(值, true); }
void 写i16(封包写入类& 写入, std::int32_t 值) { 写入.写短整数(值, true); }

// The card a member shows: its transformation card, or "超级卡" with a time that has not
// come yet when it uses none.
void 写变身卡(封包写入类& 写入, const 角色文档& 文档) {
  const std::string 卡名 = 文档.text("变身卡名字");
  写入.写文本(卡名.empty() ? "超级卡" : 卡名);
  const std::int32_t 时间 = 文档.integer("变身卡时间戳");
  // Name and time fall back separately: a named card whose time is 0 still goes out under its
  // name, with the current stamp plus 66666.
  写i32(写入, 时间 != 0 ? 时间 : 取时间戳ID() + 66666);
}

}  // namespace

字节集 取队员包(const 角色文档& 文档, bool 带坐标, std::int32_t 暂离) {
  const std::int32_t 角色ID = 文档.integer("ID");
  const std::int32_t 元婴状态 = 文档.integer("元婴状态");
  // In the 元婴 form the member is drawn as the 元婴, without suit or weapon.
  const bool 元婴形 = 元婴状态 == 1 || 元婴状态 == 2;
  封包写入类 写入;
  写i32(写入, 角色ID);
  写入.写文本(整数到十六进制文本(角色ID));
  写i32(写入, 元婴形 ? 0 : 文档.integer("套装"));
  写i16(写入, 元婴形 ? 0 : 文档.integer("武器"));
  写i16(写入, 元婴状态 == 1 ? 7008 : 元婴状态 == 2 ? 7009 : 文档.integer("头像"));
  写i16(写入, 10);
  写入.写十六进制("00 1F 02");
  // Any non-zero state switches the level, while suit, weapon and the first portrait switch only
  // for 1 and 2.
  写i16(写入, 元婴状态 != 0 ? 文档.integer("元婴等级") : 文档.integer("等级"));
  写入.写十六进制("00 01 04");
  写入.写文本(文档.text("名字"));
  写入.写十六进制("00 1D 01");
  写入.写字节(文档.integer("性别"));
  写入.写十六进制("00 2C 02");
  写i16(写入, 文档.integer("门派"));
  写入.写十六进制("00 56 07");
  写i16(写入, 文档.integer("头像"));
  写入.写十六进制("00 4B 03");
  写i32(写入, 0);
  写入.写十六进制("00 51 04");
  写入.写文本(取门派名(文档.integer("门派")));
  写入.写十六进制("00 29 07");
  写i16(写入, 1);
  写入.写十六进制("00 21 04");
  写入.写文本(文档.text("帮派名称"));
  写入.写十六进制("01 55 01");
  写入.写字节(文档.integer("元婴类型"));
  if (带坐标) {
    写i16(写入, 文档.integer("x"));
    写i16(写入, 文档.integer("y"));
    写i32(写入, 文档.integer("map"));
    写入.写字节(暂离 != 0 ? 2 : 1);
    写变身卡(写入, 文档);
    写入.写空白(2);
    写入.写字节(1);
    写i32(写入, 0);
    写i32(写入, 文档.integer("底座"));
  } else {
    写变身卡(写入, 文档);
    写入.写字节(0);
    写i32(写入, 0);
    写i32(写入, 0);
  }
  return 写入.取字节集();
}

字节集 组队伍包(std::string_view 命令, std::int32_t 数量, std::span<const std::uint8_t> 队员包) {
  封包写入类 写入;
  写入.写十六进制(命令);
  写i16(写入, 数量);
  写入.写字节集(队员包);
  return 写入.取封包();
}

void 取队伍列表(发送缓冲& 缓冲, const 队伍记录& 队伍) {
  std::vector<std::int32_t> 角色ID;
  for (const 队员记录& 员 : 队伍.队员) 角色ID.push_back(员.角色ID);
  // The loop pairs 文档[i] with 队伍.队员[i], so it needs one document per id, in the order asked.
  const std::vector<角色文档> 文档 = 取多个角色(角色ID);

  字节集 在场包;
  字节集 全员包;
  std::int32_t 在场数 = 0;
  for (std::size_t i = 0; i < 队伍.队员.size(); ++i) {
    const 队员记录& 员 = 队伍.队员[i];
    if (员.暂离 == 0) {
      // Away members enter only the 1019 list: three members with one away give a count of 2 in
      // 1017 and 3 in 1019.
      ++在场数;
      const 字节集 包 = 取队员包(文档[i], false, 0);
      在场包.insert(在场包.end(), 包.begin(), 包.end());
    }
    const 字节集 包 = 取队员包(文档[i], true, 员.暂离);
    全员包.insert(全员包.end(), 包.begin(), 包.end());
  }
  缓冲.追加(组队伍包("1017", 在场数, 在场包));
  缓冲.追加(组队伍包("1019", static_cast<std::int32_t>(队伍.队员.size()), 全员包));
}

void 队伍_更新队伍(net::ConnectionId 连接) {
  TRACE_ROUTINE("队伍_更新队伍");
  std::int32_t 队伍索引 = 0;
  队伍记录 队伍;
  队伍表().取队伍(连接, 队伍索引, 队伍, true);
  if (队伍索引 == 0 || 队伍.队员.empty()) return;
  发送缓冲 缓冲;
  取队伍列表(缓冲, 队伍);
  群发_队伍(队伍, 缓冲);
}

void 群发_队伍(const 队伍记录& 队伍, const 发送缓冲& 缓冲) {
  TRACE_ROUTINE("群发_队伍");
  for (const 队员记录& 员 : 队伍.队员) {
    if (员.连接 != 0) 服务_Send_快速(员.连接, 缓冲);
  }
}

void 取更新队员飞行外观(发送缓冲& 缓冲, const 角色文档& 成员, const 角色文档& 参考, net::ConnectionId 连接) {
  TRACE_ROUTINE("取更新队员飞行外观");
  const std::int32_t 载具 = 参考.integer("载具");
  封包写入类 写入;
  写入.写十六进制("F0 DD");
  写角色外观字段(写入, 成员, 成员.integer("等级"), 0);
  写入.写字节(参考.integer("起飞"));
  写入.写字节(载具);
  if (载具 < 3) {
    写i16(写入, 0);
    写i32(写入, 成员.integer("ID"));
  } else {
    std::int32_t 队伍索引 = 0;
    队伍记录 在场;
    队伍表().取队伍(连接, 队伍索引, 在场, false);
    // For a vehicle below 3 the count is 0 though the member's own id follows; here the count
    // equals the ids written, 0 when 连接 has no team.
    写i16(写入, static_cast<std::int32_t>(在场.队员.size()));
    for (const 队员记录& 员 : 在场.队员) 写i32(写入, 员.角色ID);
  }
  写入.追加封包到(缓冲);
}

地图外观类::生成器 队伍飞行外观(net::ConnectionId 连接, bool 含暂离, net::ConnectionId 乘客连接) {
  return [连接, 含暂离, 乘客连接](发送缓冲& 飞行) {
    std::int32_t 队伍索引 = 0;
    队伍记录 队伍;
    队伍表().取队伍(连接, 队伍索引, 队伍, 含暂离);
    std::vector<std::int32_t> 成员ID;
    for (const 队员记录& 员 : 队伍.队员) 成员ID.push_back(员.角色ID);
    const 角色文档 参考 = 取角色(客户表().取ID(连接));
    for (const 角色文档& 成员 : 取多个角色(成员ID)) 取更新队员飞行外观(飞行, 成员, 参考, 乘客连接);
  };
}
