#include "battle/start_packets.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "character/document.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "net/hex_bytes.h"
#include "net/packet_writer.h"

namespace {

// The 元婴 form of a character: weapon and suit hidden, a 元婴 icon, and a mark over it.
struct 元婴外观 {
  std::int32_t 状态 = 0;  // "元婴状态": 1 and 2 show the icons 7008 and 7009
  std::int32_t 类型 = 0;  // "元婴类型": 3 and 4 carry the marks 8043 and 8045
};

// Whether the fighter is a character with a document: a player, or a fake player (not
// its pet). Any other fighter's id may equal a character's id and must not wear its look.
bool 是角色(const 阵容成员记录& 成员) {
  return 成员.类别 == k类别玩家 || (成员.是否假人 == 1 && 成员.倒地消失 == 0);
}

bool 显示(const 阵容成员记录& 成员, bool 仅存活) { return !仅存活 || (成员.存活 != 0 && 成员.离场 == 0); }

元婴外观 读元婴外观(std::string_view 文本) {
  static constexpr std::string_view 键[] = {"元婴状态", "元婴类型"};
  boost::json::value 值[2];
  // A cached text that does not parse is an empty document: the cache is the newer.
  if (!配置表::scalar_members(文本, 键, 值)) return {};
  return {配置表::value_integer(值[0]), 配置表::value_integer(值[1])};
}

// The 元婴 look of each fighter the line-up shows, in list order. The characters'
// documents come in one cache request, and only their two members are read: a held
// document where it lies, a text from Memcached without building the document (a battle
// start would otherwise wait for a round trip and a full parse per player; and a held
// document turned into text for two numbers costs a whole dump). A document the request
// did not bring is read as 取角色 reads it.
std::vector<元婴外观> 取元婴外观(const 阵容列表& 阵容, bool 仅存活) {
  std::vector<元婴外观> 外观(阵容.size());
  std::vector<std::size_t> 角色位;
  std::vector<std::string> 键;
  for (std::size_t i = 0; i < 阵容.size(); ++i) {
    if (!显示(阵容[i], 仅存活) || !是角色(阵容[i])) continue;
    角色位.push_back(i);
    键.push_back(角色文档键(阵容[i].成员ID));
  }
  if (键.empty()) return 外观;
  const std::vector<character::DocumentRead> 读到 = 文档缓存().read_documents(键);
  const auto 文档外观 = [](const 角色文档& 文档) -> 元婴外观 {
    return {文档.integer("元婴状态"), 文档.integer("元婴类型")};
  };
  for (std::size_t k = 0; k < 角色位.size(); ++k) {
    const std::size_t i = 角色位[k];
    const character::DocumentRead& r = 读到[k];
    if (!r.found()) {
      外观[i] = 文档外观(*看角色(阵容[i].成员ID));
    } else if (r.document) {
      外观[i] = 文档外观(*r.document);
    } else if (r.text) {
      外观[i] = 读元婴外观(*r.text);
    }
  }
  return 外观;
}

std::int32_t 形态(const 阵容成员记录& 成员) {
  return 成员.类别 == k类别玩家 || 成员.类别 == k类别怪物 ? 2 : 成员.类别;
}

std::int32_t 种类码(const 阵容成员记录& 成员) {
  switch (成员.类别) {
    case k类别玩家:
      return 1;
    case k类别宠物:
      return 0x8000;
    case k类别守护:
      return 32;
    default:  // a monster; a second-tier one is drawn as a character
      return 成员.怪物阶数 == 2 ? 32 : 0x8000;
  }
}

void 写战斗成员(封包写入类& 写入, const 阵容成员记录& 成员, const 元婴外观& 元婴, std::int32_t 阵营标志) {
  const bool 己方 = 阵营标志 == 0;
  const std::int32_t 怒气 = 成员.属性.怒气;
  写入.写整数(成员.成员ID, true);
  写入.写十六进制("00 03");
  写入.写短整数(元婴.状态 != 0 ? 0 : 成员.武器外观, true);
  写入.写短整数(成员.站位, true);
  写入.写短整数(形态(成员), true);
  // The number of typed fields that follow, up to the spirit level.
  写入.写整数(!己方 ? 9 : 怒气 != 0 ? 14 : 13, true);
  写入.写十六进制("00 01 04");
  写入.写文本(成员.名字);
  写入.写十六进制("00 28 02");
  写入.写短整数(元婴.状态 == 1 ? 7008 : 元婴.状态 == 2 ? 7009 : 成员.头像, true);
  写入.写十六进制("00 29 07");
  写入.写短整数(种类码(成员), true);
  写入.写十六进制("00 CC 03 00 00 00 00 01 55 01 04");
  写入.写十六进制(成员.类别 == k类别怪物 ? "01 54 01 01" : "01 54 01 02");
  写入.写十六进制("01 64 03 00 00 00 03");
  if (己方) {
    写入.写十六进制("00 0B 03");
    写入.写整数(成员.属性.法力, true);
    写入.写十六进制("00 0C 03");
    写入.写整数(成员.属性.最大法力, true);
    写入.写十六进制("00 06 03");
    写入.写整数(成员.属性.气血, true);
    写入.写十六进制("00 07 03");
    写入.写整数(成员.属性.最大气血, true);
    if (怒气 != 0) {
      写入.写十六进制("03 7C 01");
      写入.写字节(怒气);
    }
  }
  写入.写十六进制("03 ED 03");
  写入.写整数(成员.附灵, true);
  写入.写十六进制("03 EE 03");
  写入.写整数(成员.附灵值, true);
  写入.写短整数(成员.头像, true);
  写入.写整数(元婴.状态 == 1 || 元婴.状态 == 2 ? 0 : 成员.套装, true);
  写入.写整数(成员.底座, true);
  写入.写整数(成员.时装, true);
}

// The panel of a pet's spirit: the one value its spirit grants from its owner's 真灵.
bool 附灵面板(const 阵容成员记录& 成员, 战斗属性记录& 面板) {
  if (成员.类别 != k类别宠物 || 成员.附灵 == 0) return false;
  面板 = {};
  switch (成员.附灵) {
    case 1:
      面板.法伤 = 成员.真灵附加法伤;
      break;
    case 2:
      面板.物伤 = 成员.真灵附加物伤;
      break;
    case 3:
      面板.速度 = 成员.真灵附加速度;
      break;
    case 4:
      面板.防御 = 成员.真灵附加防御;
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

void 快速_进入战斗(发送缓冲& 缓冲, bool 观战) {
  static const 字节集 k战斗 = 十六进制到字节集("4D 5A 00 00 00 00 00 00 00 05 0D FF 01 00 01");
  static const 字节集 k观战 = 十六进制到字节集("4D 5A 00 00 00 00 00 00 00 04 09 FF 01 01");
  缓冲.追加(观战 ? k观战 : k战斗);
}

void 快速_组合阵容(发送缓冲& 缓冲, const 阵容列表& 阵容, std::int32_t 阵营标志, bool 仅存活) {
  封包写入类 写入;
  写入.写十六进制(阵营标志 == 0 ? "FD FB" : "FD F9");
  const auto 数 = std::count_if(阵容.begin(), 阵容.end(), [&](const 阵容成员记录& m) { return 显示(m, 仅存活); });
  写入.写字节(static_cast<std::int32_t>(数));
  const std::vector<元婴外观> 外观 = 取元婴外观(阵容, 仅存活);
  发送缓冲 标记;
  for (std::size_t i = 0; i < 阵容.size(); ++i) {
    const 阵容成员记录& 成员 = 阵容[i];
    if (!显示(成员, 仅存活)) continue;
    const 元婴外观& 元婴 = 外观[i];
    写战斗成员(写入, 成员, 元婴, 阵营标志);
    快速_显示天书(标记, 成员.成员ID, 成员.天书);
    if (元婴.类型 == 3) aabbcc(标记, 成员.成员ID, 8043);
    if (元婴.类型 == 4) aabbcc(标记, 成员.成员ID, 8045);
  }
  for (const 阵容成员记录& 成员 : 阵容) {
    if (显示(成员, 仅存活)) 写入.写文本(成员.zdy时装);
  }
  写入.追加封包到(缓冲);
  缓冲.追加(标记.取内容());
  // Every pet of the side shows its spirit panel, a fallen one too, each from a record
  // of its own.
  战斗属性记录 面板;
  for (const 阵容成员记录& 成员 : 阵容) {
    if (附灵面板(成员, 面板)) 附加战斗面板(缓冲, 成员.成员ID, 面板);
  }
}

std::int32_t 取天书显示ID(std::string_view 天书名) {
  static constexpr std::array<std::pair<std::string_view, std::int32_t>, 14> 显示表{{
      {"修罗术", 7041}, {"狂暴", 7037}, {"寒冰", 7033}, {"云体", 8051}, {"破天", 7040},
      {"烈炎", 7034},   {"降魔斩", 7036}, {"魔引", 7038}, {"碎石", 7035}, {"怒击", 7039},
      {"惊雷", 7031},   {"仙风", 8050}, {"反击", 8049}, {"青木", 7032},
  }};
  for (const auto& [名, 编号] : 显示表) {
    if (名 == 天书名) return 编号;
  }
  return 0;
}

void 快速_显示天书(发送缓冲& 缓冲, std::int32_t 成员ID, const 配置表& 天书) {
  const boost::json::object* 书表 = 天书.root().if_object();
  if (书表 == nullptr || 书表->empty()) return;
  std::vector<std::string_view> 可用;
  for (const auto& 书 : *书表) {
    const boost::json::object* 项 = 书.value().if_object();
    const boost::json::value* 停用 = 项 == nullptr ? nullptr : 项->if_contains("不启用");
    if (停用 != nullptr && 配置表::value_integer(*停用) == 1) continue;
    可用.push_back(书.key());
  }
  if (可用.empty()) return;
  const auto 数 = static_cast<std::int32_t>(可用.size());
  const std::int32_t 抽 = std::clamp(外部_取随机数(1, 数), 1, 数);
  aabbcc(缓冲, 成员ID, 取天书显示ID(可用[static_cast<std::size_t>(抽 - 1)]));
}

void aabbcc(发送缓冲& 缓冲, std::int32_t 成员ID, std::int32_t 特效ID) {
  封包写入类 写入;
  写入.写十六进制("2E F9");
  写入.写整数(成员ID, true);
  写入.写短整数(特效ID, true);
  写入.追加封包到(缓冲);
}

void 附加战斗面板(发送缓冲& 缓冲, std::int32_t 成员ID, const 战斗属性记录& 属性) {
  封包写入类 写入;
  写入.写十六进制("FD DF");
  写入.写整数(成员ID, true);
  写入.写短整数(4, true);
  写入.写十六进制("00 03 03");
  写入.写整数(属性.物伤, true);
  写入.写十六进制("00 0A 03");
  写入.写整数(属性.法伤, true);
  写入.写十六进制("00 08 03");
  写入.写整数(属性.防御, true);
  写入.写十六进制("00 0E 02");
  写入.写短整数(属性.速度, true);
  写入.追加封包到(缓冲);
}

void 快速_回合标志(发送缓冲& 缓冲, std::int32_t 回合) {
  封包写入类 写入;
  写入.写十六进制("B0 55");
  写入.写短整数(回合, true);
  写入.写字节(1);
  写入.追加封包到(缓冲);
}

void 快速_战斗控制(发送缓冲& 缓冲, std::int32_t 回合) {
  封包写入类 写入;
  写入.写十六进制("1D EB");
  写入.写整数(0, true);
  写入.写整数(25, true);
  写入.写整数(33192180, true);
  写入.写短整数(回合, true);
  写入.写整数(取时间戳(), true);
  写入.追加封包到(缓冲);
}

void 快速_开战(发送缓冲& 缓冲, const 阵容列表& 己方, const 阵容列表& 敌方) {
  快速_进入战斗(缓冲);
  快速_组合阵容(缓冲, 己方, 0);
  快速_组合阵容(缓冲, 敌方, 1);
  快速_回合标志(缓冲, 1);
  快速_战斗控制(缓冲, 1);
}
