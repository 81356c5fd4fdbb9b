/*
 * Turns constant lists of names and prices into the packets that fill the appearance shops. Each
 * packet is built on the first request for it, kept for the life of the process and appended
 * unchanged to later batches. The piece shop works the same way but takes its names from 部件目录().
 * The name lists are also handed out as spans, so that a purchase can be checked against what the
 * shop shows.
 */
#include "fashion/catalogues.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "fashion/custom_look.h"
#include "net/packet_writer.h"

namespace fashion {
namespace {

// The order here is the order on the wire. 购买时装 accepts a name only if it is in this list, so
// removing one also ends its sale.
constexpr std::array<std::string_view, 40> k时装 = {
    "龙凤呈祥服·新郎", "千秋梦",   "龙吟水",   "峥岚衣",           "如意年",           "狐灵逸",   "云暮风华",
    "日耀辰辉",        "星火昭",   "剑魄琴心", "踏雪寻梅",         "镇星辰",           "御九天",   "星寒魄",
    "陆吾曦光",        "雀羽极",   "望月白",   "绛染容华服·新郎", "极道棋魂",         "山藏海",   "水牧云",
    "仙道棋心",        "绛染容华服·新娘", "龙凤呈祥服·新娘", "雀羽翎", "霜夜雪", "陆吾晨星", "汉宫秋",
    "凤鸣空",          "水光衫",   "吉祥天",   "狐灵娇",           "晓色红妆",         "星垂月涌", "点红烛",
    "引天长歌",        "紫岚故梦", "玄冥临",   "斩梦华",           "月孤影",
};
struct 标价 {
  std::string_view 名字;
  std::int32_t 价格;
};
// Prices differ by term here (永久 26888, 90天 6888), so each entry carries its own and 写条目, which
// takes one price for a whole list, does not fit.
constexpr std::array<标价, 8> k宠物时装 = {{
    {"星垂月涌·永久", 26888},
    {"点红烛·永久", 26888},
    {"日耀辰辉·永久", 26888},
    {"剑魄琴心·永久", 26888},
    {"引天长歌·永久", 26888},
    {"如意年·90天", 6888},
    {"星火昭·永久", 26888},
    {"吉祥天·90天", 6888},
}};
constexpr std::array<std::string_view, 6> k队标 = {"吉祥结", "墟海情", "月亮之上", "八卦阵", "大风车", "星辰奇缘"};
constexpr std::array<std::string_view, 15> k特效 = {"浪漫玫瑰", "星汉灿烂", "风花雪月", "轻羽飞扬", "繁花盛开",
                                                   "踏雪无痕", "雨过天晴", "翩翩起舞", "蝶影翩翩", "多彩泡泡",
                                                   "步步生莲", "星影特效", "鸾凤宝玉", "轻音小调", "战魂"};
constexpr std::array<std::string_view, 16> k跟宠 = {"小绯", "水精",     "太小极",     "火魂",   "木心",   "小海龟",
                                                   "泥泥", "蓝极公主", "土魄",       "金灵",   "灯笼宝宝", "新年汪",
                                                   "星月小精灵", "福禄猪", "霸叨叨", "如意鼠"};

constexpr std::int32_t k时装价 = 26888;
constexpr std::int32_t k时装计数 = 28;  // the client's count field, whatever the entries
constexpr std::int32_t k队标价 = 8888;
constexpr std::int32_t k特效价 = 26888;
constexpr std::int32_t k跟宠价 = 8888;

// Writes no count: the caller must write it first, because its width differs between packets (two
// bytes for the team icons, one for the follow pets).
void 写条目(封包写入类& 写入, std::span<const std::string_view> 名字表, std::int32_t 价格) {
  for (std::string_view 名字 : 名字表) {
    写入.写文本(名字);
    写入.写整数(价格, true);
  }
}

// A catalogue is the same bytes every time: built once.
const 字节集& 一次(字节集 (*组)()) { return *new 字节集(组()); }

字节集 组时装() {
  封包写入类 写入;
  写入.写十六进制("A2 10 01 00");
  写入.写文本("CustomDressDlg");
  写入.写短整数(k时装计数, true);
  写条目(写入, k时装, k时装价);
  return 写入.取封包();
}
字节集 组宠物时装() {
  封包写入类 写入;
  写入.写十六进制("51 06 01 00");
  写入.写文本("PetDressDlg");
  写入.写短整数(static_cast<std::int32_t>(k宠物时装.size()), true);
  for (const 标价& 项 : k宠物时装) {
    写入.写文本(项.名字);
    写入.写整数(项.价格, true);
  }
  return 写入.取封包();
}
字节集 组队标() {
  封包写入类 写入;
  写入.写十六进制("52 70");
  写入.写短整数(static_cast<std::int32_t>(k队标.size()), true);
  写条目(写入, k队标, k队标价);
  return 写入.取封包();
}
字节集 组特效() {
  封包写入类 写入;
  写入.写十六进制("B2 28");
  写入.写短整数(static_cast<std::int32_t>(k特效.size()), true);
  写条目(写入, k特效, k特效价);
  写入.写短整数(0, true);
  return 写入.取封包();
}
字节集 组跟宠() {
  封包写入类 写入;
  写入.写十六进制("D1 D1");
  // One byte holds the count, so this list cannot grow past 255 names.
  写入.写字节(static_cast<std::int32_t>(k跟宠.size()));
  写条目(写入, k跟宠, k跟宠价);
  return 写入.取封包();
}

constexpr std::int32_t k部件价 = 20;

字节集 组动作(std::string_view 名字);

字节集 组部件() {
  封包写入类 写入;
  写入.写十六进制("A2 10 00 01");
  写入.写文本("");
  const std::vector<std::string>& 目录 = 部件目录();
  写入.写短整数(static_cast<std::int32_t>(目录.size()), true);
  for (const std::string& 名字 : 目录) {
    写入.写文本(名字);
    写入.写整数(k部件价, true);
  }
  // 包 is already a finished packet here. The label action is a second one placed behind it, so the
  // cached bytes hold two packets that go out together.
  字节集 包 = 写入.取封包();
  const 字节集 标签 = 组动作("swicth_label");
  包.insert(包.end(), 标签.begin(), 标签.end());
  return 包;
}

字节集 组动作(std::string_view 名字) {
  封包写入类 写入;
  写入.写十六进制("A2 21");
  写入.写文本(名字);
  return 写入.取封包();
}

}  // namespace

std::span<const std::string_view> 时装目录() { return k时装; }
std::span<const std::string_view> 特效目录() { return k特效; }
std::span<const std::string_view> 跟宠目录() { return k跟宠; }
std::span<const std::string_view> 队标目录() { return k队标; }

// Compares whole names: "吉祥天" is found in 时装目录(), "吉祥天·90天" is not.
bool 在目录(std::span<const std::string_view> 目录, std::string_view 名字) {
  return std::find(目录.begin(), 目录.end(), 名字) != 目录.end();
}

void 时装商店_基础(发送缓冲& 缓冲) {
  // The static reference makes 一次 run on the first call only. The bytes it allocates are never
  // freed, so the reference stays valid until the process ends; the functions below rely on the
  // same pattern.
  static const 字节集& 包 = 一次(组时装);
  缓冲.追加(包);
}
void 宠物时装目录(发送缓冲& 缓冲) {
  static const 字节集& 包 = 一次(组宠物时装);
  缓冲.追加(包);
}
void 队标目录包(发送缓冲& 缓冲) {
  static const 字节集& 包 = 一次(组队标);
  缓冲.追加(包);
}
void 特效商店_基础(发送缓冲& 缓冲) {
  static const 字节集& 包 = 一次(组特效);
  缓冲.追加(包);
}
void 跟宠商店_基础(发送缓冲& 缓冲) {
  static const 字节集& 包 = 一次(组跟宠);
  缓冲.追加(包);
}

void 部件商店_基础(发送缓冲& 缓冲) {
  // The piece names are read once, at the first opening of this tab; a later change to 部件目录()
  // would not reach the cached packet.
  static const 字节集& 包 = 一次(组部件);
  缓冲.追加(包);
}

void 追加窗口动作(发送缓冲& 缓冲, 窗口动作 动作) {
  // Indexed by the value of 窗口动作, so the entries must keep the order of the enum: 穿戴时装 is 4 and
  // picks "equip_fasion". A new action needs its entry at the matching place and a larger array
  // size.
  static const std::array<const 字节集*, 6> 表 = {
      new 字节集(组动作("swicth_label")),       new 字节集(组动作("buy_fasion_effect")),
      new 字节集(组动作("fasion_effect_view")), new 字节集(组动作("view_follow_pet")),
      new 字节集(组动作("equip_fasion")),       new 字节集(组动作("unequip_fasion")),
  };
  缓冲.追加(*表[static_cast<std::size_t>(动作)]);
}

}  // namespace fashion
