/*
 * Builds the packets that draw a character, its follow pets and its marks on other clients, and
 * picks the model of a mounted rider. The appearance overloads end in 写加载外观, which writes the
 * shared fields, then the flight block of the character alone or of its team. Document values come
 * from the caller or 看角色, while position, leader mark and team come from the session and team
 * tables. 角色_更新当前 and 公布地图状态 hand generators to the map broadcast, so a look that waits is built
 * from the data of the moment it leaves. Field order is the wire layout and must not change.
 */
#include "character/appearance.h"

#include <array>
#include <optional>
#include <utility>

#include "character/task_store.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/index_tables.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "social/teams/team_table.h"

namespace {

constexpr std::string_view k押镖任务 = "押送镖银";

// Numbers in these packets are big-endian throughout.
void 写i32(封包写入类& 写入, std::int32_t 值) { 写入.写整数(值, true); }
void 写i16(封包写入类& 写入, std::int32_t 值) { 写入.写短整数(值, true); }
// The count is in four-byte words: 3 writes 12 blank bytes.
void 写零i32(封包写入类& 写入, std::int32_t 个数) { 写入.写空白(4 * 个数); }

// While escorting silver, a team leader shows its escort costume instead of its fashion.
std::int32_t 取外观时装(const 角色文档& 文档) {
  // Three conditions must hold for the costume: a non-zero "押镖时装", the leader mark in the
  // session's state, and the task still present. The task store is opened last, so most characters
  // never reach it; failing any condition falls back to "时装".
  const std::int32_t 押镖时装 = 文档.integer("押镖时装");
  if (押镖时装 != 0) {
    const std::int32_t 角色ID = 文档.integer("ID");
    if (客户表().取状态(客户表().ID取客户(角色ID)).是队长 != 0) {
      任务类 任务;
      任务.打开(角色ID);
      if (任务.是否存在(k押镖任务)) return 押镖时装;
    }
  }
  return 文档.integer("时装");
}

bool 双人坐骑(const 角色文档& 文档) { return 文档.integer("双飞") == 1 && 文档.integer("坐骑隐藏") == 0; }

void 写特效块(封包写入类& 写入, const 角色文档& 文档) {
  // This branch writes its five words itself and returns, so the four closing zeros are not added.
  // The block is 22 bytes here, as it is with a single effect.
  if (双人坐骑(文档)) {
    写i16(写入, 1);
    写i32(写入, 7011);
    写i32(写入, 31501);
    写i32(写入, 文档.integer("ID"));
    写i32(写入, 0);
    写i32(写入, 文档.integer("头像"));
    return;
  }
  const std::int32_t 特效 = 文档.integer("特效");
  const std::int32_t 元婴类型 = 文档.integer("元婴类型");
  // From 元婴类型 3 on the form brings an effect of its own: 特效 500 with type 4 gives the count 2,
  // then 500 and 8045. A type of 5 or more, like a missing 特效, gives the count 1 and a zero.
  if (特效 != 0 && 元婴类型 < 3) {
    写i16(写入, 1);
    写i32(写入, 特效);
  } else if (特效 != 0 && (元婴类型 == 3 || 元婴类型 == 4)) {
    写i16(写入, 2);
    写i32(写入, 特效);
    写i32(写入, 元婴类型 == 3 ? 8043 : 8045);
  } else {
    写i16(写入, 1);
    写i32(写入, 0);
  }
  写零i32(写入, 4);
}

}  // namespace

std::optional<飞行队伍> 取队伍编成(net::ConnectionId 连接) {
  std::int32_t 队伍索引 = 0;
  if (!索引表().取队伍索引(连接, 队伍索引)) return std::nullopt;
  队伍记录 队伍;
  队伍表().取队伍_索引(队伍索引, 队伍);
  飞行队伍 结果;
  结果.队长ID = 队伍表().取队长ID(队伍索引);
  for (const 队员记录& 员 : 队伍.队员) 结果.队员.push_back({员.角色ID, 员.暂离 != 0});
  return 结果;
}

std::optional<飞行队伍> 取飞行队伍(std::int32_t 角色ID) {
  std::optional<飞行队伍> 结果 = 取队伍编成(客户表().ID取客户(角色ID));
  // No team ends here, before the leader's document is looked up.
  if (!结果) return 结果;
  const std::shared_ptr<const 角色文档> 队长 = 看角色(结果->队长ID);
  结果->队长起飞 = 队长->integer("起飞");
  结果->队长载具 = 队长->integer("载具");
  return 结果;
}

