#include "battle/action_intake.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "battle/auto_battle.h"
#include "battle/battle_manager.h"
#include "battle/round_resolution.h"
#include "battle/round_timer.h"
#include "character/document.h"
#include "core/config.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/hex_bytes.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"

namespace {

// A client may send 52, which is answered with a fixed packet.
constexpr std::int32_t k动作固定回复 = 52;
constexpr std::string_view k固定回复 = "4D 5A 00 00 00 00 00 00 00 08 2D D3 00 01 E5 CD 00 00";

// The document keys 颠倒乾坤 may exchange: 气血, 法力 and the layers of the four combat
// values. A client names them; they stay with the caster's action, no document is written.
constexpr std::array<std::string_view, 32> k颠倒属性{
    "最大气血", "附加气血", "悟道气血", "附加气血1", "最大法力", "附加法力", "悟道法力", "附加法力1",
    "速度",     "附加速度", "悟道速度", "附加速度1", "附灵附加速度", "真灵附加速度",
    "防御",     "附加防御", "悟道防御", "附加防御1", "附灵附加防御", "真灵附加防御",
    "物伤",     "附加物伤", "悟道物伤", "附加物伤1", "附灵附加物伤", "真灵附加物伤",
    "法伤",     "附加法伤", "悟道法伤", "附加法伤1", "附灵附加法伤", "真灵附加法伤",
};

// The magic-weapon support that exchanges two attributes of a player of the caster's side.
constexpr std::int32_t k颠倒乾坤技能 = 471;

bool 是颠倒属性(std::string_view 键) { return std::find(k颠倒属性.begin(), k颠倒属性.end(), 键) != k颠倒属性.end(); }

阵容成员记录* 找成员(阵容列表& 阵营, std::int32_t 成员ID) {
  const auto 项 = std::find_if(阵营.begin(), 阵营.end(), [&](const 阵容成员记录& m) { return m.成员ID == 成员ID; });
  return 项 == 阵营.end() ? nullptr : &*项;
}

// A connection commands its player member and that player's pet, nothing else.
bool 受其控制(const 阵容成员记录& 成员, net::ConnectionId 连接, std::int32_t 角色ID) {
  if (成员.类别 == k类别玩家) return 成员.连接ID == 连接;
  return 成员.类别 == k类别宠物 && 角色ID != 0 && 成员.关联ID == 角色ID;
}

}  // namespace

bool 战斗类::是本方出手者(net::ConnectionId 连接, std::int32_t 出手ID) const {
  const std::int32_t 索引 = 取索引(连接);
  const std::int32_t 阵营号 = 取阵营(连接);
  if (!有效(索引) || 阵营号 == 0) return false;
  for (const 阵容成员记录& 成员 : 记录_[索引 - 1].阵营(阵营号)) {
    if (成员.成员ID == 出手ID) return 受其控制(成员, 连接, 客户表().取ID(连接));
  }
  return false;
}

bool 战斗类::出手操作(net::ConnectionId 连接, std::int32_t 出手ID, std::int32_t 目标ID, std::int32_t 动作,
                   std::int32_t 技能, std::int32_t& 索引) {
  TRACE_ROUTINE("战斗类.出手操作");
  索引 = 取索引(连接);
  const std::int32_t 阵营号 = 取阵营(连接);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  // The sender's own auto-battle timer: its action is in.
  删除计时({core::计时类别::自动战斗, 角色ID});
  if (!有效(索引) || 阵营号 == 0) return false;
  战斗记录& 记录 = 记录_[索引 - 1];
  阵容列表& 本方 = 记录.阵营(阵营号);
  const 阵容列表& 对方 = 记录.阵营(阵营号 == 1 ? 2 : 1);
  阵容成员记录* 出手者 = 找成员(本方, 出手ID);
  if (出手者 == nullptr || !受其控制(*出手者, 连接, 角色ID)) return false;

  // A fallen pet no longer fights: its owner's next action cuts the link.
  for (阵容成员记录& 宠物 : 本方) {
    if (宠物.类别 == k类别宠物 && 宠物.成员ID == 出手者->关联ID && 宠物.存活 == 0) {
      出手者->关联ID = 0;
      宠物.关联ID = 0;
      break;
    }
  }

  出手者->动作类型 = 动作;
  出手者->动作参数 = 技能;
  出手者->待出手 = 1;
  出手者->目标ID = 目标ID != 0 ? 目标ID : 随机目标(是否辅助技能(技能) ? 本方 : 对方);

  // A player is done once its own action and its fighting pet's are in: the notice
  // carries the player's id.
  std::int32_t 等待ID = 0;
  if (出手者->类别 == k类别玩家 && 出手者->关联ID == 0) 等待ID = 出手者->成员ID;
  if (出手者->类别 == k类别宠物) 等待ID = 出手者->关联ID;
  出手反馈(连接, 出手ID, 动作, 技能);
  if (等待ID == 0) return false;
  发送缓冲 通知;
  出手完成请等待(通知, 等待ID);
  const bool 完成 = !待回放(索引) && 检测出手(索引);
  战斗Send(索引, 阵营号, 通知);
  return 完成;
}

