#include "economy/welfare/welfare_panel.h"

#include <array>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/grants.h"
#include "character/pet_store.h"
#include "core/live_table.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/generation/jewellery.h"
#include "items/item_grant.h"
#include "items/item_use_effects.h"
#include "net/enter_game_packets.h"
#include "net/hex_bytes.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "quests/activities/underworld_window.h"
#include "session/client_table.h"

namespace economy {
namespace {

constexpr std::int32_t k七日天数 = 7;
constexpr std::int32_t k携带位置数 = 8;

// A05B with the byte 00, then A048 "month_charge_gift". The client takes A048's length
// from header bytes 8 and 9 only; bytes 5 to 7 go out as they always have.
constexpr std::string_view k福利窗口帧 =
    "4D 5A 00 00 00 00 00 00 00 03 A0 5B 00 "
    "4D 5A 00 00 00 07 0E 55 00 14 A0 48 11 6D 6F 6E 74 68 5F 63 68 61 72 67 65 5F 67 69 66 74";

core::LiveTable& 全福利() {
  static core::LiveTable 表("/data/全福利.json");
  return 表;
}

// The pieces of the text between the separators, empty ones included.
std::vector<std::string_view> 按标记分割(std::string_view 文本, std::string_view 标记) {
  std::vector<std::string_view> 段;
  for (std::size_t 起 = 0;;) {
    const std::size_t 位 = 文本.find(标记, 起);
    if (位 == std::string_view::npos) {
      段.push_back(文本.substr(起));
      return 段;
    }
    段.push_back(文本.substr(起, 位 - 起));
    起 = 位 + 标记.size();
  }
}

// "七日领取": seven states joined by "|"; any other shape counts as seven unclaimed days.
std::vector<std::string> 七日状态(const 角色文档& 文档) {
  const std::string 字段 = 文档.text("七日领取");
  const std::vector<std::string_view> 段 = core::split(字段, '|');
  if (段.size() != k七日天数) return std::vector<std::string>(k七日天数, "0");
  return {段.begin(), 段.end()};
}

std::string 连接状态(const std::vector<std::string>& 状态) {
  std::string 文本;
  for (std::size_t i = 0; i < 状态.size(); ++i) {
    if (i > 0) 文本 += '|';
    文本 += 状态[i];
  }
  return 文本;
}

std::int32_t 空携带位置数(std::int32_t 角色ID) {
  宠物仓库类 仓库;
  if (!仓库.打开宠物(角色ID)) return 0;
  std::int32_t 空 = 0;
  for (std::int32_t 位置 = 1; 位置 <= k携带位置数; ++位置) 空 += 仓库.位置取宠物(位置).empty() ? 1 : 0;
  return 空;
}

// Whether every entry of the day can be given now: each item has a template and the bag
// takes all of them and every jewellery piece, each pet is known and has a carrying
// place. A day short of room stays unclaimed, with the tip its grant would have shown.
bool 容得下七日(net::ConnectionId 连接, std::int32_t 角色ID, const std::vector<七日奖励>& 奖励) {
  std::vector<待放道具> 清单;
  std::int32_t 宠物数 = 0;
  for (const 七日奖励& r : 奖励) {
    switch (r.类) {
      case 七日奖励::种类::物品:
        if (r.数额 > 0 && !有道具模板(r.名字)) {
          文本提示(连接, "没有道具配置:" + r.名字);
          return false;
        }
        清单.push_back({r.名字, r.数额, 0});
        break;
      case 七日奖励::种类::首饰:
        清单.push_back({r.名字, 1, 0});
        break;
      case 七日奖励::种类::宠物:
        if (!有宠物配置(r.名字)) return false;
        ++宠物数;
        break;
      default:
        break;
    }
  }
  if (宠物数 > 0 && 空携带位置数(角色ID) < 宠物数) {
    文本提示(连接, "#n宠物携带上限");
    return false;
  }
  背包类 袋;
  if (!袋.打开背包(角色ID)) return false;
  if (!背包容得下(袋, 清单)) {
    文本提示(连接, "背包不足");
    return false;
  }
  return true;
}

void 发放七日(net::ConnectionId 连接, const 七日奖励& r) {
  switch (r.类) {
    case 七日奖励::种类::宠物:
      获得宠物(连接, r.名字);
      break;
    case 七日奖励::种类::物品:
      获得道具(连接, r.名字, r.数额);
      break;
    case 七日奖励::种类::首饰: {
      首饰选项 选项;
      选项.相五 = r.X5;
      获得首饰(连接, {}, r.数额, 0, 选项);
      break;
    }
    case 七日奖励::种类::金钱:
      获得游戏币(连接, r.数额, true);
      break;
    case 七日奖励::种类::阴德:
      获得阴德(连接, r.数额);
      break;
    case 七日奖励::种类::无:
      break;
  }
}

}  // namespace

core::TableSnapshot 福利文件() {
  core::TableSnapshot 表 = 全福利().get();
  return 表->empty() ? nullptr : 表;
}

std::vector<七日奖励> 解析七日奖励(std::string_view 文本) {
  std::vector<七日奖励> 奖励;
  for (std::string_view 条目 : 按标记分割(文本, "#I#I")) {
    七日奖励 r;
    const auto 含 = [&](std::string_view 词) { return 条目.find(词) != std::string_view::npos; };
    if (含("宠物")) {
      r.类 = 七日奖励::种类::宠物;
      r.名字 = 文本_取中间(条目, "宠物|", "(");
    } else if (含("物品")) {
      r.类 = 七日奖励::种类::物品;
      r.名字 = 文本_取中间(条目, "物品|", "#");
      // The count is the first two characters after the last "#r". Only leading ASCII
      // digits count, so two bytes read the same number as two characters.
      r.数额 = core::text_to_int32(文本_取右边(条目, "#r").substr(0, 2));
    } else if (含("首饰")) {
      r.类 = 七日奖励::种类::首饰;
      r.名字 = 文本_取中间(条目, "首饰|", "#");
      r.X5 = r.名字.find("80级X5首饰") != std::string::npos;
      r.数额 = r.X5 ? 80 : core::text_to_int32(文本_取左边(r.名字, "级首饰"));
    } else if (含("金钱")) {
      r.类 = 七日奖励::种类::金钱;
      r.数额 = core::text_to_int32(文本_取中间(条目, "金钱#r", "#I"));
    } else if (含("阴德")) {
      r.类 = 七日奖励::种类::阴德;
      r.数额 = core::text_to_int32(文本_取中间(条目, "阴德#r", "#I"));
    }
    奖励.push_back(std::move(r));
  }
  return 奖励;
}

void 福利_打开福利(net::ConnectionId 连接) {
  TRACE_ROUTINE("福利_打开福利");
  if (客户表().取ID(连接) == 0) return;
  发送缓冲 批;
  取福利包(批, 连接, 0);
  批.追加(十六进制到字节集(k福利窗口帧));
  服务_Send_快速(连接, 批);
  节日活动(连接);
  地府历练_INFO(连接);
}

void 福利_七日礼包(net::ConnectionId 连接, 封包读取类& /*读取*/) {
  TRACE_ROUTINE("福利_七日礼包");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const core::TableSnapshot 文件 = 福利文件();
  if (!文件) return;
  const 角色文档 文档 = 取角色(角色ID);
  const std::vector<std::string> 状态 = 七日状态(文档);
  const core::JsonTable 礼包 = 文件->object("七日礼包");
  封包写入类 写入;
  写入.写十六进制("A0 0F");
  写入.写字节(文档.integer("当月签到"));
  写入.写字节(k七日天数);
  for (std::int32_t 天 = 1; 天 <= k七日天数; ++天) {
    写入.写字节(天 - 1);
    写入.写字节(core::text_to_int32(状态[static_cast<std::size_t>(天 - 1)]));
    写入.写文本_短长度(礼包.text(std::to_string(天)), true, true);
  }
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

void 福利_领取七日(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("福利_领取七日");
  const std::int32_t 序号 = core::text_to_int32(读取.读文本());
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || 序号 < 0 || 序号 >= k七日天数) return;
  const core::TableSnapshot 文件 = 福利文件();
  if (!文件) return;
  角色文档 文档 = 取角色(角色ID);
  std::vector<std::string> 状态 = 七日状态(文档);
  std::string& 当天 = 状态[static_cast<std::size_t>(序号)];
  if (当天 == "1") return;
  const std::vector<七日奖励> 奖励 = 解析七日奖励(文件->object("七日礼包").text(std::to_string(序号 + 1)));
  if (!容得下七日(连接, 角色ID, 奖励)) return;
  // The claim and its grants run in this one task: a replayed request finds the day
  // claimed, and nothing is paid unless the claim was stored.
  当天.assign(1, '1');
  文档.set_text("七日领取", 连接状态(状态));
  if (!置角色(文档)) return;
  for (const 七日奖励& r : 奖励) 发放七日(连接, r);
  封包读取类 空;
  福利_七日礼包(连接, 空);
}

}  // namespace economy
