#include "items/transformation_cards.h"

#include <string>

#include "character/bag_store.h"
#include "core/log.h"
#include "core/text.h"
#include "core/trace.h"
#include "items/item_grant.h"
#include "items/item_packet.h"
#include "items/store_list.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"

namespace {

constexpr std::string_view k卡包 = "card_store";

// Icon numbers run in blocks; each name's number is its block's first plus its place.
constexpr std::string_view k卡名8101[] = {
    "超级青蛙卡", "超级松鼠卡", "超级蛇卡", "超级兔子卡", "超级猴子卡", "超级山猫卡", "超级野狗卡",
    "超级狐狸卡", "超级桃精卡", "超级柳鬼卡", "超级白猿卡", "超级鹰卡", "超级海龟卡", "超级蝙蝠卡",
    "超级蟒卡", "超级狼卡", "超级老虎卡", "超级僵尸卡", "超级萤火虫卡", "超级火光鼠卡", "超级紫燕卡",
    "超级乌龙卡", "超级花妖卡", "超级炎龙卡", "超级鱼人卡", "超级冰龙卡", "超级地裂兽卡", "超级青龙卡",
    "超级金头陀卡", "超级巨蜥卡", "超级石魔卡", "超级黄龙卡", "超级火鸦卡", "超级屈魂卡", "超级怨鬼卡",
    "超级粉衣仙子卡", "超级电精卡", "超级青衣仙子卡", "超级雨兽卡", "超级黄衣仙子卡", "超级风怪卡",
    "超级红衣仙子卡", "超级虹妖卡", "超级紫衣仙子卡", "超级雪女卡", "超级蓝衣仙子卡", "超级云兽卡",
    "超级白衣仙子卡", "超级雷怪卡", "超级石牛妖卡", "超级不灭战将卡", "超级蓝毛巨兽卡", "超级螳螂怪卡",
    "超级三头巨犬卡", "超级凶蛮巨人卡", "超级炼魔卡", "超级寒冰怪卡", "超级虾兵卡", "超级蟹将卡",
};
constexpr std::string_view k卡名8161[] = {
    "超级金翅鸢卡",
};
constexpr std::string_view k卡名8169[] = {
    "超级冰晶龙鳞兽卡", "超级雪狐卡", "超级剑魂卡", "超级蚌姬卡", "超级水魔神卡", "超级金甲蝎卡", "超级斗魔蜥卡",
    "超级化蛇兽卡", "超级狐灵卡",
};
constexpr std::string_view k卡名8302[] = {
    "超级疆良卡", "超级东山神灵卡", "超级玄武卡", "超级朱雀卡", "超级伶俐鼠卡", "超级笨笨牛卡", "超级威威虎卡",
    "超级跳跳兔卡", "超级酷酷龙卡", "超级花花蛇卡", "超级溜溜马卡", "超级咩咩羊卡", "超级帅帅猴卡",
    "超级蛋蛋鸡卡", "超级乖乖狗卡", "超级招财猪卡", "超级羊头怪卡", "超级牛头怪卡", "超级黑熊精卡",
    "超级狂狮怪卡", "超级刺猬精卡", "超级猪妖卡", "超级象精卡", "超级百花羞卡", "超级牛魔王卡",
};
constexpr std::string_view k卡名8351[] = {
    "超级蝶仙卡", "超级狰兽卡",
};
constexpr std::string_view k卡名8445[] = {
    "超级夜叉王卡", "超级罗刹王卡", "超级白骨精卡", "超级九尾狐卡", "超级白矖卡", "超级幽雪卡", "超级馥汀卡",
    "超级陌玉卡", "超级九华卡",
};
struct 图标段 {
  std::int32_t 首号;
  std::span<const std::string_view> 名字;
};
constexpr 图标段 k图标段[] = {
    {8101, k卡名8101}, {8161, k卡名8161}, {8169, k卡名8169},
    {8302, k卡名8302}, {8351, k卡名8351}, {8445, k卡名8445},
};

}  // namespace

std::int32_t 变身卡名字取ID(std::string_view 名字) {
  for (const 图标段& 段 : k图标段) {
    for (std::size_t 位 = 0; 位 < 段.名字.size(); ++位) {
      if (段.名字[位] == 名字) return 段.首号 + static_cast<std::int32_t>(位);
    }
  }
  return 0;
}

std::string 变身卡宠物名(std::string_view 卡名) {
  // "超级" is four GBK bytes, "卡" two.
  const std::string gbk = core::utf8_to_gbk(卡名);
  if (gbk.size() <= 6) return {};
  return core::gbk_to_utf8(std::string_view(gbk).substr(4, gbk.size() - 6));
}

bool 获得变身卡(net::ConnectionId 连接, std::string_view 名字) {
  TRACE_ROUTINE("获得变身卡");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (角色ID == 0 || !背包.打开背包(角色ID)) return false;
  const std::int32_t 格 = 背包.取卡包空位();
  // 取卡包空位 looks on to 2502; a card above 2500 would stand where no store shows it.
  if (格 < k卡包首格 || 格 > k卡包末格) {
    文本提示(连接, "背包不足!");
    return false;
  }

  物品文档 卡;
  const std::int32_t 编号 = 新物品编号();
  卡.set_text("//0.1", 名字);
  卡.set_int("//0.74", k变身卡种类);
  卡.set_int("//0.202", 格);
  卡.set_int("//0.40", 变身卡名字取ID(名字));
  卡.set_int("//0.306", 编号);
  卡.set_int("//0.84", 编号);
  卡.set_int("//0.203", 1);
  卡.set_int("//0.270", 0);
  背包.置物品(格, 卡);
  // A card the cache did not take was never given: the player hears nothing of it. The
  // cache drops the entry of a write it refuses, so the bag as it was goes back.
  if (!背包.保存()) {
    背包.删物品(格);
    背包.保存();
    return false;
  }

  发送缓冲 缓冲;
  取组合提示(缓冲, "你获得了#R1#n 张#R" + std::string(名字));
  快速_物品特效(缓冲, 名字, "0", 0);
  服务_Send_快速(连接, 缓冲);

  封包写入类 条目;
  快速_道具包(条目, 格, 卡, true);
  缓冲.清空();
  快速_变身卡_单(缓冲, 条目.取字节集());
  服务_Send_快速(连接, 缓冲);

  初始化变身卡包(连接);
  初始化背包(连接, 角色ID);
  return true;
}

void 初始化变身卡包(net::ConnectionId 连接) {
  TRACE_ROUTINE("初始化变身卡包");
  发送仓库列表(连接, k卡包, k卡包首格 - 1, k卡包末格);
}

void 快速_变身卡_单(发送缓冲& 缓冲, std::span<const std::uint8_t> 条目) { 快速_组合仓库(缓冲, 1, k卡包, 条目); }

void 快速_置空卡包_单(发送缓冲& 缓冲, std::int32_t 格) { 快速_置空仓库格(缓冲, k卡包, 格); }
