#include "economy/welfare/recharge_lottery.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string_view>

#include "character/bag_store.h"
#include "core/log.h"
#include "core/random.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "economy/welfare/welfare_mail.h"
#include "items/generation/equipment.h"
#include "items/generation/jewellery.h"
#include "items/item_grant.h"
#include "items/item_use_effects.h"
#include "net/hex_bytes.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/grant.h"
#include "session/client_table.h"
#include "social/chat/chat_packet.h"

namespace economy {
namespace {

constexpr std::string_view k抽奖码 = "036403";
constexpr std::string_view k次数不足 = "抽奖次数不足";
constexpr std::string_view k抽奖配置异常 = "#Y奖励配置异常，请联系GM处理！";
constexpr std::string_view k背包不足 = "背包不足!";
// The end of every draw reply, as the client expects it: its frame's reserved bytes and
// the upper half of its length are not zero.
constexpr std::string_view k抽奖结束 = "4D 5A 00 00 5D 58 19 04 00 02 A1 18";
constexpr std::int32_t k名单时长 = 10'000'000;
constexpr std::int32_t k奖级数 = 5;
constexpr std::size_t k最多奖品 = 255;
constexpr std::size_t k最长文本 = 255;

struct 抽奖方式 {
  std::int32_t 方式;
  std::int32_t 消耗;
  std::int32_t 次数;
  bool 高级;
};
constexpr std::array<抽奖方式, 4> k方式{{
    {1, 1, 1, false},
    {2, 10, 1, true},
    {3, 10, 10, false},
    {4, 100, 10, true},
}};

constexpr std::array<std::string_view, 2> k满属性装备 = {"稀有满属性装备", "随机满属性装备"};
constexpr std::array<std::string_view, 3> k首饰奖品 = {"50级首饰", "35级首饰", "20级首饰"};

// A pet that found no free carrying place waits in the mailbox instead.
constexpr std::string_view k抽奖邮件标题 = "充值抽奖";
constexpr std::string_view k抽奖邮件内容 = "宠物携带已满，抽中的宠物随邮件送达，清理宠物后领取";

std::atomic<std::shared_ptr<const 字节集>>& 名单槽() {
  static std::atomic<std::shared_ptr<const 字节集>> 槽{std::make_shared<const 字节集>()};
  return 槽;
}

const 抽奖方式* 查方式(std::int32_t 方式) {
  for (const 抽奖方式& 一 : k方式) {
    if (一.方式 == 方式) return &一;
  }
  return nullptr;
}

// The verdict on the table the draws use now, worked out once per loaded table (the
// operator's reload swaps a new snapshot in); a bad table is logged once, with why.
bool 奖品表可用(const core::TableSnapshot& 表) {
  static const core::JsonTable* 上次表 = nullptr;
  static core::TableSnapshot 持有;
  static bool 上次结果 = false;
  if (表.get() != 上次表) {
    const std::string 问题 = 奖品表问题(*表);
    if (!问题.empty()) 记录日志("抽奖配置不可用: " + 问题);
    持有 = 表;
    上次表 = 表.get();
    上次结果 = 问题.empty();
  }
  return 上次结果;
}

float 几率(std::string_view 键) { return static_cast<float>(core::主配置()->number(键)); }

void 宠物公告(const std::string& 角色名, const std::string& 宠物) {
  系统_喊话(6, "特大喜讯！惊闻#Y" + 角色名 + "#n在本期充值好礼活动中通过#R大额抽奖#n幸运的抽中#Y特等好礼#n获得了#R" + 宠物 +
                   "#n，真是羡煞旁人！人品好到没人性阿！");
}

// A pet the table knows goes to a free carrying place, else by mail; either way it is
// given, and only then announced.
void 发放宠物(net::ConnectionId 连接, const 角色文档& 文档, const std::string& 名字) {
  if (!有宠物配置(名字)) return;
  if (获得宠物(连接, 名字, false) == 0 &&
      !寄福利邮件(连接, 文档.integer("ID"), "#I宠物|" + 名字 + "(神兽)#r1#I", k抽奖邮件标题, k抽奖邮件内容)) {
    return;
  }
  宠物公告(文档.text("名字"), 名字);
}

}  // namespace

std::string 奖品表问题(const core::JsonTable& 表) {
  for (std::int32_t 级 = 0; 级 < k奖级数; ++级) {
    const std::string 键 = std::to_string(级);
    if (!表.is_object(键) || 表.size(键) == 0) return "奖级" + 键 + "没有奖品";
  }
  std::size_t 总数 = 0;
  for (const std::string& 组 : 表.member_names()) {
    if (!表.is_object(组)) continue;
    const core::JsonTable 奖品 = 表.object(组);
    for (const std::string& 名字 : 奖品.member_names()) {
      if (core::gbk_length(名字) > k最长文本 || core::gbk_length(奖品.text(名字)) > k最长文本) {
        return "奖品" + core::gbk_prefix(名字, 32) + "的名字或显示超过255字节";
      }
      ++总数;
    }
  }
  if (总数 > k最多奖品) return "奖品共" + std::to_string(总数) + "个，超过255个";
  return {};
}

字节集 组奖品名单(std::int32_t 序号, std::int32_t 奖级, const std::string& 显示, const std::string& 名字) {
  封包写入类 写入;
  写入.写字节(序号);
  写入.写文本(名字);
  写入.写文本(显示);
  写入.写字节(奖级);
  return 写入.取字节集();
}

void 抽奖_初始化() {
  TRACE_ROUTINE("抽奖_初始化");
  const core::TableSnapshot 表 = core::取数据表("抽奖配置");
  const bool 可用 = 奖品表可用(表);
  封包写入类 条目;
  std::int32_t 数量 = 0;
  std::int32_t 序号 = 0;
  for (const std::string& 组 : 可用 ? 表->member_names() : std::vector<std::string>{}) {
    ++序号;
    if (!表->is_object(组)) continue;
    const core::JsonTable 奖品 = 表->object(组);
    const std::int32_t 奖级 = core::text_to_int32(组);
    for (const std::string& 名字 : 奖品.member_names()) {
      条目.写字节集(组奖品名单(序号, 奖级, 奖品.text(名字), 名字));
      ++数量;
    }
  }
  封包写入类 写入;
  写入.写十六进制("B1 45");
  写入.写整数(取时间戳(), false);
  写入.写整数(取时间戳() + k名单时长, false);
  写入.写字节(数量);
  写入.写字节集(条目.取字节集());
  名单槽().store(std::make_shared<const 字节集>(写入.取封包()));
}

std::shared_ptr<const 字节集> 奖品名单包() { return 名单槽().load(); }

std::int32_t 抽奖_取介数(bool 高级) {
  const bool A = 取几率(几率("//抽奖几率.特等级"));
  const bool B = 取几率(几率("//抽奖几率.一等奖"));
  const bool C = 取几率(几率("//抽奖几率.二等奖"));
  if (高级 && A) return 0;
  if (高级 && B) return 1;
  if (C) return 2;
  if (高级) return 3;
  return 取几率(几率("//抽奖几率.小额奖")) ? 3 : 4;
}

bool 抽奖_取物品(const core::JsonTable& 表, std::int32_t 奖级, std::string& 名字, std::string& 显示) {
  const std::string 组 = std::to_string(奖级);
  const std::vector<std::string> 键 = 表.member_names(组);
  if (!表.is_object(组) || 键.empty()) return false;
  const std::int32_t 位置 = 外部_取随机数(1, static_cast<std::int32_t>(键.size()));
  名字 = 键[static_cast<std::size_t>(std::clamp<std::int32_t>(位置, 1, static_cast<std::int32_t>(键.size())) - 1)];
  显示 = 表.object(组).text(名字);
  return true;
}

void 快速_抽奖动画(发送缓冲& 批, const std::string& 显示, std::int32_t 奖级) {
  封包写入类 写入;
  写入.写十六进制("B1 46");
  写入.写文本(显示);
  写入.写字节(奖级);
  写入.追加封包到(批);
}

void 抽奖_发送奖品(net::ConnectionId 连接, const 角色文档& 文档, const std::vector<std::string>& 奖品) {
  TRACE_ROUTINE("抽奖_发送奖品");
  const core::TableSnapshot 宠物类型 = core::取数据表("宠物类型");
  const core::TableSnapshot 道具表 = core::取数据表("道具配置");
  for (const std::string& 名字 : 奖品) {
    if (宠物类型->has(名字)) {
      发放宠物(连接, 文档, 名字);
    } else if (道具表->has(名字)) {
      获得道具(连接, 名字, 1, 0, 1, true);
    } else if (std::ranges::find(k满属性装备, 名字) != k满属性装备.end()) {
      获得装备(连接, {}, 文档.integer("等级"), 装备选项{.满属性 = true, .静默 = true});
    } else if (std::ranges::find(k首饰奖品, 名字) != k首饰奖品.end()) {
      获得首饰(连接, {}, core::text_to_int32(名字.substr(0, 2)), 0, 首饰选项{.静默 = true});
    }
  }
}

void 福利_打开抽奖(net::ConnectionId 连接, 封包读取类& /*读取*/) {
  TRACE_ROUTINE("福利_打开抽奖");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  const 角色文档 文档 = 取角色(角色ID);
  发送缓冲 批;
  更新角色面板包_整数型(批, 角色ID, k抽奖码, 文档.integer("抽奖"));
  服务_Send_快速(连接, 批);
  服务_Send(连接, *奖品名单包());
}

void 福利_充值抽奖(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("福利_充值抽奖");
  const std::int32_t 方式 = 读取.读字节();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 次数 = 文档.integer("抽奖");
  if (次数 < 1) return 文本提示(连接, k次数不足);
  const 抽奖方式* 规则 = 查方式(方式);
  if (规则 == nullptr) return;
  发送缓冲 批;
  const 字节集 结束 = 十六进制到字节集(k抽奖结束);
  // Every refusal after this point ends the client's wait the same way: the tip, then A118.
  auto 拒绝 = [&](std::string_view 提示) {
    取文本提示(批, 提示);
    批.追加(结束);
    服务_Send_快速(连接, 批);
  };
  if (次数 < 规则->消耗) return 拒绝(k次数不足);
  // A tier without prizes could not be drawn from: refused before anything is charged.
  const core::TableSnapshot 表 = core::取数据表("抽奖配置");
  if (!奖品表可用(表)) return 拒绝(k抽奖配置异常);
  // One free bag slot a draw, so that no prize of the bag is lost to a full bag.
  背包类 背包;
  if (!背包.打开背包(角色ID) || 背包.取背包空位数() < 规则->次数) return 拒绝(k背包不足);

  文档.set_int("抽奖", 次数 - 规则->消耗);
  更新角色面板包_整数型(批, 角色ID, k抽奖码, 次数 - 规则->消耗);
  置角色(文档);
  std::vector<std::string> 奖品;
  for (std::int32_t 次 = 0; 次 < 规则->次数; ++次) {
    const std::int32_t 奖级 = 抽奖_取介数(规则->高级);
    std::string 名字;
    std::string 显示;
    抽奖_取物品(*表, 奖级, 名字, 显示);
    快速_抽奖动画(批, 显示, 奖级);
    奖品.push_back(std::move(名字));
  }
  批.追加(结束);
  服务_Send_快速(连接, 批);
  抽奖_发送奖品(连接, 文档, 奖品);
}

}  // namespace economy
