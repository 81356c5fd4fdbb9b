/*
 * Builds the windows of the NPC shops and exchanges and carries out purchases from the two item
 * shops. The windows are filled from the tables of core::取数据表 or from the fixed lists here; a
 * purchase looks up goods and price again in the live file, so the client only ever names a goods
 * number and a count. Both public purchase entries end in 购买, which checks count, goods, balance
 * and bag room in that order, then takes the money and last grants the goods.
 */
#include "economy/shops/npc_shops.h"

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "character/bag_store.h"
#include "character/demon_stone.h"
#include "character/document.h"
#include "character/task_store.h"
#include "core/config.h"
#include "core/live_table.h"
#include "core/number_helpers.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "net/packet_writer.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "quests/confirm_box.h"
#include "session/client_table.h"

namespace economy {
namespace {

// The free-slot check for 妖石 in 购买 leans on this limit: raised above what one stack holds, a
// single free slot would no longer be enough.
constexpr std::int32_t k商店最多件数 = 100;
constexpr std::int32_t k首个妖石 = 4;  // grocery goods from this number on are 妖石
constexpr std::int32_t k提问秒数 = 30;
constexpr std::int32_t k兑换数 = 100;
constexpr std::int32_t k所需物品 = 1;
constexpr std::int32_t k所需宠物 = 2;

// The wild-pet shop's pets and prices, in the order the window lists them.
constexpr std::pair<std::string_view, std::int32_t> k野生宠物[] = {
    {"火鸦", 15000},     {"水魔神", 28000},   {"剑魂", 26000},     {"化蛇兽", 30000},   {"青蛙", 5000},
    {"冰晶龙鳞兽", 25000}, {"鬼火萤", 12000}, {"猴子", 6000},      {"海龟", 9000},      {"黄衣仙子", 19000},
    {"桃精", 8000},      {"松鼠", 5000},      {"鹰", 9000},        {"不灭战将", 21000}, {"石牛妖", 21000},
    {"炼魔", 24000},     {"白猿", 9000},      {"青衣仙子", 19000}, {"金头陀", 14000},   {"云兽", 19000},
    {"僵尸", 11000},     {"雪狐", 26000},     {"柳鬼", 8000},      {"寒冰怪", 24000},   {"蛇", 5000},
    {"炎龙", 15000},     {"鱼人", 13000},     {"兔子", 5000},      {"狐灵", 30000},     {"紫燕", 21000},
    {"山猫", 6000},      {"老虎", 12000},     {"蓝毛巨兽", 22000}, {"蟹将", 24000},     {"雪女", 19000},
    {"石魔", 16000},     {"虹妖", 19000},     {"蟒", 11000},       {"蚌姬", 28000},     {"紫衣仙子", 19000},
    {"金翅鸢", 25000},   {"狐狸", 6000},      {"粉衣仙子", 18000}, {"白衣仙子", 20000}, {"火光鼠", 21000},
    {"蝙蝠", 10000},     {"巨蜥", 16000},     {"螳螂怪", 22000},   {"地裂兽", 14000},   {"青龙", 15000},
    {"雷怪", 20000},     {"冰龙", 15000},     {"乌龙", 15000},     {"凶蛮巨人", 23000}, {"花妖", 13000},
    {"屈魂", 17000},     {"金甲蝎", 29000},   {"黄龙", 15000},     {"红衣仙子", 19000}, {"虾兵", 24000},
    {"狰兽", 27000},     {"电精", 18000},     {"三头巨犬", 23000}, {"斗魔蜥", 29000},   {"蝶仙", 27000},
    {"野狗", 6000},      {"雨兽", 19000},     {"狼", 12000},       {"风怪", 19000},     {"蓝衣仙子", 19000},
    {"怨鬼", 17000},
};

constexpr std::string_view k变异宠物[] = {"伶俐鼠", "笨笨牛", "威威虎", "跳跳兔", "酷酷龙", "花花蛇",
                                         "溜溜马", "咩咩羊", "帅帅猴", "蛋蛋鸡", "乖乖狗", "招财猪"};
constexpr std::string_view k神兽[] = {"疆良", "东山神灵", "玄武", "朱雀", "九尾狐", "白矖"};
constexpr std::string_view k兑换神兽[] = {"疆良", "东山神灵", "玄武", "朱雀", "九尾狐", "白矖", "精卫", "勾陈"};

// Built on the first call and shared by later ones. Its goods numbers must agree with the table
// 商店_打开药店 shows, since the purchase sends back only a number.
core::LiveTable& 药店文件() {
  static core::LiveTable 表("/data/商店/药店配置.json");
  return 表;
}
core::LiveTable& 杂货文件() {
  static core::LiveTable 表("/data/商店/杂货配置.json");
  return 表;
}

// The window of an item shop: rows from goods n − 1 down to goods "0". The goods-number
// column is the row's own number at the grocery and, at the drug store, the i-th key of
// the file, as the client of each shop reads it.
void 发送商店(net::ConnectionId 连接, const core::JsonTable& 表, std::int32_t NPC, bool 杂货) {
  const std::vector<std::string> 键 = 表.member_names();
  const auto 数 = static_cast<std::int32_t>(键.size());
  封包写入类 写入;
  写入.写十六进制("FF DF");
  写入.写整数(NPC, true);
  写入.写十六进制(杂货 ? "00 01" : "00 00");
  写入.写十六进制("00 64 00 00 00 06");
  写入.写短整数(数, true);
  写入.写短整数(数, true);
  // Goods are read by index, so the member names must run from "0" without gaps: with names 0, 1
  // and 3 the count is 3, the rows read goods 2, 1 and 0, and goods 3 is never shown.
  for (std::int32_t 行 = 1; 行 <= 数; ++行) {
    const std::string 路 = "//" + std::to_string(数 - 行) + ".";
    写入.写短整数(0, true);
    写入.写整数(表.integer(路 + "类型"), true);
    写入.写文本(表.text(路 + "商品名"));
    写入.写整数(表.integer(路 + "价格"), true);
    写入.写短整数(表.integer(路 + "level"), true);
    写入.写字节(表.integer(路 + "子类"));
    写入.写短整数(杂货 ? 数 - 行 : core::text_to_int32(键[static_cast<std::size_t>(行 - 1)]), true);
  }
  服务_Send(连接, 写入.取封包());
}

// After the drug store or the wild-pet shop: the first task that needs a thing of that
// shop is offered to buy it.
void 师门所需(net::ConnectionId 连接, std::int32_t 类型) {
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0) return;
  任务类 任务;
  任务.打开(gid);
  const auto 全部 = 任务.取所有任务();
  for (const std::string& 名 : 全部.member_names()) {
    const std::string 所需 = 全部.text("//" + 名 + ".所需物品");
    // 所需物品 holds the wanted name for pets too; 所需类型 decides which shop's offer the task belongs
    // to.
    if (所需.empty() || 全部.integer("//" + 名 + ".所需类型") != 类型) continue;
    const bool 物品 = 类型 == k所需物品;
    const std::string 键 = 物品 ? "师门所需物品" : "师门所需宠物";
    确定提问(连接, "是否购买#R" + 名 + (物品 ? "#n所需物品：#Y" : "#n所需宠物：#Y") + 所需, 键, k提问秒数,
             确定记录{0, 0, static_cast<std::int32_t>(连接), 键});
    return;
  }
}

void 发送兑换(net::ConnectionId 连接, std::int32_t 模式, std::span<const std::string_view> 名单) {
  封包写入类 写入;
  写入.写十六进制("D0 01");
  写入.写字节(模式);
  写入.写短整数(static_cast<std::int32_t>(名单.size()), true);
  for (std::string_view 名 : 名单) {
    写入.写文本(名);
    写入.写整数(k兑换数, true);
  }
  服务_Send(连接, 写入.取封包());
}

// A bag that cannot be opened counts as full, so the purchase stops before payment.
bool 有空格(std::int32_t gid) {
  背包类 袋;
  return 袋.打开背包(gid) && 袋.取背包空位() != 0;
}

void 购买(net::ConnectionId 连接, std::int32_t NPC, std::int32_t 序号, std::int32_t 数量) {
  if (数量 < 1 || 数量 > k商店最多件数) return;
  const bool 杂货 = NPC == k杂货NPC;
  if (!杂货 && NPC != k药店NPC) return;
  // Existence, price, name and level all come from this one snapshot, so they describe the same
  // state of the file.
  const core::TableSnapshot 表 = 杂货 ? 杂货文件().get() : 药店文件().get();
  // Requests count goods from 1: 序号 5 is goods 4, the first 妖石 of the grocery, and 序号 0 becomes
  // -1, which is refused below.
  const std::int32_t 商品 = 序号 - 1;
  const std::string 路 = "//" + std::to_string(商品);
  // An index the file has no goods for is no goods at all.
  if (商品 < 0 || !表->is_object(std::to_string(商品))) return;
  // Multiplied in 64 bits, since 100 units at 30,000,000 make 3,000,000,000, past an int32. A
  // negative total is refused because subtracting it would add money.
  const std::int64_t 总价 = std::int64_t{数量} * 表->integer64(路 + ".价格");
  if (总价 < 0 || 总价 > k余额上限) return;
  std::string 名字 = 表->text(路 + ".商品名");
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0) return;
  角色文档 文档 = 取角色(gid);
  if (文档.integer64("游戏币") < 总价) return 文本提示(连接, "游戏币不足");
  const bool 妖石 = 杂货 && 商品 >= k首个妖石;
  // Room for every unit before anything is paid: at most a hundred stones take one
  // stack, so a free slot holds them.
  if (妖石 ? !有空格(gid) : !可获得道具(连接, 名字, 数量)) {
    if (妖石) 文本提示(连接, "背包不足");
    return;
  }
  // Nothing from here on gives the money back, so a check that can refuse the purchase belongs
  // above this line.
  文档.set_int("游戏币", 封顶相加(文档.integer64("游戏币"), -static_cast<double>(总价)));
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, gid, "001B03", 文档.integer("游戏币"));
  服务_Send_快速(连接, 缓冲);
  置角色(文档);
  if (妖石) {
    获得妖石(连接, 名字, 数量, 0, 表->integer(路 + ".level"));
  } else {
    获得道具(连接, 名字, 数量);
  }
}

}  // namespace

