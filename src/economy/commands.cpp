#include "economy/commands.h"

#include <cstdlib>

#include "economy/auction/bidding.h"
#include "economy/market/browsing.h"
#include "economy/market/listing.h"
#include "economy/market/stall.h"
#include "economy/shops/mall.h"
#include "economy/shops/npc_shops.h"
#include "economy/shops/system_sale.h"
#include "economy/trade_step.h"
#include "economy/treasure/house.h"
#include "economy/treasure/trading.h"
#include "economy/welfare/membership.h"
#include "economy/welfare/mystery_eggs.h"
#include "economy/welfare/newbie_pack.h"
#include "economy/welfare/points_exchange.h"
#include "economy/welfare/recharge.h"
#include "economy/welfare/sign_in.h"
#include "economy/welfare/welfare_panel.h"
#include "economy/welfare/recharge_lottery.h"
#include "net/commands.h"
#include "net/f908.h"

namespace economy {

void register_commands() {
  命令表类& 表 = 封包命令表();
  命令表类& 二级 = 二级封包命令表();

  // The stall market: listing, the own stall and its changes.
  表.注册(0x40C6, 集市_上架商品, 配额类::查库);
  表.注册(0x811E, 集市_物品改价, 配额类::查库);
  二级.注册(40015, 集市_打开集市, 配额类::查库);
  二级.注册(40016, 集市_取下商品, 配额类::查库);
  二级.注册(40022, 集市_取回金币, 配额类::查库);
  // Browsing and buying.
  二级.注册(40018, 集市_搜寻商品, 配额类::查库);
  表.注册(0x30CA, 集市_购买商品, 配额类::查库);
  表.注册(0xB028, 集市_查看在售);
  表.注册(0x10CD, 集市_查看商品, 配额类::查库);
  // Bag units sold to the server.
  二级.注册(30006, 背包_出售物品);
  // The treasure house: pages, the offer view, the closed listing, and trading in 积分.
  表.注册(0x8100, 珍宝_打开珍宝, 配额类::查库);
  表.注册(0x8102, 珍宝_搜寻商品, 配额类::查库);
  表.注册(0x8112, 珍宝_查看商品, 配额类::查库);
  表.注册(0x8104, 珍宝_上架商品);
  表.注册(0x811C, 珍宝_商品改价, 配额类::查库);
  表.注册(0x8108, 珍宝_取下商品, 配额类::查库);
  表.注册(0x810A, 珍宝_购买商品, 配额类::查库);
  表.注册(0x810D, 珍宝_取回元宝, 配额类::查库);
  // The mall and the NPC shops' purchases (their windows open from NPC dialogs).
  表.注册(0xD36E, 商城_打开商城);
  表.注册(0x00D8, 商城_打开商城);
  表.注册(0x20DA, 商城_购买物品);
  表.注册(0x3044, 商店_购买物品);
  // The auction: the lists and the bid (the operator's side is in the console).
  表.注册(0xB04A, 拍卖_忽略请求);
  表.注册(0x8024, 拍卖_拍卖物品表载入, 配额类::查库);
  表.注册(0x8026, 拍卖_竞拍出价, 配额类::查库);

  // Welfare: the panel and its seven-day page, the sign-in, membership, the newbie packs
  // and the mystery eggs.
  二级.注册(40008, [](net::ConnectionId 连接, 封包读取类&) { 福利_打开福利(连接); });
  二级.注册(20021, 福利_七日礼包);
  二级.注册(20020, 福利_领取七日);
  二级.注册(40009, 福利_打开签到);
  二级.注册(40010, 福利_正常签到);
  表.注册(0x6006, 福利_每日补签);
  二级.注册(50006, 购买_购买会员);
  二级.注册(50007, 福利_会员福利);
  二级.注册(40014, 福利_新手礼包, 配额类::查库);
  二级.注册(40013, 福利_领取新手, 配额类::查库);
  表.注册(0xA207, 福利_打开神秘, 配额类::查库);
  二级.注册(40011, 福利_打开神秘, 配额类::查库);
  表.注册(0xA209, 福利_神秘砸蛋, 配额类::查库);
  // The points exchange page.
  表.注册(0xD0C8, [](net::ConnectionId 连接, 封包读取类&) { 福利_打开兑换(连接); });
  表.注册(0xD0C6, 福利_确定兑换);
  // The recharge lottery: its page and the draw.
  表.注册(0xB148, 福利_打开抽奖);
  表.注册(0xB149, 福利_充值抽奖);
  // Recharge incentives.
  表.注册(0x5E13, 回归累充);
  二级.注册(50009, 首充30类);
  二级.注册(50010, 充值界面自动弹出);

  // A test's crash point inside the trade step (see trade_step.h).
  if (const char* 中断 = std::getenv("GAME_TRADE_KILL_AFTER"); 中断 != nullptr) 设置交易中断点(中断);
}

}  // namespace economy