namespace {

void 写ID列表(封包写入类& 写入, const std::vector<std::int32_t>& 列表) {
  写i16(写入, static_cast<std::int32_t>(列表.size()));
  for (std::int32_t 角色ID : 列表) 写i32(写入, 角色ID);
}

}  // namespace

void 写单人飞行(封包写入类& 写入, const 角色文档& 文档, std::int32_t 大载具计数) {
  const std::int32_t 载具 = 文档.integer("载具");
  写入.写字节(文档.integer("起飞"));
  写入.写字节(载具);
  if (载具 >= 3) {
    写i16(写入, 大载具计数);
    写i32(写入, 文档.integer("ID"));
  } else {
    写i16(写入, 0);
  }
}

void 写飞行编队(封包写入类& 写入, const 飞行队伍& 队伍) {
  写入.写字节(队伍.队长起飞);
  写入.写字节(队伍.队长载具);
  // The client reads as many ids as the count says: members away from the team are
  // neither drawn nor counted.
  std::vector<std::int32_t> 编队{队伍.队长ID};
  // The leader already stands first, so it is skipped here to avoid a second entry. With leader 8
  // and members 7, 8 and 9, where 9 is away, the list is 2, 8, 7.
  for (const auto& 成员 : 队伍.队员) {
    if (成员.角色ID != 队伍.队长ID && !成员.暂离) 编队.push_back(成员.角色ID);
  }
  写ID列表(写入, 编队);
}

namespace {

// Flying ("起飞" 1) or grounded ("起飞" 0): the client draws the character in its
// formation. Any other "起飞" writes nothing.
void 写飞行块(封包写入类& 写入, const 角色文档& 文档, const 飞行队伍* 队伍) {
  const std::int32_t 起飞 = 文档.integer("起飞");
  if (起飞 != 0 && 起飞 != 1) return;
  if (队伍 == nullptr) {
    写单人飞行(写入, 文档, 2);
    return;
  }
  写飞行编队(写入, *队伍);
  // Only a grounded character under a leader with a large vehicle gets this second list. It stays
  // in member order and does not move the leader to the front: leader 8 with members 7 and 8 gives
  // 7, 8 here but 8, 7 in the formation above.
  if (起飞 == 0 && 队伍->队长载具 >= 3) {
    std::vector<std::int32_t> 乘客;
    for (const auto& 成员 : 队伍->队员) {
      if (!成员.暂离) 乘客.push_back(成员.角色ID);
    }
    写ID列表(写入, 乘客);
  }
}

// The position drawn: the given one, else the document's.
void 写位置(封包写入类& 写入, const 角色文档& 文档, const 坐标记录* 位置) {
  写i16(写入, 位置 ? 位置->x : 文档.integer("x"));
  写i16(写入, 位置 ? 位置->y : 文档.integer("y"));
  写i16(写入, 位置 ? 位置->z : 文档.integer("z"));
}

// Both kinds of follow pet share this layout and the FF F9 code of a character; the caller's keys
// choose which pet is read. The zeros and empty texts hold the places of fields a pet does not
// use, so dropping one would shift everything after it. The owner's id goes in as well as the
// pet's.
void 写跟宠外观(发送缓冲& 缓冲, const 角色文档& 文档, std::string_view ID键, std::string_view 模型键,
             std::string_view 名字键, const 坐标记录* 位置) {
  封包写入类 写入;
  写入.写十六进制("FF F9");
  写i32(写入, 文档.integer(ID键));
  写位置(写入, 文档, 位置);
  写i32(写入, 文档.integer(模型键));
  写i32(写入, 0);
  写i16(写入, 32768);
  写i32(写入, 2);
  写i32(写入, 文档.integer("ID"));
  写i32(写入, 0);
  写入.写文本(文档.text(名字键));
  写i16(写入, 0);
  for (int i = 0; i < 3; ++i) 写入.写文本("");
  写零i32(写入, 2);
  写i32(写入, 文档.integer(模型键));
  写零i32(写入, 7);
  写入.写文本_短长度("", true, true);
  写i16(写入, 0);
  写i16(写入, 0);
  写零i32(写入, 2);
  写i16(写入, 0);
  写入.写空白(2);
  写i16(写入, 0);
  写零i32(写入, 7);
  写入.写空白(3);
  写入.追加封包到(缓冲);
}

enum class 坐骑种类 { 无, 鹿, 剑, 葫芦, 豹, 熊 };

// Takes the number already lowered by 1000: a document's 31012 arrives as 30012 and is 葫芦. 30026
// and 30029 lie outside the blocks of five and join existing kinds; 30027 and 30028 have none.
坐骑种类 取坐骑种类(std::int32_t 坐骑) {
  if (坐骑 >= 30001 && 坐骑 <= 30005) return 坐骑种类::鹿;
  if (坐骑 >= 30006 && 坐骑 <= 30010) return 坐骑种类::剑;
  if (坐骑 >= 30011 && 坐骑 <= 30015) return 坐骑种类::葫芦;
  if (坐骑 >= 30016 && 坐骑 <= 30020) return 坐骑种类::豹;
  if (坐骑 >= 30021 && 坐骑 <= 30025) return 坐骑种类::熊;
  if (坐骑 == 30026) return 坐骑种类::剑;
  if (坐骑 == 30029) return 坐骑种类::熊;
  return 坐骑种类::无;
}

// Mounts outside the kinds above that are still ridden seated.
bool 坐姿坐骑(std::int32_t 坐骑) { return 坐骑 == 40025 || 坐骑 == 40026 || 坐骑 == 40027 || 坐骑 == 40029; }

}  // namespace

