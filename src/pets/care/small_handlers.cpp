#include "pets/care/small_handlers.h"

#include <memory>
#include <string>
#include <string_view>

#include "battle/lineups/lineup_helpers.h"
#include "character/bag_store.h"
#include "character/pet_store.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/packet_writer.h"
#include "life/role_creation.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/bonus.h"
#include "pets/panels/detail_record.h"
#include "pets/panels/panel.h"
#include "pets/pet_removal.h"
#include "pets/record.h"
#include "world/valuables.h"

namespace {

// A new character's longest name, in GBK bytes.
constexpr std::size_t k名字最长 = 12;

enum 销毁种类 : std::int32_t { k销毁宠物 = 1, k销毁道具 = 2 };

// The refusal a pet's new name earns, as a new character's name would; empty when the
// name may be taken. The empty name may.
std::string_view 宠物名不可用(std::string_view 名字) {
  if (!名字字符合法(名字)) return "角色中包含非法字符";
  if (core::gbk_length(名字) > k名字最长) return "名字长度不符";
  if (名字敏感(名字)) return "角色中包含非法字符";
  return {};
}

// 23 A9: the client closes the dialog of that name.
void 取关闭对话(发送缓冲& 缓冲, std::string_view 对话) {
  封包写入类 写入;
  写入.写十六进制("23 A9 00 62");
  写入.写文本(对话);
  写入.追加封包到(缓冲);
}

void 销毁宠物(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 宠物ID) {
  发送缓冲 缓冲;
  if (!放走宠物(连接, 角色ID, 宠物ID, 缓冲)) return;
  取文本提示(缓冲, "成功销毁宠物");
  取关闭对话(缓冲, "ItemDelDlg");
  取关闭对话(缓冲, "SubmitPetDlg");
  服务_Send_快速(连接, 缓冲);
  销毁贵重宠物(连接);
}

// Only what the valuables list offers: an item in the carried bag.
void 销毁道具(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 格) {
  if (格 < k背包首格 || 格 > k背包末格) return;
  背包类 背包;
  if (!背包.打开背包(角色ID) || 背包.取物品(格).empty()) return;
  背包.删物品(格);
  if (!背包.保存()) return;
  发送缓冲 缓冲;
  快速_置空背包_单(缓冲, 格);
  取文本提示(缓冲, "成功销毁道具");
  服务_Send_快速(连接, 缓冲);
  销毁贵重物品(连接);
}

}  // namespace

void 宠物_宠物改名(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_宠物改名");
  const std::int32_t 位置 = 读取.读字节();
  const std::string 名字 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || !pets::是携带位置(位置)) return;
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return;
  宠物记录 宠物 = 仓库.位置取宠物(位置);
  if (!宠物.has("ID")) return;
  if (宠物.integer("变色") != 0) {
    组合提示(连接, "穿戴时装的宠物无法改名！");
    return;
  }
  if (const std::string_view 拒绝 = 宠物名不可用(名字); !拒绝.empty()) {
    文本提示(连接, 拒绝);
    return;
  }
  宠物.set_text("名字", 名字);
  发送缓冲 缓冲;
  快速_宠物面板(缓冲, 宠物);
  快速_宠物增益(缓冲, 宠物);
  仓库.置宠物(宠物);
  if (!仓库.保存()) return;
  服务_Send_快速(连接, 缓冲);
  组合提示(连接, "宠物名字修改成功！");
}

void 宠物_查看宠物(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_查看宠物");
  const std::string 文本 = 读取.读文本();
  const std::size_t 冒号 = 文本.find(':');
  if (冒号 == std::string::npos) return;
  const std::int32_t 宠物ID = 十六进制到整数(std::string_view(文本).substr(0, 冒号));
  const std::string_view 其余 = std::string_view(文本).substr(冒号 + 1);
  const std::int32_t 主人ID = 十六进制到整数(其余.substr(0, 其余.find(':')));
  const auto 回复 = [连接](bool 找到, const 配置表& 宠物) {
    发送缓冲 缓冲;
    if (找到) {
      快速_查看宠物(缓冲, 宠物, false);
    } else {
      取文本提示(缓冲, "该宠物主人不在线!");
    }
    服务_Send_快速(连接, 缓冲);
  };
  // An owner in the game has the pets in memory; any other owner's are asked of the cache
  // by the worker pool, so a viewer never holds the logic executor on a cache round trip.
  if (客户表().ID取客户(主人ID) != 0) {
    配置表 宠物;
    const bool 找到 = 取宠物(主人ID, 宠物ID, 宠物);
    回复(找到, 宠物);
    return;
  }
  auto 宠物 = std::make_shared<配置表>();
  auto 找到 = std::make_shared<bool>(false);
  net::读库后回复(
      连接, [主人ID, 宠物ID, 宠物, 找到] { *找到 = 主人ID != 0 && 取宠物(主人ID, 宠物ID, *宠物); },
      [回复, 宠物, 找到] { 回复(*找到, *宠物); });
}

void 宠物_销毁宠物(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_销毁宠物");
  const std::int32_t 种类 = 读取.读字节();
  const std::int32_t 编号 = 读取.读整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  if (种类 == k销毁宠物) 销毁宠物(连接, 角色ID, 编号);
  if (种类 == k销毁道具) 销毁道具(连接, 角色ID, 编号);
}
