#include "pets/advancement/ascension.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "character/bag_store.h"
#include "character/formula.h"
#include "character/pet_store.h"
#include "core/config.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/bag_slots.h"
#include "items/item_packet.h"
#include "session/client_table.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "pets/panels/bonus.h"
#include "pets/panels/panel.h"

namespace {

constexpr std::int32_t k飞升等级 = 115;
constexpr std::string_view k等级不足 = "宠物等级低于115无法飞升!";
constexpr std::string_view k灵魄 = "2阶骑宠灵魄";
constexpr std::size_t k最少灵魄 = 3;

// The window's growth fields as the client lays them out (count 5, then 0068-006C with
// their values); the server never reads them.
constexpr std::string_view k窗口字段 = "00 05 00 68 02 00 36 00 69 02 00 14 00 6A 02 00 40 00 6B 02 00 1A 00 6C 02 00 43";

// One growth: its field code in B0 FD, the keys summed before ascension (base growth
// first; the attacks add strengthening), the key ascension writes and the row's maximum.
struct 飞升行 {
  std::int32_t 字段;
  std::array<std::string_view, 5> 成长键;
  std::string_view 飞升键;
  std::string_view 上限键;
};
constexpr std::array<飞升行, 5> k飞升表 = {{
    {0x68, {"气血成长", "点化气血", "羽化气血", "幻化气血"}, "飞升气血", "FlyMaxHpGrow"},
    {0x69, {"法力成长", "点化法力", "羽化法力", "幻化法力"}, "飞升法力", "FlyMaxMpGrow"},
    {0x6A, {"速度成长", "点化速度", "羽化速度", "幻化速度"}, "飞升速度", "FlyMaxSpGrow"},
    {0x6B, {"物攻成长", "点化物攻", "羽化物攻", "幻化物攻", "强化物攻"}, "飞升物攻", "FlyMaxAdGrow"},
    {0x6C, {"法攻成长", "点化法攻", "羽化法攻", "幻化法攻", "强化法攻"}, "飞升法攻", "FlyMaxApGrow"},
}};

std::int32_t 飞升前成长(const 宠物记录& 宠物, const 飞升行& 行) {
  double 和 = 0;
  for (std::string_view 键 : 行.成长键) {
    if (!键.empty()) 和 += 宠物.number(键);
  }
  return 截断取值(和);
}

void 写成长字段(封包写入类& 写入, const std::array<std::int32_t, 5>& 值) {
  写入.写短整数(static_cast<std::int32_t>(值.size()), true);
  for (std::size_t i = 0; i < 值.size(); ++i) {
    写入.写短整数(k飞升表[i].字段, true);
    写入.写字节(2);
    写入.写短整数(值[i], true);
  }
}

// The listed slots: at least three, each a bag slot listed once and holding a 2阶骑宠灵魄.
// Empty when any is not.
std::vector<std::int32_t> 取灵魄格(const 背包类& 背包, std::string_view 文本) {
  const auto 段表 = core::split(文本, ',');
  if (段表.size() < k最少灵魄) return {};
  std::vector<std::int32_t> 格表;
  std::set<std::int32_t> 已列;
  for (std::string_view 段 : 段表) {
    const std::int32_t 格 = core::text_to_int32(段);
    if (格 < k背包首格 || 格 > k背包末格 || !已列.insert(格).second) return {};
    if (背包.取物品(格).text("//0.1") != k灵魄) return {};
    格表.push_back(格);
  }
  return 格表;
}

}  // namespace

void 宠物_计算飞升成长(宠物记录& 宠物, 发送缓冲& 缓冲) {
  TRACE_ROUTINE("宠物_计算飞升成长");
  const auto 表 = core::取数据表("宠物配置");
  const std::string 前缀 = "//" + 宠物.text("原名") + ".";
  std::array<std::int32_t, 5> 之前{};
  std::array<std::int32_t, 5> 之后{};
  for (std::size_t i = 0; i < k飞升表.size(); ++i) {
    const 飞升行& 行 = k飞升表[i];
    const std::int32_t 飞升 = 截断取值(表->number(前缀 + std::string(行.上限键)) - 宠物.number(行.成长键[0]));
    之前[i] = 飞升前成长(宠物, 行);
    之后[i] = 之前[i] + 飞升;
    宠物.set_int(行.飞升键, 飞升);
  }
  宠物.set_int("飞升", 1);
  封包写入类 写入;
  写入.写十六进制("B0 FD");
  写入.写整数(宠物.integer("ID"), true);
  写成长字段(写入, 之前);
  写成长字段(写入, 之后);
  写入.追加封包到(缓冲);
}

void 宠物_宠物飞升(net::ConnectionId 连接) {
  TRACE_ROUTINE("宠物_宠物飞升");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  宠物仓库类 仓库;
  const 宠物记录 宠物 = pets::出战宠物(仓库, 角色ID);
  if (宠物.integer("等级") < k飞升等级) {
    文本提示(连接, k等级不足);
    return;
  }
  组合提示(连接, "#R飞升不需要提交药品,只需要2阶骑宠灵魄即可!");
  封包写入类 写入;
  写入.写十六进制("B0 FC");
  写入.写整数(宠物.integer("ID"), true);
  写入.写十六进制(k窗口字段);
  服务_Send(连接, 写入.取封包());
}

void 宠物_提交飞升(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("宠物_提交飞升");
  const std::string 文本 = 读取.读文本_短长度();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0 || core::split(文本, ',').size() < k最少灵魄) return;
  宠物仓库类 仓库;
  宠物记录 宠物 = pets::出战宠物(仓库, 角色ID);
  if (宠物.text("原名").empty() || 宠物.integer("飞升") != 0) return;
  if (宠物.integer("等级") < k飞升等级) {
    文本提示(连接, k等级不足);
    return;
  }
  背包类 背包;
  if (!背包.打开背包(角色ID)) return;
  const std::vector<std::int32_t> 格表 = 取灵魄格(背包, 文本);
  if (格表.empty()) return;

  发送缓冲 缓冲;
  for (std::int32_t 格 : 格表) {
    背包.删物品(格);
    快速_置空背包_单(缓冲, 格);
  }
  宠物_计算飞升成长(宠物, 缓冲);
  快速_宠物面板(缓冲, 宠物);
  快速_宠物增益(缓冲, 宠物);
  // The pet first: a pet the cache refuses costs no 灵魄.
  仓库.置宠物(宠物);
  if (!仓库.保存() || !背包.保存()) return;
  服务_Send_快速(连接, 缓冲);
}
