/*
 * Packs the state of one fighter into two client packets. Small helpers each reduce the status
 * counters or the soul-artefact name to one byte, and 附加战斗状态 writes those bytes in a fixed order;
 * 取法宝动画 first turns an effect name into its number. Both append the finished packet to the
 * caller's buffer, so sending is left to the caller.
 */
#include "battle/fighter_packets.h"

#include <array>
#include <utility>

#include "net/packet_writer.h"

namespace {

bool 开(std::int32_t 计数) { return 计数 > 0; }

// Each mark byte is set by a list of rules, tried in order; the last rule that holds
// gives the byte (the client draws one combined icon per byte, not a sum).
std::int32_t 护罩标记(const 战斗状态记录& s) {
  const bool 神龙 = 开(s.神龙罩), 乾坤 = 开(s.乾坤罩), 如意 = 开(s.如意圈), 游说 = 开(s.游说之舌),
             另 = 开(s.状态16);
  std::int32_t 值 = 0;
  if (游说) 值 = 32;
  // The order decides between single marks: with only 乾坤 and 神龙 on, 8 is replaced by 64.
  if (乾坤) 值 = 8;
  if (神龙) 值 = 64;
  if (另) 值 = 16;
  if (如意) 值 = 128;
  if (如意 && 另) 值 = 144;
  if (神龙 && 另) 值 = 80;
  if (乾坤 && 另) 值 = 24;
  if (游说 && 乾坤) 值 = 40;
  if (游说 && 神龙) 值 = 96;
  if (游说 && 神龙 && 另) 值 = 112;
  if (游说 && 另) 值 = 48;
  if (游说 && 另 && 乾坤) 值 = 56;
  return 值;
}

std::int32_t 辅助标记(const 战斗状态记录& s) {
  return (开(s.木辅助) ? 8 : 0) + (开(s.水辅助) ? 4 : 0) + (开(s.土辅助) ? 2 : 0);
}

std::int32_t 攻防标记(const 战斗状态记录& s) {
  const bool 防 = 开(s.防御中), 金 = 开(s.金辅助), 火 = 开(s.火辅助);
  std::int32_t 值 = 0;
  if (防) 值 = 143;
  if (金) 值 = 64;
  if (火) 值 = 47;
  // A pair has its own value, which need not be a sum: 金 with 火 gives 79, not 64 + 47. With 防 on
  // as well, the last test wins and gives 175.
  if (金 && 火) 值 = 79;
  if (金 && 防) 值 = 207;
  if (火 && 防) 值 = 175;
  return 值;
}

std::int32_t 障碍标记(const 战斗状态记录& s) {
  const std::array<bool, 5> 障碍{开(s.遗忘), 开(s.中毒), 开(s.冰冻), 开(s.昏睡), 开(s.混乱)};
  // The five bits add up to 62, but all five at once are sent as 60, so this case has to return
  // before the sum.
  if (障碍[0] && 障碍[1] && 障碍[2] && 障碍[3] && 障碍[4]) return 60;
  static constexpr std::array<std::int32_t, 5> 位{8, 2, 16, 4, 32};
  std::int32_t 值 = 0;
  for (std::size_t i = 0; i < 障碍.size(); ++i) {
    if (障碍[i]) 值 += 位[i];
  }
  return 值;
}

std::int32_t 魂器标记(std::string_view 魂器名) {
  if (魂器名 == "魂器·锋芒") return 32;
  if (魂器名 == "魂器·魂灯") return 64;
  if (魂器名 == "魂器·鬼步") return 128;
  return 0;
}

std::int32_t 乾坤标记(const 战斗状态记录& s) {
  // Not a sum: 颠倒乾坤 is tested last and hides the other two.
  std::int32_t 值 = 0;
  if (开(s.金刚圈)) 值 = 2;
  if (开(s.嘲讽)) 值 = 16;
  if (开(s.颠倒乾坤)) 值 = 1;
  return 值;
}

std::int32_t 法术标记(const 战斗状态记录& s) {
  std::int32_t 值 = 0;
  if (开(s.移花接木)) 值 = 16;
  if (开(s.五色光环)) 值 = 8;
  if (开(s.翻转乾坤)) 值 = 1;
  if (开(s.法力护盾)) 值 = 4;
  return 值;
}

std::int32_t 魂器标记2(std::string_view 魂器名) {
  if (魂器名 == "魂器·伏虎") return 2;
  if (魂器名 == "魂器·薄暮") return 1;
  return 0;
}

}  // namespace

void 附加战斗状态(发送缓冲& 缓冲, std::int32_t 成员ID, const 战斗状态记录& 状态, std::string_view 魂器名) {
  封包写入类 写入;
  写入.写十六进制("2D ED");
  写入.写整数(成员ID, true);
  写入.写十六进制("00 03");
  // The bytes go out in layout order; the constant zeros between them hold places, and dropping
  // one would shift all that follows.
  写入.写字节(护罩标记(状态));
  写入.写字节(辅助标记(状态));
  写入.写字节(攻防标记(状态));
  写入.写字节(障碍标记(状态));
  写入.写字节(魂器标记(魂器名));
  写入.写字节(乾坤标记(状态));
  写入.写字节(开(状态.养精蓄锐) ? 128 : 0);
  写入.写字节(法术标记(状态));
  写入.写字节(0);
  写入.写字节(开(状态.杀戮) ? 4 : 0);
  写入.写字节(0);
  写入.写字节(魂器标记2(魂器名));
  写入.写十六进制("00 00 00 00");
  写入.写整数(0, true);
  写入.追加封包到(缓冲);
}

std::int32_t 取法宝特效ID(std::string_view 特效名) {
  static constexpr std::array<std::pair<std::string_view, std::int32_t>, 16> 特效表{{
      {"定海珠", 8015},   {"阴阳镜", 8014},   {"番天印", 8013},   {"混元金斗", 8016},
      {"九龙神火罩", 8048}, {"金蛟剪", 8048},   {"阵法金", 8001},   {"阵法金1", 8002},
      {"阵法木", 8009},   {"阵法木1", 8010},  {"阵法水", 8005},   {"阵法水1", 8006},
      {"阵法火", 8007},   {"阵法火1", 8008},  {"阵法土", 8003},   {"阵法土1", 8004},
  }};
  for (const auto& [名, 编号] : 特效表) {
    if (名 == 特效名) return 编号;
  }
  return 0;
}

void 取法宝动画(发送缓冲& 缓冲, std::int32_t 成员ID, std::string_view 特效名) {
  封包写入类 写入;
  写入.写十六进制("2E FC");
  写入.写整数(成员ID, true);
  写入.写短整数(取法宝特效ID(特效名), true);
  写入.写整数(0, true);
  写入.追加封包到(缓冲);
}