void 商店_打开药店(net::ConnectionId 连接) {
  TRACE_ROUTINE("商店_打开药店");
  发送商店(连接, *core::取数据表("药店配置"), k药店NPC, false);
  师门所需(连接, k所需物品);
}

void 商店_打开杂货(net::ConnectionId 连接, std::int32_t NPC) {
  TRACE_ROUTINE("商店_打开杂货");
  发送商店(连接, *core::取数据表("杂货配置"), NPC, true);
}

void 商店_打开野生(net::ConnectionId 连接) {
  TRACE_ROUTINE("商店_打开野生");
  封包写入类 写入;
  写入.写十六进制("A0 07 01");
  写入.写短整数(static_cast<std::int32_t>(std::size(k野生宠物)), true);
  for (const auto& [名, 价] : k野生宠物) {
    写入.写文本(名);
    写入.写整数(价, true);
    写入.写文本("cash");
  }
  服务_Send(连接, 写入.取封包());
  师门所需(连接, k所需宠物);
}

void 商店_打开变异(net::ConnectionId 连接) { 发送兑换(连接, 1, k变异宠物); }
void 商店_打开神兽(net::ConnectionId 连接) { 发送兑换(连接, 2, k神兽); }
void 神兽兑换(net::ConnectionId 连接, [[maybe_unused]] std::string_view 文本) { 发送兑换(连接, 3, k兑换神兽); }

void 商店_购买物品(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("商店_购买物品");
  const std::int32_t NPC = 读取.读整数();
  // The mask turns a sign-extended value into 0..65535, so a count sent as -1 becomes 65535 and
  // fails the limit in 购买. The fields are read in separate statements because the evaluation order
  // of call arguments is unspecified.
  const std::int32_t 序号 = 读取.读短整数() & 0xFFFF;
  const std::int32_t 数量 = 读取.读短整数() & 0xFFFF;
  购买(连接, NPC, 序号, 数量);
}

// 购买 subtracts the one again, so goods 0 goes in as 1.
void 商店_购买药店物品(net::ConnectionId 连接, std::int32_t 物品位置) { 购买(连接, k药店NPC, 物品位置 + 1, 1); }

}  // namespace economy
