#include "economy/auction/bidding.h"

#include <memory>
#include <string>
#include <vector>

#include "character/document.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "economy/trade_step.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"
#include "session/held_work.h"

namespace economy {
namespace {

// What the client shows as the time of an item: the stamp's last nine digits, moved.
constexpr std::int32_t k拍卖时间差 = 88'948'888;
constexpr std::int32_t k退款天数 = 3;

enum 出价拒绝 : std::int32_t { 出价无声 = 0, 出价未开放, 出价太低 };

// 0 not bid on, 1 leading, 2 outbid.
std::int32_t 拍卖状态(const 拍卖项& 项, std::int32_t 角色ID) {
  if (!拍卖记录含(项.记录, 角色ID)) return 0;
  return 项.领先ID == 角色ID ? 1 : 2;
}

std::string 十六进制ID(std::int32_t id) { return 长整数到十六进制(id, 0, false); }

void 写项(封包写入类& 写入, const 拍卖项& 项, std::int32_t 序, std::int32_t 时间) {
  写入.写文本(十六进制ID(项.id));
  写入.写文本(拍卖显示名(项.名称));
  写入.写整数(项.价格, true);
  写入.写整数(时间, true);
  写入.写整数(拍卖数字(项.名称), true);
  写入.写整数(序, true);
}

void 拍卖物品表(发送缓冲& 缓冲, const std::vector<拍卖项>& 项, std::int32_t 角色ID) {
  const std::int32_t 时间 = 取时间戳ID() + k拍卖时间差;
  封包写入类 写入;
  写入.写十六进制("80 25 00 01 00 01");
  写入.写短整数(static_cast<std::int32_t>(项.size()), true);
  for (std::size_t 序 = 0; 序 < 项.size(); ++序) {
    写项(写入, 项[序], static_cast<std::int32_t>(序 + 1), 时间);
    写入.写字节(0);
    写入.写字节(拍卖状态(项[序], 角色ID));
  }
  写入.追加封包到(缓冲);
}

void 我的出价列表(发送缓冲& 缓冲, const std::vector<拍卖项>& 项, std::int32_t 角色ID) {
  const std::int32_t 时间 = 取时间戳ID() + k拍卖时间差;
  for (std::size_t 序 = 0; 序 < 项.size(); ++序) {
    if (!拍卖记录含(项[序].记录, 角色ID)) continue;
    封包写入类 写入;
    写入.写十六进制("80 27");
    写项(写入, 项[序], static_cast<std::int32_t>(序 + 1), 时间);
    写入.写字节(项[序].领先ID == 角色ID ? 1 : 2);
    写入.写字节(1);
    写入.追加封包到(缓冲);
  }
}

// Reads the open items, then sends 8025 (after what 前 holds) and the 8027 batch.
void 发送列表(net::ConnectionId 连接, std::shared_ptr<发送缓冲> 前) {
  auto 项 = std::make_shared<std::vector<拍卖项>>();
  net::读库后回复(
      连接, [项] { *项 = 读拍卖项(游戏库连接池().run(core::GameSql::select_open_auction_items, {})); },
      [连接, 项, 前] {
        const std::int32_t gid = 客户表().取ID(连接);
        if (gid == 0) return;
        拍卖物品表(*前, *项, gid);
        服务_Send_快速(连接, *前);
        发送缓冲 我的;
        我的出价列表(我的, *项, gid);
        if (!我的.取内容().empty()) 服务_Send_快速(连接, 我的);
      },
      {core::WorkKind::market});
}

}  // namespace

std::vector<拍卖项> 读拍卖项(const core::DbResult& 行) {
  std::vector<拍卖项> 项;
  for (std::size_t 序 = 0; 行.ok && 序 < 行.rows.size(); ++序) {
    项.push_back({core::text_to_int32(行.text(序, "id")), 行.text(序, "name"), core::text_to_int32(行.text(序, "price")),
                 行.text(序, "win"), 行.text(序, "record"), core::text_to_int32(行.text(序, "win_id"))});
  }
  return 项;
}

std::string 拍卖显示名(const std::string& 名称) { return 名称.substr(0, 名称.find('|')); }

std::int32_t 拍卖数字(const std::string& 名称) {
  const auto 末 = 名称.rfind('|');
  return 末 == std::string::npos ? 1 : core::text_to_int32(名称.substr(末 + 1));
}

bool 拍卖记录含(const std::string& 记录, std::int32_t 角色ID) {
  const std::string 号 = std::to_string(角色ID);
  std::size_t 起 = 0;
  while (起 < 记录.size()) {
    const auto 止 = 记录.find('|', 起);
    if (记录.compare(起, (止 == std::string::npos ? 记录.size() : 止) - 起, 号) == 0) return true;
    if (止 == std::string::npos) break;
    起 = 止 + 1;
  }
  return false;
}

void 拍卖_忽略请求([[maybe_unused]] net::ConnectionId 连接, 封包读取类& 读取) { 读取.读文本(); }

void 拍卖_拍卖物品表载入(net::ConnectionId 连接, [[maybe_unused]] 封包读取类& 读取) {
  TRACE_ROUTINE("拍卖_拍卖物品表载入");
  if (客户表().取ID(连接) == 0) return;
  发送列表(连接, std::make_shared<发送缓冲>());
}

void 拍卖_竞拍出价(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("拍卖_竞拍出价");
  const std::string 键 = 读取.读文本();
  const std::int32_t 出价 = 读取.读整数();
  const std::int32_t gid = 客户表().取ID(连接);
  if (gid == 0) return;
  const 角色文档 文档 = 取角色(gid);
  if (文档.integer64("积分") < 出价) {
    组合提示(连接, "积分不足,竞拍失败！");
    return;
  }
  // Nothing below a price of 1 is ever above an item's price.
  if (出价 <= 0) {
    组合提示(连接, "出价必须高过现有价格哦！");
    return;
  }
  // The low 32 bits of the hexadecimal text.
  const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(十六进制到长整数(键)));
  const std::string 名字 = 文档.text("名字");
  交易请求 请求;
  请求.连接 = 连接;
  请求.角色ID = gid;
  请求.给出.货币 = {{"积分", 出价}};
  请求.事务 = [gid, id, 出价, 名字](core::DbLease& 库) {
    交易结果 结果;
    // Locked: a bid or the settlement on the same item waits for this one.
    const std::vector<拍卖项> 项 = 读拍卖项(库.run(core::GameSql::lock_open_auction_item, {id}));
    if (项.size() != 1) {
      结果.拒绝码 = 出价未开放;
      return 结果;
    }
    const 拍卖项& 旧 = 项.front();
    if (出价 <= 旧.价格) {
      结果.拒绝码 = 出价太低;
      return 结果;
    }
    std::string 记录 = 旧.记录;
    if (!拍卖记录含(记录, gid)) 记录 += std::to_string(gid) + "|";
    // A write that failed is no sign of an item that is not open: the bid goes back
    // without a word, as any trade whose statement failed.
    const core::DbResult 写 = 库.run(core::GameSql::update_auction_bid, {名字, gid, 出价, 记录, id, 旧.价格});
    if (!写.ok) return 结果;
    if (写.affected_rows != 1) {
      结果.拒绝码 = 出价未开放;
      return 结果;
    }
    // The previous leader gets its bid back by mail (the bidder itself when it led).
    if (旧.领先ID != 0) {
      交易物 退款;
      退款.邮件.push_back({"竞价被超越",
                           "您在拍卖场竞拍的#R" + 旧.名称 +
                               "#n,价格已被其他玩家超越,竞拍消耗积分已发送至您的邮箱！请注意查收！",
                           "#I积分|积分#r" + std::to_string(旧.价格) + "#I", k退款天数});
      结果.收到.emplace_back(旧.领先ID, std::move(退款));
    }
    结果.结果 = 交易结果::结局::成交;
    return 结果;
  };
  请求.完成 = [连接](const 交易结果& 结果) {
    if (结果.结果 != 交易结果::结局::成交) {
      if (结果.拒绝码 == 出价未开放) 组合提示(连接, "日你妈敢刷wpe？");
      if (结果.拒绝码 == 出价太低) 组合提示(连接, "出价必须高过现有价格哦！");
      return;
    }
    auto 缓冲 = std::make_shared<发送缓冲>();
    取组合提示(*缓冲, "出价成功！每晚#R8#n点准时结束拍卖,请留意时间！");
    发送列表(连接, 缓冲);
  };
  交易(std::move(请求));
}

}  // namespace economy
