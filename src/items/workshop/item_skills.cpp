/*
 * Spends items of one kind to raise a skill on a main item. A request is split at "|", 取材料格 checks
 * its material slots, and copies of the items are tested before anything changes. Then 删除材料
 * empties the slots on the bag view, the changed main copy is put back and the bag is saved.
 * Packets gather in 批 along the way and go out only after a successful save, so the client is not
 * shown a change that was not kept. 法宝炼化技能 also takes 金元宝, after that save.
 */
#include "items/workshop/item_skills.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/random.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "items/workshop/workshop.h"
#include "items/workshop_packets.h"
#include "net/packet_reader.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

constexpr std::array<std::string_view, 5> k法宝技能 = {"diandao_qiankun", "jingangquan", "wuji_bifan", "chaofeng",
                                                     "qinmi_wujian"};
constexpr std::int32_t k技能魂器位置 = 8;
constexpr std::int32_t k法宝206 = 8192;
constexpr std::int64_t k炼化金元宝 = 466;

bool 是魂器(const 物品文档& 物品) { return 物品.integer("//0.202") == k技能魂器位置; }
bool 是法宝(const 物品文档& 物品) { return 物品.integer("//0.206") == k法宝206; }

// The first 数量 fields of the text as distinct bag slots other than the main one;
// nullopt when any of them is not.
std::optional<std::vector<std::int32_t>> 取材料格(const std::vector<std::string_view>& 段, std::size_t 数量,
                                              std::int32_t 主格) {
  std::vector<std::int32_t> 格表;
  for (std::size_t i = 0; i < 数量 && i < 段.size(); ++i) {
    const std::optional<std::int32_t> 格 = 取整数参数(段[i]);
    // A repeated slot would let one item count as two materials, and the main slot would be
    // emptied and then written back. With main slot 50, "60|61" passes while "60|60" and "50|61"
    // are refused.
    if (!格 || !是背包格(*格) || *格 == 主格 || std::find(格表.begin(), 格表.end(), *格) != 格表.end()) {
      return std::nullopt;
    }
    格表.push_back(*格);
  }
  // The loop also stops when the text has too few fields, so a short list is caught here: one
  // field for a 数量 of 2 gives nullopt.
  if (格表.size() != 数量) return std::nullopt;
  return 格表;
}

// Empties the material slots on the view and appends their empty-slot packets.
void 删除材料(背包类& 背包, const std::vector<std::int32_t>& 格表, 发送缓冲& 批) {
  for (std::int32_t 格 : 格表) {
    背包.删物品(格);
    快速_置空背包_单(批, 格);
  }
}

// Stores the upgraded main item and saves the bag; then the batch gets the effect and
// the item's slot. False when the bag could not be saved.
bool 存入升级(背包类& 背包, std::int32_t 格, const 物品文档& 物品, 发送缓冲& 批) {
  背包.置物品(格, 物品);
  // The caller must drop 批 on false, since it already holds the empty-slot packets.
  if (!背包.保存()) return false;
  组打造特效(批, true, "suit_refin");
  快速_道具包_单(批, 格, 物品);
  return true;
}

}  // namespace

void 魂器技能升级(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("魂器技能升级");
  const std::string 参数 = 读取.读文本();
  const std::vector<std::string_view> 段 = core::split(参数, '|');
  if (段.size() < 2) return;
  if (格 < 40 || 格 > 165) {
    文本提示(连接, "请将装备放在包裹内打造!直接打造功能后续开放");
    return;
  }
  const auto 材料格 = 取材料格(段, 2, 格);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (!材料格 || !背包.打开背包(角色ID)) return;
  // These are working copies, taken before 删除材料 empties the two material slots.
  物品文档 物品 = 背包.取物品(格);
  const 物品文档 甲 = 背包.取物品((*材料格)[0]);
  const 物品文档 乙 = 背包.取物品((*材料格)[1]);
  if (!是魂器(物品) || !是魂器(甲) || !是魂器(乙)) return;
  const std::int32_t 等级 = 物品.integer("//0.965");
  if (甲.integer("//0.965") != 等级 || 乙.integer("//0.965") != 等级) {
    文本提示(连接, "只能使用同等级魂器来进行技能升级");
    return;
  }

  发送缓冲 批;
  删除材料(背包, *材料格, 批);
  物品.set_int("//0.966", 0);
  // Three pieces at level 4 leave one at level 5.
  物品.set_int("//0.965", 等级 + 1);
  背包.置物品(格, 物品);
  if (!背包.保存()) return;
  组打造特效(批, true, "suit_refin");
  // In the batch, so the player reads it with the effect, before the item.
  取文本提示(批, "升级成功，魂器升级到#R" + std::to_string(等级 + 1));
  快速_道具包_单(批, 格, 物品);
  服务_Send_快速(连接, 批);
}

