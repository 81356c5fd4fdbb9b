/*
 * Builds the mall list as one ready packet and carries out purchases. 商城_初始化 has to run before
 * 商城_打开商城 has anything to send; the packet sits in an atomic slot shared by builder and senders.
 * 商城_购买物品 checks the request, then sends keys beginning with C to the coin packs and other keys to
 * the mall goods. Prices come from the configuration tables, while the request supplies only key,
 * count and the wish to pay in gold.
 */
#include "economy/shops/mall.h"

#include <array>
#include <atomic>
#include <limits>
#include <string>
#include <vector>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/grants.h"
#include "core/config.h"
#include "core/live_table.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "items/generation/jewellery.h"
#include "items/item_grant.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace economy {
namespace {

// Goods of these names are jewellery: one item a unit, each made on its own.
constexpr std::array<std::string_view, 3> k首饰商品 = {"幻彩项链", "八角晶牌", "龙鳞手镯"};
constexpr std::int32_t k最多件数 = 100;

// The slot starts with an empty packet instead of a null pointer, so 商城_打开商城 can dereference it
// even before the first build.
std::atomic<std::shared_ptr<const 字节集>>& 数据包槽() {
  static std::atomic<std::shared_ptr<const 字节集>> 槽{std::make_shared<const 字节集>()};
  return 槽;
}

core::LiveTable& 金币配置() {
  static core::LiveTable 表("/data/商店/金币配置.json");
  return 表;
}

bool 是首饰商品(std::string_view 名字) {
  return std::find(k首饰商品.begin(), k首饰商品.end(), 名字) != k首饰商品.end();
}

// A coin pack: 游戏币 for 金元宝, one a request, counted under "<key>限购".
void 购买金币包(net::ConnectionId 连接, 角色文档 文档, const std::string& 键) {
  // One snapshot serves the whole purchase, so amount and price come from the same state of the
  // file.
  const core::TableSnapshot 表 = 金币配置().get();
  // Only a listed pack: the counter it names is then one the file knows.
  if (!表->is_object(键)) return;
  const std::int64_t 金币 = 表->integer("//" + 键 + ".金币");
  const std::int64_t 价格 = 表->integer("//" + 键 + ".价格");
  if (文档.integer64("金元宝") < 价格) {
    文本提示(连接, "你的元宝不足");
    return;
  }
  // Both refusals come before the first set_int, so a refused purchase changes nothing. The sum is
  // tested in 64 bits and may equal the cap but not pass it.
  if (文档.integer64("游戏币") + 金币 > k余额上限) {
    文本提示(连接, "你的游戏币已达上限");
    return;
  }
  文档.set_int("游戏币", 封顶相加(文档.integer64("游戏币"), static_cast<double>(金币)));
  文档.set_int(键 + "限购", 封顶相加(文档.integer64(键 + "限购"), 1));
  // The price is taken by adding its negative through the same capped addition that credits the
  // coins.
  文档.set_int("金元宝", 封顶相加(文档.integer64("金元宝"), -static_cast<double>(价格)));
  const std::int32_t gid = 文档.integer("ID");
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, gid, "001B03", 文档.integer("游戏币"));
  更新角色面板包_整数型(缓冲, gid, "007803", 文档.integer("金元宝"));
  取组合提示(缓冲, "你购买了" + 外部_金币到文本(static_cast<std::int32_t>(金币)) + "文钱");
  服务_Send_快速(连接, 缓冲);
  置角色(文档);
}

// Whether the bag takes every unit; false after the grant's own tip.
bool 容得下(net::ConnectionId 连接, std::int32_t gid, const std::string& 名字, std::int32_t 数量) {
  // Jewellery is tested as a list of goods against the opened bag; other goods go through 可获得道具,
  // which gives its own tip. A bag that cannot be opened gets the same message as a full one.
  if (!是首饰商品(名字)) return 可获得道具(连接, 名字, 数量);
  背包类 袋;
  const 待放道具 清单[] = {{名字, 数量, 0}};
  if (袋.打开背包(gid) && 背包容得下(袋, 清单)) return true;
  文本提示(连接, "背包不足!");
  return false;
}

