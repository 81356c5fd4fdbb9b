#include "fashion/wear.h"

#include <string>

#include "character/appearance.h"
#include "character/document.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "fashion/catalogues.h"
#include "fashion/item_records.h"
#include "fashion/store_updates.h"
#include "fashion/store_views.h"
#include "items/item_packet.h"
#include "net/hex_bytes.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/mounts/mounts.h"
#include "session/client_table.h"
#include "session/map_looks.h"
#include "world/appearance_packets.h"
#include "world/map_entry.h"

namespace fashion {
namespace {

// "穿戴成功！" and "卸下成功！" as the client expects them, with their two trailing zeros.
constexpr std::string_view k穿戴提示 = "4D 5A 00 00 00 00 00 00 00 10 1F E5 00 0A B4 A9 B4 F7 B3 C9 B9 A6 A3 A1 00 00";
constexpr std::string_view k卸下提示 = "4D 5A 00 00 00 00 00 00 00 10 1F E5 00 0A D0 B6 CF C2 B3 C9 B9 A6 A3 A1 00 00";

// Bag positions of the worn custom pieces (37, the follow pet's, is matched first).
constexpr std::int32_t k首部件位 = 33;
constexpr std::int32_t k末部件位 = 38;

enum class 种类 { 时装, 特效, 跟宠, 队标 };

struct 外观种类 {
  种类 类;
  std::string_view 标签;
  std::int32_t 背包位置;
  名字记录 记录;
  void (*一项更新)(发送缓冲&, std::string_view, std::int32_t, std::string_view);
  bool (*增加)(发送缓冲&, std::int32_t, std::string_view, std::string_view);
};
// In the order a wear tries them.
constexpr 外观种类 k种类[] = {
    {种类::时装, k时装仓库, k时装背包位, 取时装包, 快速_组合时装, 增加时装},
    {种类::特效, k特效仓库, k特效背包位, 取特效包, 快速_组合特效, 增加特效},
    {种类::跟宠, k跟宠仓库, k跟宠背包位, 取跟宠包, 快速_组合跟宠, 增加跟宠},
    {种类::队标, k队标仓库, k队标背包位, 取队标包, 快速_组合队标, 增加队标},
};

// The four stores of a request, opened on the character.
struct 四仓库 {
  时装类 时装;
  特效类 特效;
  跟宠类 跟宠;
  队标类 队标;
  explicit 四仓库(std::int32_t 角色ID) {
    时装.打开(角色ID);
    特效.打开(角色ID);
    跟宠.打开(角色ID);
    队标.打开(角色ID);
  }
  名字仓库类& 取(种类 类) {
    switch (类) {
      case 种类::时装: return 时装;
      case 种类::特效: return 特效;
      case 种类::跟宠: return 跟宠;
      case 种类::队标: return 队标;
    }
    return 时装;
  }
};

// The keys of the kind: worn (the name) or taken off (empty name).
void 置外观键(角色文档& 文档, 种类 类, std::string_view 名字) {
  const std::int32_t 外观 = 名字.empty() ? 0 : 取时装外观(名字);
  switch (类) {
    case 种类::时装: 文档.set_int("时装", 外观); break;
    case 种类::特效: 文档.set_int("特效", 外观); break;
    case 种类::队标: 文档.set_int("队标模型", 外观); break;
    case 种类::跟宠:
      文档.set_int("跟宠ID", 名字.empty() ? 0 : 取时间戳ID());
      文档.set_text("跟宠名字", 名字);
      文档.set_int("跟宠模型", 外观);
      break;
  }
}

// The follow pet that walked beside the character vanishes for everybody on its map.
void 跟宠消失(net::ConnectionId 连接, const 角色文档& 文档) {
  发送缓冲 消失;
  取角色消失(消失, 文档.integer("跟宠ID"));
  群发_地图外观(连接, 连接, 外观项::跟宠消失, 消失, [消失](发送缓冲& 缓冲) { 缓冲.追加(消失.取内容()); });
}

void 穿一种(net::ConnectionId 连接, std::int32_t 角色ID, 名字仓库类& 仓库, const 外观种类& 种, const std::string& 名字) {
  std::int32_t 位置 = 0;
  if (仓库.取时装(名字, 位置) == 0) return;
  发送缓冲 缓冲;
  const std::string 旧 = 仓库.取穿戴();
  std::int32_t 空位 = 0;
  if (!旧.empty()) {
    // Without room the old one takes the position the new one leaves: nothing is lost.
    空位 = 仓库.搜寻空位(种.标签);
    if (空位 == 0) 空位 = 位置;
    if (种.类 == 种类::跟宠) 跟宠消失(连接, 取角色(角色ID));
  }
  仓库.置穿戴(名字);
  仓库.删时装(位置);
  if (!旧.empty()) {
    仓库.置时装(空位, 旧);
    种.一项更新(缓冲, 种.标签, 空位, 旧);
    追加窗口动作(缓冲, 窗口动作::卸下时装);
  }
  if (空位 != 位置) 种.一项更新(缓冲, 种.标签, 位置, "");
  快速_组合背包(缓冲, 1, 种.记录(名字, 种.背包位置));
  角色文档 文档 = 取角色(角色ID);
  置外观键(文档, 种.类, 名字);
  if (种.类 != 种类::跟宠) 取更新外观(缓冲, 文档);
  if (!置角色(文档)) return;
  缓冲.追加(十六进制到字节集(k穿戴提示));
  追加窗口动作(缓冲, 窗口动作::穿戴时装);
  服务_Send_快速(连接, std::move(缓冲));
  仓库.保存();
  if (种.类 == 种类::跟宠) {
    群发_地图外观(连接, 连接, 外观项::跟宠, [连接](发送缓冲& 跟宠) {
      const 角色文档 文档 = 取角色(客户表().取ID(连接));
      if (文档.integer("跟宠ID") != 0) 取跟宠外观(跟宠, 文档);
    });
  }
}

// The character enters its map again where it stands: the others see its new look. The
// full entry, follow pet included: the flight form would leave a worn follow pet vanished.
// Wearing and taking off can be repeated without end, so the entry keeps the limit of
// every map change a client asks for: none within a second of the last. Within it the
// map still gets the new look, at the pace of the session's map looks.
void 重进地图(net::ConnectionId 连接) {
  if (换图过快(连接)) return 群发_地图外观(连接, 连接, 外观项::外观, 当前加载外观(连接));
  const 坐标记录 坐标 = 客户表().取坐标(连接);
  加载地图玩家源(连接, 坐标.地图, 坐标);
}

// False when it stopped early (nothing worn, no room): nothing was sent.
bool 卸一种(net::ConnectionId 连接, std::int32_t 角色ID, 名字仓库类& 仓库, const 外观种类& 种) {
  const std::string 旧 = 仓库.取穿戴();
  if (旧.empty()) return false;
  const std::int32_t 空位 = 仓库.搜寻空位(种.标签);
  if (空位 == 0) return false;
  if (种.类 == 种类::跟宠) 跟宠消失(连接, 取角色(角色ID));
  仓库.置时装(空位, 旧);
  发送缓冲 缓冲;
  快速_置空背包_单(缓冲, 种.背包位置);
  种.增加(缓冲, 角色ID, 旧, 种.标签);
  缓冲.追加(十六进制到字节集(k卸下提示));
  追加窗口动作(缓冲, 窗口动作::卸下时装);
  角色文档 文档 = 取角色(角色ID);
  置外观键(文档, 种.类, "");
  置角色(文档);
  取更新外观(缓冲, 文档);
  服务_Send_快速(连接, std::move(缓冲));
  仓库.置穿戴("");
  仓库.保存();
  return true;
}

enum class 卸部件结果 {
  无空位,  // the store has no room for every piece: nothing happened
  无部件,  // nothing was worn: the tip and the cleared looks only
  已卸下,
};

// Every worn custom piece back into the custom store; nothing at all when the store has
// no room for every one of them.
卸部件结果 卸全部部件(net::ConnectionId 连接, std::int32_t 角色ID) {
  时装类 仓库;
  仓库.打开_自定义(角色ID);
  const core::JsonTable 穿戴 = 仓库.取自定义穿戴();
  const 位置范围 范围 = 取位置范围(k自定义仓库);
  const core::JsonTable 已有 = 仓库.取所有();
  std::size_t 空位数 = 0;
  for (std::int32_t 位置 = 范围.首; 位置 <= 范围.末; ++位置) 空位数 += 已有.has(std::to_string(位置)) ? 0 : 1;
  if (空位数 < 穿戴.size()) return 卸部件结果::无空位;

  发送缓冲 背包;
  发送缓冲 仓库更新;
  bool 有部件 = false;
  if (const auto* 对象 = 穿戴.root().if_object(); 对象 != nullptr) {
    for (const auto& 成员 : *对象) {
      const std::int32_t 装备位置 = core::text_to_int32(成员.key());
      const core::JsonTable 部件(成员.value());
      仓库.删穿戴部件(装备位置);
      const std::int32_t 空位 = 仓库.搜寻空位(k自定义仓库);
      仓库.置自定义时装(空位, 部件);
      快速_组合背包1(背包, 1, {}, 装备位置);
      快速_组合时装2(仓库更新, k自定义仓库, 空位, 部件);
      有部件 = true;
    }
  }
  文本提示(连接, "你卸下了所有时装");
  if (背包.取长度() > 0) 服务_Send_快速(连接, std::move(背包));
  if (仓库更新.取长度() > 0) 服务_Send_快速(连接, std::move(仓库更新));
  发送缓冲 动作;
  追加窗口动作(动作, 窗口动作::穿戴时装);
  服务_Send_快速(连接, std::move(动作));
  // Stores that did not change are not written again.
  if (有部件) {
    仓库.保存自定义();
    仓库.保存自定义穿戴();
  }
  角色文档 文档 = 取角色(角色ID);
  // The map sees the look again only when it changed: a request that takes nothing off
  // would otherwise reach everybody there as often as the client sends it.
  const bool 外观有变 = 有部件 || 文档.integer("时装") != 0 || !文档.text("zdy时装").empty();
  文档.set_int("时装", 0);
  文档.set_text("zdy时装", "");
  if (置角色(文档) && 外观有变) 群发_地图外观(连接, 连接, 外观项::外观, 当前加载外观(连接));
  return 有部件 ? 卸部件结果::已卸下 : 卸部件结果::无部件;
}

}  // namespace

void 时装_穿戴时装(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("时装_穿戴时装");
  const std::string 名字 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 名字.empty()) return;
  载入外观后(连接, 角色ID, [连接, 角色ID, 名字] {
    if (客户表().取ID(连接) != 角色ID) return;
    四仓库 仓库(角色ID);
    for (const 外观种类& 种 : k种类) 穿一种(连接, 角色ID, 仓库.取(种.类), 种, 名字);
  });
}

void 时装_卸下时装(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("时装_卸下时装");
  const std::int32_t 位置 = 读取.读短整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  载入外观后(连接, 角色ID, [连接, 角色ID, 位置] {
    if (客户表().取ID(连接) != 角色ID) return;
    // Only a take-off that took something off refreshes the map; any other position is
    // no request at all.
    for (const 外观种类& 种 : k种类) {
      if (种.背包位置 != 位置) continue;
      四仓库 仓库(角色ID);
      if (卸一种(连接, 角色ID, 仓库.取(种.类), 种)) 重进地图(连接);
      return;
    }
    if (位置 >= k首部件位 && 位置 <= k末部件位 && 卸全部部件(连接, 角色ID) == 卸部件结果::已卸下) {
      重进地图(连接);
    }
  });
}

}  // namespace fashion
