#include "social/chat/chat_input.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "arena/entry.h"
#include "arena/schedule.h"
#include "battle/monsters/registry.h"
#include "battle/monsters/spawn_timers.h"
#include "character/bag_store.h"
#include "character/cultivation.h"
#include "character/document.h"
#include "character/experience.h"
#include "character/grants.h"
#include "character/title_packet.h"
#include "character/titles.h"
#include "console/gm_request.h"
#include "core/config.h"
#include "core/log.h"
#include "core/number_helpers.h"
#include "core/random.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/generation/equipment.h"
#include "items/generation/jewellery.h"
#include "items/item_grant.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "quests/activities/fireworks.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "social/chat/chat_packet.h"
#include "social/chat/sensitive.h"
#include "social/teams/team_lists.h"
#include "social/teams/team_table.h"

namespace {

// The longest text and relay text a line may carry, in bytes.
constexpr std::int32_t k聊天最长字节 = 1024;
constexpr std::int32_t k最低喊话等级 = 10;
constexpr std::string_view k喇叭 = "喇叭";

// What the request carries.
struct 喊话请求 {
  std::int32_t 频道 = 0;
  std::string 文本;
  std::string 链接;
  std::int32_t 转发号 = 0;
  字节集 转发文本;
};

bool 是喊话频道(std::int32_t 频道) {
  switch (频道) {
    case 喊话频道::当前:
    case 喊话频道::世界:
    case 喊话频道::队伍:
    case 9:
    case 12:
    case 喊话频道::喇叭:
      return true;
    default:
      return false;
  }
}

// The monitor window's box of the channel; channels without one are not logged.
void 记录喊话(std::int32_t 频道, std::string_view 行) {
  switch (频道) {
    case 喊话频道::队伍:
      输出组队日志(行);
      break;
    case 喊话频道::世界:
      输出世界日志(行);
      break;
    case 喊话频道::当前:
      输出当前日志(行);
      break;
    default:
      break;
  }
}

// ---- the operators' tournament commands, for GM connections

// True when the text was a tournament command of a GM (the line then ends there).
bool 运行试道命令(net::ConnectionId 连接, std::string_view 文本) {
  if (客户表().是否GM(连接) == 0) return false;
  if (文本 == "进入试道") {
    地图_NPC传送世道(连接, "(80试道场)");
    return true;
  }
  if (文本 == "调试试道") {
    GM调试试道(连接);
    return true;
  }
  if (const std::size_t 位 = 文本.rfind("调试时间"); 位 != std::string_view::npos) {
    试道日程().调试时间 = core::text_to_int32(文本.substr(位 + std::string_view("调试时间").size()));
    return true;
  }
  return false;
}

// ---- the test commands, for GM connections while "//gs.口令" is on

// A positive number of fewer than 最长 bytes, or 0 for an argument the command refuses.
std::int32_t 短数(std::string_view 参数, std::size_t 最长 = 9) {
  if (core::gbk_length(参数) >= 最长) return 0;
  const std::int32_t 值 = core::text_to_int32(参数);
  return 值 > 0 ? 值 : 0;
}

std::int32_t 妖王等级() { return 外部_取随机数(70, 130); }

void 刷怪(std::string_view 参数) {
  怪物类& 怪物 = 怪物注册表();
  if (参数 == "天地星") {
    开始刷星();
  } else if (参数 == "上古万年") {
    怪物.增加上古万年("万年老妖", 妖王等级(), true, "");
    怪物.增加上古万年("上古妖王", 妖王等级(), false, "");
  } else if (参数 == "BOSS") {
    for (auto 增加 : {&怪物类::增加猪妖, &怪物类::增加象精, &怪物类::增加羊头怪, &怪物类::增加牛头怪, &怪物类::增加牛魔王,
                      &怪物类::增加罗刹王, &怪物类::增加狂狮怪, &怪物类::增加刺猬精, &怪物类::增加百花羞, &怪物类::增加白骨精}) {
      (怪物.*增加)(妖王等级(), 1);
    }
  } else if (参数 == "文曲星") {
    怪物.增加文曲星();
  } else if (参数 == "战神") {
    怪物.增加战神(120, "GM");
  } else if (参数 == "海盗") {
    怪物.增加海盗(120);
  }
}

void 获得充值(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t 份数, std::string_view 参数) {
  角色文档 文档 = 取角色(角色ID);
  文档.set_int("累计", 封顶相加(文档.integer("累计"), 份数));
  置角色(文档);
  获得积分(连接, 充值折算(份数, "编辑框22"), "充值");
  获得抽奖(连接, 充值折算(份数, "编辑框30"), "充值");
  文本提示(连接, "恭喜你充值了" + std::string(参数));
}

void 获得称号(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 称号) {
  角色文档 文档 = 取角色(角色ID);
  角色_增加称谓(文档, 称号, 称号);
  文档.set_text("称谓", 称号);
  置角色(文档);
  发送缓冲 缓冲;
  角色_取称号包(缓冲, 文档);
  服务_Send_快速(连接, 缓冲);
}

// The words, in the order they are looked for: the first one the text holds decides.
constexpr std::array<std::string_view, 13> k测试命令 = {"获得经验", "获得宠物", "获得潜能", "获得装备", "获得道具",
                                                   "获得X5",   "获得道法", "获得道行", "坐标",     "获得积分",
                                                   "获得充值", "刷怪",     "获得称号"};

// The first test command the text holds ("获得X5" in either case), or -1.
int 找测试命令(std::string_view 文本) {
  for (std::size_t i = 0; i < k测试命令.size(); ++i) {
    const std::string_view 词 = k测试命令[i];
    if (文本.find(词) != std::string_view::npos) return static_cast<int>(i);
    if (词 == "获得X5" && 文本.find("获得x5") != std::string_view::npos) return static_cast<int>(i);
  }
  return -1;
}

// Runs the test command the text holds. True when the line ends there; only "坐标" lets
// it go on as chat.
bool 运行测试命令(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 文本) {
  const int 命令 = 找测试命令(文本);
  if (命令 < 0) return false;
  console::GM审计(连接, 0x4062, "聊天_处理喊话", {文本});
  const std::string_view 词 = k测试命令[static_cast<std::size_t>(命令)];
  // The argument: what follows the word's last occurrence.
  const std::string 参数 = 文本_取右边(文本, 词, false, false, 词 == "获得X5");
  switch (命令) {
    case 0:
      if (const std::int32_t 值 = 短数(参数)) 获得经验(连接, 值, "喊话聊天", {.显示提示 = true});
      return true;
    case 1:
      获得宠物(连接, 参数);
      return true;
    case 2:
      if (const std::int32_t 值 = 短数(参数, 10)) 获得潜能(连接, 值, true);
      return true;
    case 3:
      获得装备(连接, "", core::text_to_int32(参数));
      return true;
    case 4:
      获得道具(连接, 参数, 1);
      return true;
    case 5:
      获得X5首饰(连接);
      return true;
    case 6:
      if (const std::int32_t 值 = 短数(参数)) 获得道法(连接, 值);
      return true;
    case 7:
      if (const std::int32_t 值 = 短数(参数)) 获得道行(连接, 值, true);
      return true;
    case 8: {
      坐标记录 坐标;
      状态记录 状态;
      客户表().取坐标_ID_状态(连接, 坐标, 状态);
      文本提示(连接, std::to_string(坐标.x) + "，" + std::to_string(坐标.y) + "，" + std::to_string(坐标.地图));
      return false;
    }
    case 9:
      if (const std::int32_t 值 = 短数(参数)) 获得积分(连接, 值, "口令");
      return true;
    case 10:
      if (const std::int32_t 值 = 短数(参数)) 获得充值(连接, 角色ID, 值, 参数);
      return true;
    case 11:
      刷怪(参数);
      return true;
    default:
      获得称号(连接, 角色ID, 参数);
      return true;
  }
}

// ---- the gates

// The tip that refuses the line, in the order the gates are passed; empty when it may go.
std::string_view 拒绝原因(const 喊话请求& 请求, const 角色文档& 文档) {
  if (是否敏感(请求.文本) != 0) return "聊天内容包含非法字符!";
  if (禁止世界.load() != 0) return "GM没有开启聊天功能!";
  if (文档.integer("会员") < 取时间戳()) return "为防止骗子横行!非#R位列仙班#n玩家禁止喊话!";
  if (文档.integer("等级") < k最低喊话等级) return "为防止骗子横行!等级低于#R10#n级玩家禁止喊话!";
  if (付费说话.load() != 0 && 文档.integer("累计") == 0) {
    return "为防止骗子横行!非#R付费#n玩家禁止喊话!(游戏内充值任意金额即可!)";
  }
  if (文档.integer("禁言") != 0) return "你被禁言了!";
  return {};
}

// ---- delivery

// The loudspeaker costs one "喇叭" of the bag, bound or not; without one nothing goes out.
// Taken before the line is composed, so a refused line leaves no link card behind.
bool 付喇叭(net::ConnectionId 连接, std::int32_t 角色ID) {
  发送缓冲 回复;
  背包类 背包;
  if (!背包.打开背包(角色ID) || !背包.名字删除物品(k喇叭, 1, true, 回复)) {
    文本提示(连接, "您的背包中没有喇叭");
    return false;
  }
  背包.保存();
  取组合提示(回复, "你使用了一个#R喇叭");
  服务_Send_快速(连接, 回复);
  return true;
}

void 送出(net::ConnectionId 连接, std::int32_t 频道, const 发送缓冲& 喊话) {
  switch (频道) {
    case 喊话频道::世界:
    case 喊话频道::喇叭:
      服务_群发_HP(喊话);
      break;
    case 喊话频道::当前:
      群发_地图(客户表().取坐标(连接).地图, 喊话);
      发送_gm(连接, 喊话);
      break;
    case 喊话频道::队伍: {
      std::int32_t 队伍索引 = 0;
      队伍记录 队伍;
      队伍表().取队伍(连接, 队伍索引, 队伍, true);
      群发_队伍(队伍, 喊话);
      发送_gm(连接, 喊话);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void 输出组队日志(std::string_view 文本) { core::log_line("组队日志", 文本); }
void 输出世界日志(std::string_view 文本) { core::log_line("世界日志", 文本); }
void 输出当前日志(std::string_view 文本) { core::log_line("当前日志", 文本); }

void 发送_gm(net::ConnectionId 连接, const 发送缓冲& 缓冲) {
  // Every GM's queue holds the one copy.
  std::vector<net::ConnectionId> GM表;
  for (net::ConnectionId GM : 客户表().取GM表()) {
    if (GM != 连接) GM表.push_back(GM);
  }
  服务_Send_多(GM表, 缓冲);
}

发送缓冲 烟花弹幕界面(net::ConnectionId 连接, std::string_view 文本) {
  封包写入类 写入;
  写入.写十六进制("D3 61");
  写入.写文本(整数到十六进制文本(客户表().取ID(连接)));
  写入.写文本(文本);
  写入.写十六进制("01 02");
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  return 缓冲;
}

void 聊天_处理喊话(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("聊天_处理喊话");
  喊话请求 请求;
  请求.频道 = 读取.读短整数();
  读取.读整数();
  const std::int32_t 文本长度 = 读取.读短整数();
  if (文本长度 > k聊天最长字节) return;
  请求.文本 = 读取.读文本_短长度(static_cast<std::int16_t>(文本长度));
  读取.读短整数();
  请求.链接 = 读取.读文本();
  读取.跳过(1);
  请求.转发号 = 读取.读短整数();
  const std::int32_t 转发长度 = 读取.读短整数();
  if (转发长度 > k聊天最长字节) return;
  请求.转发文本 = 读取.读字节集_短长度(static_cast<std::int16_t>(转发长度));

  std::int32_t 角色ID = 0;
  std::int32_t 上次 = 0;
  客户表().喊话(连接, 角色ID, 上次);
  // Only a session in the game reaches here (the dispatch drops the others, and a line
  // over the session's chat allowance); without a character nothing is logged, run or
  // answered.
  if (角色ID == 0) return;
  // Read in place: the line only reads the document, and a copy of a played one costs
  // hundreds of allocations on every line.
  const std::shared_ptr<const 角色文档> 文档 = 看角色(角色ID);
  const std::string 名字 = 文档->text("名字");
  记录喊话(请求.频道, 名字 + "：" + 请求.文本);
  if (!是喊话频道(请求.频道)) return;

  // Inside the firework event's burning window the line makes a banner; it is sent to
  // nobody.
  if (烟花时段()) 烟花弹幕界面(连接, 请求.文本);
  if (运行试道命令(连接, 请求.文本)) return;
  // The test commands grant anything to anyone who types them: only a GM may, and every
  // use is audited. For any other player the words are plain chat.
  if (口令开关.load() != 0 && 客户表().是否GM(连接) != 0 && 运行测试命令(连接, 角色ID, 请求.文本)) return;

  if (const std::string_view 拒绝 = 拒绝原因(请求, *文档); !拒绝.empty()) {
    文本提示(连接, 拒绝);
    return;
  }
  // The line is composed (and its link card stored) only when it reaches someone:
  // channels 9 and 12 reach nobody.
  if (请求.频道 == 9 || 请求.频道 == 12) return;
  if (请求.频道 == 喊话频道::喇叭 && !付喇叭(连接, 角色ID)) return;
  发送缓冲 喊话;
  组合喊话(喊话, 请求.频道, 角色ID, 名字, 文档->integer("等级"), 请求.文本, 文档->integer("头像"), 请求.链接, 请求.转发号,
           请求.转发文本);
  送出(连接, 请求.频道, 喊话);
}
