#include "items/souls/soul_draw.h"

#include <array>
#include <string>

#include "core/random.h"
#include "core/trace.h"
#include "items/generation/item_ids.h"
#include "items/item_packet.h"
#include "items/souls/soul_slots.h"
#include "items/workshop/workshop.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

constexpr std::string_view k太阴之气 = "太阴之气";
constexpr std::string_view k引魂材料 = "冥海霞光";
constexpr std::int32_t k批量次数 = 10;
constexpr float k金色几率 = 20.0f;

// The attributes an item draws from, by position; 69 stands twice, so it comes twice as
// often.
constexpr std::array<std::int32_t, 42> k魂窍候选属性 = {
    3,  10, 7,  8,   14,  2,   9,   13,  5,   220, 69,  225, 80,  85,  69,  77,  78, 67, 223, 59, 56,
    57, 58, 60, 169, 131, 132, 133, 134, 135, 168, 126, 127, 128, 129, 130, 222, 50, 51, 52,  53, 54};

struct 品级外观 {
  std::int32_t 图标;
  std::string_view 颜色;
};
constexpr std::array<品级外观, 3> k品级外观 = {{{2136, "蓝色"}, {2137, "粉色"}, {2138, "金色"}}};

std::int32_t 魂窍空位数(const 背包类& 背包) {
  std::int32_t 数 = 0;
  for (std::int32_t 格 = k魂窍仓库首格; 格 <= k魂窍仓库末格; ++格) {
    if (!背包.背包内容().has(std::to_string(格))) ++数;
  }
  return 数;
}

物品文档 组魂窍(std::int32_t 品级, std::int32_t 唯一ID, std::int32_t 格) {
  const 品级外观& 外观 = k品级外观[static_cast<std::size_t>(std::clamp(品级, 1, 3) - 1)];
  物品文档 物品;
  物品.set_text("//0.1", k太阴之气);
  物品.set_int("//0.74", k魂窍种类);
  物品.set_int("//0.202", 格);
  物品.set_int("//0.40", 外观.图标);
  物品.set_text("//0.209", 外观.颜色);
  物品.set_int("//0.306", 唯一ID);
  物品.set_int("//0.84", 唯一ID);
  物品.set_int("//0.203", 1);
  物品.set_int("//0.270", 1);
  // A repeated pick overwrites the value before it: a grade-3 item may hold fewer than
  // three attributes.
  for (std::int32_t 次 = 0; 次 < 品级; ++次) {
    const std::int32_t 属性 = k魂窍候选属性[随机下标(k魂窍候选属性.size())];
    物品.set_int("//2." + std::to_string(属性), 外部_取随机数(1, 魂窍属性max(属性)));
  }
  return 物品;
}

void D345(发送缓冲& 批, const std::array<std::int32_t, k批量次数>& 位置) {
  封包写入类 写入;
  写入.写短整数(0xD345, true);
  写入.写短整数(k批量次数);  // the one little-endian count of the packet
  for (std::int32_t 格 : 位置) 写入.写整数(格, true);
  写入.追加封包到(批);
}

}  // namespace

std::int32_t 魂窍属性max(std::int32_t 属性) {
  switch (属性) {
    case 3:
    case 7:
      return 1124;
    case 10:
      return 1036;
    case 8:
      return 3289;
    case 14:
      return 282;
    case 2:
    case 5:
    case 9:
    case 13:
      return 31;
    case 220:
      return 18;
    case 69:
    case 225:
      return 10;
    case 67:
      return 12;
    case 77:
    case 78:
    case 80:
    case 85:
      return 30;
    case 223:
    case 169:
    case 168:
    case 222:
      return 20;
    default:
      break;
  }
  // The five abnormal-state resistances, the ignoring of them and of the five element
  // resistances, and the element resistances themselves.
  if ((属性 >= 56 && 属性 <= 60) || (属性 >= 131 && 属性 <= 135) || (属性 >= 126 && 属性 <= 130) ||
      (属性 >= 50 && 属性 <= 54)) {
    return 30;
  }
  if (属性 >= 474 && 属性 <= 486) return 10;
  return 0;
}

std::int32_t 放置魂窍(背包类& 背包, std::int32_t 品级, std::int32_t 唯一ID, 发送缓冲& 批) {
  const std::int32_t 格 = 背包.取魂窍空位();
  if (格 == 0) return 0;
  const 物品文档 物品 = 组魂窍(品级, 唯一ID != 0 ? 唯一ID : 新物品编号(背包), 格);
  背包.置物品(格, 物品);
  快速_物品特效(批, k太阴之气, "0", 格);
  封包写入类 条目;
  快速_道具包(条目, 格, 物品, true);
  快速_魂窍仓库_单(批, 条目.取字节集());
  return 格;
}

void 追加魂窍界面(发送缓冲& 批, const 背包类& 背包) {
  快速_魂窍仓库(批, 背包);
  刷新魂窍界面(批, 背包);
}

std::int32_t 获得魂窍(net::ConnectionId 连接, std::int32_t 品级, std::int32_t 唯一ID) {
  TRACE_ROUTINE("获得魂窍");
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return 0;
  发送缓冲 批;
  const std::int32_t 格 = 放置魂窍(背包, 品级, 唯一ID, 批);
  if (格 == 0) {
    文本提示(连接, "背包不足!");
    return 0;
  }
  if (!背包.保存()) return 0;
  追加魂窍界面(批, 背包);
  服务_Send_快速(连接, 批);
  return 格;
}

void 批量引魂(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("批量引魂");
  背包类 背包;
  if (!背包.打开背包(客户表().取ID(连接))) return;
  发送缓冲 批;
  if (!背包.名字删除物品(k引魂材料, k批量次数, true, 批)) return;
  // Checked before anything is taken: a draw that found the store full would cost a
  // 冥海霞光 for nothing.
  if (魂窍空位数(背包) < k批量次数) {
    文本提示(连接, "背包不足!");
    return;
  }
  std::array<std::int32_t, k批量次数> 位置{};
  for (std::int32_t& 格 : 位置) {
    const std::int32_t 品级 = 取几率(k金色几率) ? 3 : 取快速随机数(1, 2);
    格 = 放置魂窍(背包, 品级, 0, 批);
  }
  if (!背包.保存()) return;
  追加魂窍界面(批, 背包);
  D345(批, 位置);
  服务_Send_快速(连接, 批);
}