void 取加载外观(发送缓冲& 缓冲, const 角色文档& 文档) {
  const std::optional<飞行队伍> 队伍 = 取飞行队伍(文档.integer("ID"));
  // The pointer refers to the local optional, which lives until the call returns.
  取加载外观(缓冲, 文档, 队伍 ? &*队伍 : nullptr);
}

namespace {
// Declared ahead because the two public overloads below call it before its definition.
void 写外观字段(封包写入类& 写入, const 角色文档& 文档, std::int32_t 等级, std::int32_t 特效后字, const 坐标记录* 位置);
}  // namespace

void 写角色外观字段(封包写入类& 写入, const 角色文档& 文档, std::int32_t 等级) {
  写外观字段(写入, 文档, 等级, 文档.integer("头像"), nullptr);
}

void 写角色外观字段(封包写入类& 写入, const 角色文档& 文档, std::int32_t 等级, std::int32_t 特效后字) {
  写外观字段(写入, 文档, 等级, 特效后字, nullptr);
}

namespace {

void 写外观字段(封包写入类& 写入, const 角色文档& 文档, std::int32_t 等级, std::int32_t 特效后字, const 坐标记录* 位置) {
  const std::int32_t 角色ID = 文档.integer("ID");
  const std::int32_t 头像 = 文档.integer("头像");
  const std::int32_t 坐骑 = 文档.integer("坐骑");
  const bool 坐骑隐藏 = 文档.integer("坐骑隐藏") != 0;
  const std::int32_t 元婴状态 = 文档.integer("元婴状态");

  写i32(写入, 角色ID);
  写位置(写入, 文档, 位置);
  写i32(写入, 头像);
  // A fashion covers the weapon.
  写i32(写入, 文档.integer("时装") != 0 ? 0 : 文档.integer("武器"));
  写i16(写入, 1);
  写零i32(写入, 3);
  写入.写文本(文档.text("名字"));
  写i16(写入, 等级);
  写入.写文本(文档.text("称谓"));
  写入.写文本(取门派名(文档.integer("门派")));
  写入.写文本(文档.text("帮派"));
  写i32(写入, 0);
  // The weapon above was decided by the document's own "时装", not by this result: an escorting
  // leader with no "时装" shows both the costume and its weapon.
  写i32(写入, 取外观时装(文档));
  写i32(写入, 头像);
  写i32(写入, 文档.integer("套装"));
  写i32(写入, 文档.integer("底座"));
  写i32(写入, 0);
  写i32(写入, 坐骑隐藏 ? 0 : 坐骑);
  写零i32(写入, 2);
  // 取坐骑坐姿 does not look at "坐骑隐藏", so the switch is applied here as for the mount itself;
  // otherwise the rider would keep a riding pose with no mount under it.
  写i32(写入, 坐骑隐藏 ? 0 : 取坐骑坐姿(文档));
  写入.写文本_短长度(整数到十六进制文本(角色ID), true, true);
  // "会员" is compared as a point in time: the flag is 1 while it lies ahead of now, and 0 from the
  // moment they are equal.
  写i16(写入, 文档.integer("会员") > 取时间戳() ? 1 : 0);
  写i16(写入, 文档.integer("移速"));
  写零i32(写入, 2);
  写i16(写入, 元婴状态);
  写入.写字节(文档.integer("元婴类型"));
  写入.写字节(文档.integer("元婴类型"));
  写特效块(写入, 文档);
  写i32(写入, 特效后字);
  // A shown two-seat mount suppresses the custom costume; the empty text keeps its place.
  写入.写文本(双人坐骑(文档) ? std::string() : 文档.text("zdy时装"));
  写i16(写入, 文档.integer("队标模型"));
  写零i32(写入, 2);
}

void 写加载外观(发送缓冲& 缓冲, const 角色文档& 文档, const 飞行队伍* 队伍, const 坐标记录* 位置) {
  TRACE_ROUTINE("取加载外观");
  // The infant form shows the infant's level.
  const std::int32_t 等级 = 文档.integer("元婴状态") != 0 ? 文档.integer("元婴等级") : 文档.integer("等级");
  封包写入类 写入;
  写入.写十六进制("FF F9");
  写外观字段(写入, 文档, 等级, 文档.integer("头像"), 位置);
  写飞行块(写入, 文档, 队伍);
  // A flying character's packet ends with its flight block. Any other "起飞" adds this zero word,
  // even a value for which 写飞行块 wrote nothing.
  if (文档.integer("起飞") != 1) 写i32(写入, 0);
  写入.追加封包到(缓冲);
}

}  // namespace