void 战斗类::置颠倒属性(net::ConnectionId 连接, std::int32_t 出手ID, std::string_view 名A, std::string_view 名B) {
  const std::int32_t 索引 = 取索引(连接);
  const std::int32_t 阵营号 = 取阵营(连接);
  if (!有效(索引) || 阵营号 == 0) return;
  阵容列表& 本方 = 记录_[索引 - 1].阵营(阵营号);
  阵容成员记录* 出手者 = 找成员(本方, 出手ID);
  if (出手者 == nullptr || !受其控制(*出手者, 连接, 客户表().取ID(连接))) return;
  const bool 颠倒 = 出手者->动作类型 == k动作法术 && 出手者->动作参数 == k颠倒乾坤技能 &&
                  找成员(本方, 出手者->目标ID) != nullptr && 是颠倒属性(名A) && 是颠倒属性(名B);
  出手者->颠倒属性名A = 颠倒 ? std::string(名A) : std::string();
  出手者->颠倒属性名B = 颠倒 ? std::string(名B) : std::string();
}

bool 战斗类::检测出手(std::int32_t 索引) {
  TRACE_ROUTINE("战斗类.检测出手");
  for (const std::int32_t 号 : {1, 2}) {
    阵容列表& 阵营 = 记录_[索引 - 1].阵营(号);
    for (std::size_t i = 0; i < 阵营.size(); ++i) {
      const 阵容成员记录& 成员 = 阵营[i];
      if (成员.待出手 != 0 || 成员.离场 != 0) continue;
      if (成员.类别 >= k类别守护) {
        // The server chooses the actions of the side's server-acted members.
        if (号 == 1) {
          守护出手(索引);
        } else {
          怪物出手(索引);
        }
        continue;
      }
      // A player taken out of the battle (settled, logged out, ended by its background
      // switch) is not waited for, nor is the pet it commanded.
      const 阵容成员记录* 玩家 = &成员;
      if (成员.类别 == k类别宠物) {
        玩家 = nullptr;
        for (const 阵容成员记录& 主人 : 阵营) {
          if (主人.类别 == k类别玩家 && 主人.成员ID == 成员.关联ID) 玩家 = &主人;
        }
      }
      if (玩家 != nullptr && 玩家->类别 == k类别玩家 && !成员在战斗(索引, *玩家)) continue;
      return false;
    }
  }
  return true;
}

void 战斗_出手数据(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("战斗_出手数据");
  出手数据 数据;
  数据.出手ID = 读取.读整数();
  数据.目标ID = 读取.读整数();
  数据.动作 = 读取.读整数();
  数据.技能 = 读取.读整数();
  数据.属性名A = 读取.读文本();
  数据.属性名B = 读取.读文本();
  读取.读短整数();
  if (读取.取剩余长度() < 0) return;
  出手(连接, 数据);
}

void 战斗_捕捉出手(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("战斗_捕捉出手");
  const std::int32_t 目标ID = 读取.读整数();
  if (读取.取剩余长度() < 0) return;
  出手数据 数据;
  数据.出手ID = 客户表().取ID(连接);
  数据.目标ID = 目标ID;
  数据.动作 = k动作捕捉;
  出手(连接, 数据);
}

void 出手(net::ConnectionId 连接, const 出手数据& 数据) {
  if (!战斗表().是本方出手者(连接, 数据.出手ID)) return;
  if (数据.动作 == k动作固定回复) {
    static const 字节集 固定 = 十六进制到字节集(k固定回复);
    服务_Send(连接, 固定);
    return;
  }
  const std::int32_t 动作 = 数据.动作 == k动作法术别名 ? k动作法术 : 数据.动作;
  std::int32_t 索引 = 0;
  const bool 完成 = 战斗表().出手操作(连接, 数据.出手ID, 数据.目标ID, 动作, 数据.技能, 索引);
  战斗表().置颠倒属性(连接, 数据.出手ID, 数据.属性名A, 数据.属性名B);
  if (完成) 组合出手动作(索引);
}

bool 是否辅助技能(std::int32_t 技能) {
  const std::int32_t 界面 = core::取数据表("技能配置")->integer("//" + std::to_string(技能) + ".界面");
  return 界面 == 138 || 界面 == 522;
}

void 出手反馈(net::ConnectionId 连接, std::int32_t 出手ID, std::int32_t 动作, std::int32_t 技能) {
  if (动作 < k动作不攻击 || 动作 > k动作法术) return;
  封包写入类 写入;
  写入.写十六进制("90 19 01");
  写入.写整数(出手ID, true);
  写入.写字节(1);
  写入.写短整数(动作, true);
  写入.写整数(技能, true);
  写入.写字节(0);
  服务_Send(连接, 写入.取封包());
  ID置自动方法(出手ID, 动作, 技能, 0);
}

void 出手完成请等待(发送缓冲& 缓冲, std::int32_t 角色ID) {
  封包写入类 写入;
  写入.写十六进制("2D C1");
  写入.写整数(角色ID, true);
  写入.写短整数(0, true);
  写入.追加封包到(缓冲);
}
