#include "fashion/fashion_purchase.h"

#include <algorithm>

#include "character/appearance.h"
#include "character/document.h"
#include "core/config.h"
#include "core/trace.h"
#include "fashion/catalogues.h"
#include "fashion/custom_look.h"
#include "fashion/item_records.h"
#include "fashion/store_updates.h"
#include "items/item_packet.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"
#include "session/map_looks.h"

namespace fashion {
namespace {

constexpr std::int32_t k购买时装价 = 28888;
constexpr std::int32_t k购买部件价 = 20;
constexpr std::string_view k金元宝代码 = "007803";
constexpr std::int32_t k购买部件最少 = 4;

// The piece's template values under 基础属性 of "道具配置" (the name as one member).
std::int32_t 部件属性(std::string_view 名字, std::string_view 键) {
  return core::取数据表("道具配置")->object(名字).object("基础属性").integer(键);
}

core::JsonTable 部件记录(std::string_view 名字, std::int32_t 性别) {
  core::JsonTable 记录;
  记录.set_int("装备位置", 部件属性(名字, "装备位置"));
  记录.set_text("名称", 名字);
  记录.set_int("性别", 性别);
  记录.set_int("图标", 部件属性(名字, "40"));
  return 记录;
}

bool 在穿戴(const 时装类& 仓库, std::string_view 名字) {
  const core::JsonTable 穿戴 = 仓库.取自定义穿戴();
  const auto* 对象 = 穿戴.root().if_object();
  if (对象 == nullptr) return false;
  return std::any_of(对象->begin(), 对象->end(), [&](const auto& 成员) {
    return core::JsonTable(成员.value()).text("名称") == 名字;
  });
}

bool 在仓库(const 时装类& 仓库, std::string_view 名字) {
  std::int32_t 位置 = 0;
  仓库.查找自定义时装(名字, 位置);
  return 位置 != 0;
}

// The new look to everybody on the map where the player stands, the player included.
void 换装(net::ConnectionId 连接, 角色文档& 文档, const 时装类& 仓库) {
  文档.set_int("时装", 取自定义基础外观(文档.integer("性别")));
  文档.set_text("zdy时装", 穿戴外观编码(仓库));
  if (!置角色(文档)) return;
  群发_地图外观(连接, 连接, 外观项::外观, 当前加载外观(连接));
}

void 发送(net::ConnectionId 连接, 发送缓冲& 缓冲) {
  if (缓冲.取长度() > 0) 服务_Send_快速(连接, std::move(缓冲));
}

void 装备动作(net::ConnectionId 连接) {
  发送缓冲 动作;
  追加窗口动作(动作, 窗口动作::穿戴时装);
  服务_Send_快速(连接, std::move(动作));
}

// Mode 0: the named pieces put on.
void 穿戴部件(net::ConnectionId 连接, std::int32_t 角色ID, const std::vector<std::string>& 名字) {
  for (const std::string& 元素 : 名字) 文本提示(连接, "你装备了#R" + 元素);
  时装类 仓库;
  仓库.打开_自定义(角色ID);
  发送缓冲 A;
  发送缓冲 B;
  for (const std::string& 元素 : 名字) 穿上部件(仓库, 元素, A, B);
  发送(连接, A);
  发送(连接, B);
  装备动作(连接);
  仓库.保存自定义();
  仓库.保存自定义穿戴();
  角色文档 文档 = 取角色(角色ID);
  换装(连接, 文档, 仓库);
}

// Mode 1 with one name: a fashion of the shop's catalogue, into a store with room.
void 购买时装(net::ConnectionId 连接, std::int32_t 角色ID, const std::string& 名字) {
  if (!在目录(时装目录(), 名字)) return;
  时装类 仓库;
  仓库.打开(角色ID);
  if (仓库.搜寻空位(k时装仓库) == 0) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 金元宝 = 文档.integer("金元宝");
  if (金元宝 < k购买时装价) return;
  文档.set_int("金元宝", 金元宝 - k购买时装价);
  if (!置角色(文档)) return;
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, k金元宝代码, 金元宝 - k购买时装价);
  增加时装(缓冲, 角色ID, 名字, k时装仓库);
  取文本提示(缓冲, "#G【提示】#Y购买成功!");
  服务_Send_快速(连接, std::move(缓冲));
}

// Mode 1 with four names or more: the pieces not owned yet are bought, then every
// requested piece not worn yet is put on.
void 购买部件(net::ConnectionId 连接, std::int32_t 角色ID, const std::vector<std::string>& 名字) {
  时装类 仓库;
  仓库.打开_自定义(角色ID);
  std::vector<std::string> 要买;
  std::vector<std::string> 要穿;
  for (const std::string& 元素 : 名字) {
    if (在穿戴(仓库, 元素)) continue;
    要穿.push_back(元素);
    if (!在仓库(仓库, 元素) && std::find(要买.begin(), 要买.end(), 元素) == 要买.end()) 要买.push_back(元素);
  }
  // Nothing left to buy: nothing happens.
  if (要买.empty()) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 性别 = 文档.integer("性别");
  // Each piece is filed on the request's copy of the store before anything is charged: at
  // its fixed position when that is free, else at the first free one (a piece taken off
  // may lie at another piece's fixed position, and must not be overwritten). A piece
  // without a fixed position, or no room: nothing is bought.
  std::vector<std::int32_t> 位置表;
  for (const std::string& 元素 : 要买) {
    std::int32_t 位置 = 部件属性(元素, "位置");
    if (位置 == 0) return;
    if (仓库.取所有().has(std::to_string(位置))) 位置 = 仓库.搜寻空位(k自定义仓库);
    if (位置 == 0) return;
    仓库.置自定义时装(位置, 部件记录(元素, 性别));
    位置表.push_back(位置);
  }
  const std::int64_t 价格 = std::int64_t{k购买部件价} * static_cast<std::int64_t>(要买.size());
  const std::int64_t 积分 = 文档.integer64("积分");
  if (积分 < 价格 || 积分 - 价格 <= 0) {
    文本提示(连接, "你的积分不足与本次支付");
    return;
  }
  文档.set_int("积分", 积分 - 价格);
  if (!置角色(文档)) return;
  for (const std::string& 元素 : 要买) 文本提示(连接, "你消耗了20积分购买了#R" + 元素);
  发送缓冲 买入;
  for (std::size_t i = 0; i < 要买.size(); ++i) {
    快速_组合时装2(买入, k自定义仓库, 位置表[i], 部件记录(要买[i], 性别));
  }
  仓库.保存自定义();
  发送(连接, 买入);
  发送缓冲 A;
  发送缓冲 B;
  for (const std::string& 元素 : 要穿) 穿上部件(仓库, 元素, A, B);
  发送(连接, A);
  发送(连接, B);
  仓库.保存自定义();
  仓库.保存自定义穿戴();
  换装(连接, 文档, 仓库);
  装备动作(连接);
}

}  // namespace