void 购买商城货物(net::ConnectionId 连接, 角色文档 文档, const std::string& 键, std::int32_t 数量,
                  const std::string& 方式) {
  const core::TableSnapshot 表 = core::取数据表("商城配置");
  const std::int32_t 元宝类型 = 表->integer("//" + 键 + ".元宝类型");
  const std::string 名字 = 表->text("//" + 键 + ".名字");
  // In 64 bits: a total past the 32-bit range ends like a total of 0.
  const std::int64_t 总价 = std::int64_t{数量} * 表->integer("//" + 键 + ".道具价格");
  // For example, 100 units at 30,000,000 make 3,000,000,000, above 2,147,483,647, and the request
  // ends without a reply.
  if (总价 <= 0 || 总价 > std::numeric_limits<std::int32_t>::max()) return;
  const std::int32_t gid = 文档.integer("ID");
  const std::int64_t 金 = 文档.integer64("金元宝");
  const std::int64_t 银 = 文档.integer64("银元宝");
  std::string 代码;
  std::string 字段;
  // One currency pays the whole price. Unless gold is forced by the goods or the request, silver
  // is tried first: at a price of 100, 60 silver and 150 gold pay in gold, while 60 silver and 80
  // gold are refused.
  if (元宝类型 == 1 || 方式 == "gold_coin") {
    if (金 < 总价) return 文本提示(连接, "你的金元宝不足");
    字段 = "金元宝";
    代码 = "007803";
  } else if (银 >= 总价) {
    字段 = "银元宝";
    代码 = "007703";
  } else if (金 >= 总价) {
    字段 = "金元宝";
    代码 = "007803";
  } else {
    return 文本提示(连接, "你的元宝不足");
  }
  // The bag takes every unit before anything is paid.
  if (!容得下(连接, gid, 名字, 数量)) return;
  文档.set_int(字段, 封顶相加(文档.integer64(字段), -static_cast<double>(总价)));
  // The payment is stored before the goods are granted. 文档 is not stored again after that, and the
  // balance for the panel is read afresh through 取角色.
  置角色(文档);
  if (是首饰商品(名字)) {
    for (std::int32_t 件 = 0; 件 < 数量; ++件) 获得首饰(连接, 名字);
  } else {
    获得道具(连接, 名字, 数量);
  }
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, gid, 代码, 取角色(gid).integer(字段));
  服务_Send_快速(连接, 缓冲);
}

}  // namespace

void 商城_初始化() {
  TRACE_ROUTINE("商城_初始化");
  const core::TableSnapshot 表 = core::取数据表("商城配置");
  const std::vector<std::string> 键 = 表->member_names();
  封包写入类 写入;
  写入.写十六进制("FF DB 01");
  // The count goes ahead of the entries, so the loop must write one entry for each key; skipping
  // one would make the packet disagree with its own count.
  写入.写整数(static_cast<std::int32_t>(键.size()), true);
  for (const std::string& 一 : 键) {
    const std::string 路 = "//" + 一 + ".";
    写入.写文本(表->text(路 + "名字"));
    // This is the key under which a purchase looks the goods up again, so it is sent unchanged
    // beside the display name.
    写入.写文本(一);
    写入.写短整数(表->integer(路 + "元宝类型"), true);
    写入.写短整数(表->integer(路 + "位置排序"), true);
    写入.写短整数(表->integer(路 + "推荐位置"), true);
    写入.写十六进制("FF FF");
    写入.写短整数(表->integer(路 + "是否推荐"), true);
    写入.写整数(表->integer(路 + "道具价格"), true);
    写入.写十六进制("64 FF FF FF FF");
    写入.写字节(表->integer(路 + "商城位置"));
    写入.写十六进制("FF FF 00 00 FF");
    写入.写整数(0, true);
    写入.写整数(0, true);
  }
  // Built aside and swapped in whole: a sender sees the old list or the new one.
  数据包槽().store(std::make_shared<const 字节集>(写入.取封包()));
}

// The caller shares ownership, so a packet being sent stays alive even if a rebuild replaces it
// meanwhile.
std::shared_ptr<const 字节集> 商城数据包() { return 数据包槽().load(); }

void 商城_打开商城(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("商城_打开商城");
  // The first text is read only to reach the second; the list is sent only when that second one is
  // empty.
  读取.读文本();
  if (!读取.读文本().empty()) return;
  const auto 包 = 商城数据包();
  if (!包->empty()) 服务_Send(连接, *包);
}

void 商城_购买物品(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("商城_购买物品");
  const std::string 键 = 读取.读文本();
  // The mask turns a negative short into 0 to 65535, so -1 becomes 65535 and fails the upper limit
  // below.
  const std::int32_t 数量 = 读取.读短整数() & 0xFFFF;
  if (喊话过快(连接)) return;
  if (数量 < 1 || 数量 > k最多件数) return;
  const std::string 方式 = 读取.读文本_短长度();
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0) return;
  角色文档 文档 = 取角色(gid);
  if (文档.empty()) return;
  // The count is not passed on for a coin pack: a request for 50 still buys one, though the count
  // must have passed the 1 to 100 check.
  if (!键.empty() && 键.front() == 'C') return 购买金币包(连接, std::move(文档), 键);
  购买商城货物(连接, std::move(文档), 键, 数量, 方式);
}

}  // namespace economy