void 法宝炼化技能(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("法宝炼化技能");
  if (格 <= 40) {
    文本提示(连接, "请先脱下装备在进行操作");
    return;
  }
  const std::string 参数 = 读取.读文本();
  const std::vector<std::string_view> 段 = core::split(参数, '|');
  const auto 材料格 = 取材料格(段, 2, 格);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  // 取材料格 read only the first two fields; the third is the mode, hence the exact count of 3.
  if (段.size() != 3 || !是背包格(格) || !材料格 || !背包.打开背包(角色ID)) return;
  物品文档 物品 = 背包.取物品(格);
  const 物品文档 甲 = 背包.取物品((*材料格)[0]);
  const 物品文档 乙 = 背包.取物品((*材料格)[1]);
  if (甲.text("//0.1").empty() || 乙.text("//0.1").empty()) {
    文本提示(连接, "#Y副法宝不存在，请从新勾选副法宝");
    return;
  }
  if (段[2] == "0") {
    文本提示(连接, "无法使用银元宝哦，请切换到金元宝模式");
    return;
  }
  if (段[2] != "1" || !是法宝(物品) || !是法宝(甲) || !是法宝(乙)) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int64_t 余额 = 文档.integer64("金元宝");
  // The balance is tested before the materials are touched, so a refusal costs nothing.
  if (余额 < k炼化金元宝) {
    文本提示(连接, "您金元宝不足");
    return;
  }

  发送缓冲 批;
  删除材料(背包, *材料格, 批);
  // The clamp keeps k - 1 within the array: 1 picks the first skill, 5 the last.
  const std::int32_t k = std::clamp(取快速随机数(1, static_cast<std::int32_t>(k法宝技能.size())), 1,
                                    static_cast<std::int32_t>(k法宝技能.size()));
  物品.set_text("//0.901", k法宝技能[static_cast<std::size_t>(k - 1)]);
  // A refined skill starts at level 1 whatever level the old one had reached.
  物品.set_int("//0.902", 1);
  if (!存入升级(背包, 格, 物品, 批)) return;
  // Reached only once the bag is saved. A balance of 500 becomes 34.
  文档.set_int("金元宝", 余额 - k炼化金元宝);
  置角色(文档);
  服务_Send_快速(连接, 批);
}

void 法宝技能升级(net::ConnectionId 连接, std::int32_t 格, 封包读取类& 读取) {
  TRACE_ROUTINE("法宝技能升级");
  if (格 <= 40) {
    文本提示(连接, "请先脱下装备在进行操作");
    return;
  }
  const std::string 参数 = 读取.读文本();
  const std::vector<std::string_view> 段 = core::split(参数, '|');
  const auto 材料格 = 取材料格(段, 3, 格);
  const std::int32_t 角色ID = 客户表().取ID(连接);
  背包类 背包;
  if (段.size() != 3 || !是背包格(格) || !材料格 || !背包.打开背包(角色ID)) return;
  物品文档 物品 = 背包.取物品(格);
  // A treasure without a skill has nothing to raise; 法宝炼化技能 gives it one at level 1.
  if (!是法宝(物品) || 物品.integer("//0.902") < 1) return;
  for (std::int32_t 材料 : *材料格) {
    if (!是法宝(背包.取物品(材料))) return;
  }

  发送缓冲 批;
  删除材料(背包, *材料格, 批);
  物品.set_int("//0.902", 物品.integer("//0.902") + 1);
  if (存入升级(背包, 格, 物品, 批)) 服务_Send_快速(连接, 批);
}