void 取加载外观(发送缓冲& 缓冲, const 角色文档& 文档, const 飞行队伍* 队伍) { 写加载外观(缓冲, 文档, 队伍, nullptr); }

void 取加载外观(发送缓冲& 缓冲, const 角色文档& 文档, const 坐标记录& 位置) {
  const std::optional<飞行队伍> 队伍 = 取飞行队伍(文档.integer("ID"));
  写加载外观(缓冲, 文档, 队伍 ? &*队伍 : nullptr, &位置);
}

void 取加载外观(发送缓冲& 缓冲, const 角色文档& 文档, const 飞行队伍* 队伍, const 坐标记录& 位置) {
  写加载外观(缓冲, 文档, 队伍, &位置);
}

void 取加载状态(发送缓冲& 缓冲, std::int32_t 角色ID, const 状态记录& 状态) {
  // Written in place: an arrival writes one for every character on the map.
  constexpr std::size_t k帧头 = 10;
  // The longest payload is 13 bytes: 2 of code, 4 of id, 1 of count and at most 6 of marks. A new
  // mark has to fit in the 16 reserved. Bytes not listed here start as zero.
  std::array<std::uint8_t, k帧头 + 16> 包{0x4D, 0x5A};
  std::size_t 长 = k帧头;
  包[长++] = 0xF0;
  包[长++] = 0xE7;
  const auto ID = static_cast<std::uint32_t>(角色ID);
  for (int 移 = 24; 移 >= 0; 移 -= 8) 包[长++] = static_cast<std::uint8_t>(ID >> 移);
  // The count's place is kept free, since the number of mark bytes is known only after the marks
  // are written.
  const std::size_t 个数位置 = 长++;
  if (状态.是队长 != 0) {
    包[长++] = 2;
    包[长++] = 状态.队伍满 != 0 ? 4 : 3;
  }
  if (状态.在战斗 != 0) 包[长++] = 1;
  if (状态.是队员 != 0) {
    包[长++] = 2;
    包[长++] = 5;
  }
  if (状态.观战中 != 0) 包[长++] = 6;
  // Counts mark bytes, not marks: a leader of a full team in a fight has 2, 4, 1, so the count is
  // 3 and the payload 10 bytes.
  包[个数位置] = static_cast<std::uint8_t>(长 - 个数位置 - 1);
  const auto 负载 = static_cast<std::uint32_t>(长 - k帧头);
  // The payload length goes big-endian into bytes 6 to 9 and leaves out the 10 header bytes.
  for (int i = 0; i < 4; ++i) 包[6 + i] = static_cast<std::uint8_t>(负载 >> (24 - 8 * i));
  缓冲.追加({包.data(), 长});
}