std::vector<std::string> 拆分名字(std::string_view 列表) {
  std::vector<std::string> 名字;
  std::size_t 起 = 0;
  for (std::size_t 竖 = 列表.find('|'); 竖 != std::string_view::npos; 竖 = 列表.find('|', 起)) {
    名字.emplace_back(列表.substr(起, 竖 - 起));
    起 = 竖 + 1;
  }
  if (起 < 列表.size()) 名字.emplace_back(列表.substr(起));
  return 名字;
}

void 穿上部件(时装类& 仓库, std::string_view 名字, 发送缓冲& A, 发送缓冲& B) {
  const std::int32_t 装备位置 = 部件属性(名字, "装备位置");
  const core::JsonTable 旧 = 仓库.取穿戴部件(装备位置);
  std::int32_t 新位 = 0;
  const core::JsonTable 新 = 仓库.查找自定义时装(名字, 新位);
  if (!旧.text("名称").empty()) {
    std::int32_t 空位 = 仓库.搜寻空位(k自定义仓库);
    // A full store takes the old piece where the new one leaves; without either it stays on.
    if (空位 == 0 && 新位 == 0) return;
    if (空位 == 0) 空位 = 新位;
    仓库.删穿戴部件(装备位置);
    if (新位 != 0) 仓库.删自定义时装(新位);
    仓库.置自定义时装(空位, 旧);
    快速_组合背包1(A, 1, {}, 装备位置);
    快速_组合时装2(B, k自定义仓库, 空位, 旧);
  } else if (新位 != 0) {
    仓库.删自定义时装(新位);
  }
  if (新位 == 0 || 新.text("名称").empty()) return;
  快速_组合时装2(A, k自定义仓库, 新位, core::JsonTable());
  快速_组合背包(B, 1, 取时装包2(新, true));
  仓库.置穿戴部件(新.integer("装备位置"), 新);
}

std::string 穿戴外观编码(const 时装类& 仓库) {
  std::vector<std::string> 名字;
  const core::JsonTable 穿戴 = 仓库.取自定义穿戴();
  if (const auto* 对象 = 穿戴.root().if_object(); 对象 != nullptr) {
    for (const auto& 成员 : *对象) 名字.push_back(core::JsonTable(成员.value()).text("名称"));
  }
  return 自定义时装_组合外观(名字);
}

void 时装_打开时装(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("时装_打开时装");
  const std::int32_t 标签 = 读取.读字节();
  发送缓冲 缓冲;
  if (标签 == 0) 时装商店_基础(缓冲);
  if (标签 == 1) 部件商店_基础(缓冲);
  追加窗口动作(缓冲, 窗口动作::切换标签);
  服务_Send_快速(连接, std::move(缓冲));
}

void 时装_购买时装(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("时装_购买时装");
  const std::int32_t 模式 = 读取.读字节();
  const std::vector<std::string> 名字 = 拆分名字(读取.读文本());
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const std::size_t 数量 = 名字.size();
  if (模式 != 0 && !(模式 == 1 && (数量 == 1 || 数量 >= k购买部件最少))) return;
  载入外观后(连接, 角色ID, [连接, 角色ID, 模式, 名字] {
    if (客户表().取ID(连接) != 角色ID) return;
    if (模式 == 0) {
      穿戴部件(连接, 角色ID, 名字);
    } else if (名字.size() == 1) {
      购买时装(连接, 角色ID, 名字.front());
    } else {
      购买部件(连接, 角色ID, 名字);
    }
  });
}

}  // namespace fashion