void 取跟宠外观(发送缓冲& 缓冲, const 角色文档& 文档) {
  写跟宠外观(缓冲, 文档, "跟宠ID", "跟宠模型", "跟宠名字", nullptr);
}

void 取宠物跟随外观(发送缓冲& 缓冲, const 角色文档& 文档) {
  写跟宠外观(缓冲, 文档, "跟随宠物ID", "跟随宠物头像", "跟随宠物名字", nullptr);
}

void 取跟宠外观(发送缓冲& 缓冲, const 角色文档& 文档, const 坐标记录& 位置) {
  写跟宠外观(缓冲, 文档, "跟宠ID", "跟宠模型", "跟宠名字", &位置);
}

void 取宠物跟随外观(发送缓冲& 缓冲, const 角色文档& 文档, const 坐标记录& 位置) {
  写跟宠外观(缓冲, 文档, "跟随宠物ID", "跟随宠物头像", "跟随宠物名字", &位置);
}

void 跟宠按钮(net::ConnectionId 连接, std::int32_t 宠物ID) {
  封包写入类 写入;
  写入.写十六进制("10 65");
  写i32(写入, 宠物ID);
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 取角色消失(发送缓冲& 缓冲, std::int32_t 对象ID) {
  封包写入类 写入;
  写入.写十六进制("2F FD");
  写i32(写入, 对象ID);
  写入.写十六进制("00 40");
  写入.追加封包到(缓冲);
}

地图外观类::生成器 当前加载外观(net::ConnectionId 连接) {
  // Captures the connection alone. Id, document and position are read when the generator runs, so
  // nothing here goes stale or dangles while the look waits.
  return [连接](发送缓冲& 缓冲) { 取加载外观(缓冲, 取角色(客户表().取ID(连接)), 客户表().取坐标(连接)); };
}

void 角色_更新当前(net::ConnectionId 连接) {
  TRACE_ROUTINE("角色_更新当前");
  // Nobody is drawn for a session that has no character yet: the map of such a session
  // is 0, where the role-list screens would receive the empty character.
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  if (const std::int32_t 跟随宠物ID = 看角色(角色ID)->integer("跟随宠物ID"); 跟随宠物ID != 0) {
    跟宠按钮(连接, 跟随宠物ID);
  }
  群发_地图外观(连接, 连接, 外观项::当前, [连接](发送缓冲& 缓冲) {
    坐标记录 坐标;
    状态记录 状态;
    // The id is read again instead of captured, together with the position and state, because this
    // builder may run later than the request.
    const std::int32_t 角色ID = 客户表().取坐标_ID_状态(连接, 坐标, 状态);
    // The session's position is the one the others see; the document's may lag behind.
    const std::shared_ptr<const 角色文档> 看 = 看角色(角色ID);
    // 看 owns the document and must outlive this reference.
    const 角色文档& 文档 = *看;
    取加载外观(缓冲, 文档, 坐标);
    取加载状态(缓冲, 角色ID, 状态);
    if (文档.integer("跟宠ID") != 0) 取跟宠外观(缓冲, 文档, 坐标);
    if (文档.integer("跟随宠物ID") != 0) 取宠物跟随外观(缓冲, 文档, 坐标);
  });
}

地图外观类::生成器 地图状态(net::ConnectionId 主体) {
  return [主体](发送缓冲& 缓冲) { 取加载状态(缓冲, 客户表().取ID(主体), 客户表().取状态(主体)); };
}

void 公布地图状态(net::ConnectionId 请求, net::ConnectionId 主体, bool 本人已有) {
  地图外观类::生成器 生成 = 地图状态(主体);
  发送缓冲 现在;
  // Must run before 生成 is moved into the broadcast below. 现在 holds the state as of this call,
  // while the generator will read it afresh.
  生成(现在);
  群发_地图外观(请求, 主体, 外观项::状态, 现在, std::move(生成), 本人已有);
}

std::string 取门派名(std::int32_t 门派) {
  switch (门派) {
    case 2: return "终南山玉柱洞";
    case 3: return "凤凰山兜率宫";
    case 4: return "乾元山金光洞";
    case 5: return "骷髅山白骨洞";
    default: return "五龙山云霄洞";
  }
}

std::int32_t 取坐姿(std::int32_t 坐骑, std::int32_t 门派, std::int32_t 性别, std::int32_t 元婴状态) {
  const 坐骑种类 种类 = 取坐骑种类(坐骑);
  std::int32_t 结果 = 0;
  switch (种类) {
    case 坐骑种类::剑: 结果 = 取正常姿势(门派, 性别, "站姿"); break;
    case 坐骑种类::鹿:
    case 坐骑种类::豹:
    case 坐骑种类::熊: 结果 = 取正常姿势(门派, 性别, "坐姿"); break;
    case 坐骑种类::葫芦: 结果 = 取正常姿势(门派, 性别, "侧坐"); break;
    case 坐骑种类::无: break;
  }
  // These numbers belong to none of the kinds above, so this never replaces a posture already
  // chosen.
  if (坐姿坐骑(坐骑)) 结果 = 取正常姿势(门派, 性别, "坐姿");

  // A character in its infant form rides with the infant models of the posture: 76xxxx
  // for the first and third forms, 77xxxx for the second and fourth.
  std::int32_t 基数 = 0;
  if (元婴状态 == 1 || 元婴状态 == 3) 基数 = 760000;
  if (元婴状态 == 2 || 元婴状态 == 4) 基数 = 770000;
  // Outside infant states 1 to 4 the school's model stands. Otherwise it is replaced by base plus
  // posture, whatever the school: 葫芦 in state 2 gives 770020. A mount without a posture stays at
  // 0.
  if (基数 == 0) return 结果;
  switch (种类) {
    case 坐骑种类::剑: 结果 = 基数 + 10; break;
    case 坐骑种类::鹿:
    case 坐骑种类::豹:
    case 坐骑种类::熊: 结果 = 基数 + 30; break;
    case 坐骑种类::葫芦: 结果 = 基数 + 20; break;
    case 坐骑种类::无: break;
  }
  if (坐姿坐骑(坐骑)) 结果 = 基数 + 30;
  return 结果;
}

std::int32_t 取坐骑坐姿(const 角色文档& 文档) {
  const std::int32_t 坐骑 = 文档.integer("坐骑");
  // Without this, no mount would be looked up as -1000. The subtraction below is done in 64 bits
  // so that a very low number cannot overflow.
  if (坐骑 == 0) return 0;
  // Mount models in documents are 1000 above the ones the posture table knows.
  return 取坐姿(static_cast<std::int32_t>(static_cast<std::int64_t>(坐骑) - 1000), 文档.integer("门派"),
             文档.integer("性别"), 文档.integer("元婴状态"));
}

std::int32_t 取正常姿势(std::int32_t 门派, std::int32_t 性别, std::string_view 姿势) {
  // Per school 1-5: the model for 性别 1, then for any other 性别.
  using 行 = std::array<std::array<std::int32_t, 2>, 5>;
  // The 76 and 77 prefixes change sides between schools and between tables, so the models are
  // listed and not computed. School 3 with 性别 2 in "坐姿" gives 760023.
  static constexpr 行 站姿{{{760011, 770011}, {770012, 760012}, {770013, 760013}, {760014, 770014}, {760015, 770015}}};
  static constexpr 行 侧坐{{{760021, 770021}, {770022, 760022}, {760023, 770023}, {760024, 770024}, {760025, 770025}}};
  static constexpr 行 坐姿{{{760031, 770021}, {770032, 760022}, {770033, 760023}, {760034, 770024}, {760035, 770025}}};
  const 行* 表 = nullptr;
  if (姿势 == "站姿") 表 = &站姿;
  if (姿势 == "侧坐") 表 = &侧坐;
  if (姿势 == "坐姿") 表 = &坐姿;
  // Guards the index below: school 0 would become a huge unsigned number, and an unknown posture
  // leaves no table to read.
  if (表 == nullptr || 门派 < 1 || 门派 > 5) return 0;
  return (*表)[static_cast<std::size_t>(门派 - 1)][性别 == 1 ? 0 : 1];
}
