#include "arena/duels.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "character/document.h"
#include "core/text_helpers.h"
#include "core/trace.h"
#include "items/workshop_packets.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"
#include "session/held_work.h"

namespace {

constexpr const char* k应战方无效 = "应战方名字#R不合法#n或应战方#R不在线";
// The settings dialog of the client (code 97 opens it).
constexpr std::int32_t k生死状打开窗口 = 97;
// The formats a duel may take.
constexpr std::array<std::string_view, 3> k对决类型{"1V1", "3V3", "5V5"};

// A challenge kept, with the challenger's card as it was then: an answer that comes while
// the challenger is offline shows that card, without reading its stored document.
struct 挑战项 {
  生死状记录 记录;
  std::shared_ptr<const 角色文档> 挑战方;
  net::ConnectionId 应战连接 = 0;  // where the challenged player was shown it
  bool 已答 = false;
};

std::unordered_map<std::int32_t, 挑战项>& 挑战表() {
  static std::unordered_map<std::int32_t, 挑战项> 表;
  return 表;
}

// Whether the challenger's kept challenge still waits for that player's answer on the
// screen it was shown on: the same challenge again would only pile up forms there.
bool 待答挑战(std::int32_t 挑战者ID, std::int32_t 应战ID, net::ConnectionId 应战连接) {
  const auto 项 = 挑战表().find(挑战者ID);
  return 项 != 挑战表().end() && !项->second.已答 && 项->second.记录.应战ID == 应战ID &&
         项->second.应战连接 == 应战连接;
}

std::shared_ptr<const 角色文档> 名片(const 角色文档& 文档) {
  auto 卡 = std::make_shared<角色文档>();
  卡->set_int("ID", 文档.integer("ID"));
  卡->set_int("头像", 文档.integer("头像"));
  卡->set_text("名字", 文档.text("名字"));
  卡->set_int("等级", 文档.integer("等级"));
  return 卡;
}

// The form to both players from one writer: the first gets the first body, the second
// both bodies under one frame. Each batch may hold packets before the form already.
void 发送两份表单(net::ConnectionId 第一, 发送缓冲 第一批, net::ConnectionId 第二, 发送缓冲 第二批,
            const 角色文档& 挑战方, const 角色文档& 应战方, std::string_view 第一状态, std::string_view 第二状态,
            const 生死状记录& 记录) {
  封包写入类 写;
  写生死状表单(写, 挑战方, 应战方, 第一状态, 记录);
  写.追加封包到(第一批);
  写生死状表单(写, 挑战方, 应战方, 第二状态, 记录);
  写.追加封包到(第二批);
  服务_Send_快速(第一, std::move(第一批));
  服务_Send_快速(第二, std::move(第二批));
}

// The challenged player answers: only the player the challenger named, and only to a
// challenge the server holds; anyone else gets nothing.
void 答复挑战(net::ConnectionId 连接, 封包读取类& 读取, bool 接受) {
  const std::optional<std::int32_t> 挑战者ID = core::exact_int32(读取.读文本());
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (!挑战者ID || 角色ID == 0) return;
  const auto 项 = 挑战表().find(*挑战者ID);
  // Each challenge is answered once: answers repeated at will reached the challenger's
  // screen each time.
  if (项 == 挑战表().end() || 项->second.记录.应战ID != 角色ID || 项->second.已答) return;
  项->second.已答 = true;
  const 生死状记录 记录 = 项->second.记录;
  const net::ConnectionId 挑战连接 = 客户表().ID取客户(*挑战者ID);
  const std::shared_ptr<const 角色文档> 挑战方 = 挑战连接 != 0 ? 看角色(*挑战者ID) : 项->second.挑战方;
  const std::string_view 状态 = 接受 ? "def_accept" : "def_refuse";
  发送缓冲 挑战方批, 应战方批;
  if (接受) {
    取生死状状态包(挑战方批, *挑战者ID, 记录.对决时间);
    取生死状状态包(应战方批, *挑战者ID, 记录.对决时间);
  }
  发送两份表单(挑战连接, std::move(挑战方批), 连接, std::move(应战方批), *挑战方, *看角色(角色ID), 状态, 状态, 记录);
}

void 发送应战方检查(net::ConnectionId 连接, const std::string& 校验, bool 通过, const 角色文档& 应战方) {
  发送缓冲 批;
  取校验结果包(批, 校验, 通过, 通过 ? "名字正确" : k应战方无效);
  取应战方信息包(批, 应战方);
  服务_Send_快速(连接, std::move(批));
}

// "check_def_basic": the name passes when its character is online. The card shows the
// named character also when it is offline (read from its row); nobody's card is empty.
void 检查应战方(net::ConnectionId 连接, const std::string& 校验, std::string 名字) {
  const std::int32_t 角色ID = 客户表().取ID(连接);
  auto 找到 = std::make_shared<std::int32_t>(0);
  net::读库后回复(
      连接, [名字 = std::move(名字), 找到] { *找到 = 名字取ID(名字); },
      [连接, 角色ID, 校验, 找到] {
        if (客户表().取ID(连接) != 角色ID) return;
        const std::int32_t 应战ID = *找到;
        if (应战ID != 0 && 客户表().ID取客户(应战ID) != 0) return 发送应战方检查(连接, 校验, true, *看角色(应战ID));
        if (应战ID == 0) return 发送应战方检查(连接, 校验, false, 角色文档());
        auto 文档 = std::make_shared<角色文档>();
        net::读库后回复(
            连接, [应战ID, 文档] { MySQL_取角色(应战ID, *文档); },
            [连接, 角色ID, 校验, 文档] {
              if (客户表().取ID(连接) == 角色ID) 发送应战方检查(连接, 校验, false, *文档);
            });
      });
}

}  // namespace

void 生死状_发起挑战(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("生死状_发起挑战");
  std::string 名字 = 读取.读文本();
  生死状记录 记录;
  记录.对决时间 = 读取.读整数();
  记录.对决类型 = 读取.读文本();
  记录.赌注类型 = 读取.读文本();
  记录.对决赌注 = 读取.读整数();
  const std::int32_t 挑战者ID = 客户表().取ID(连接);
  if (挑战者ID == 0) return;
  auto 找到 = std::make_shared<std::int32_t>(0);
  net::读库后回复(
      连接, [名字 = std::move(名字), 找到] { *找到 = 名字取ID(名字); },
      [连接, 挑战者ID, 记录, 找到]() mutable {
        if (客户表().取ID(连接) != 挑战者ID) return;
        const net::ConnectionId 应战连接 = *找到 != 0 ? 客户表().ID取客户(*找到) : 0;
        if (应战连接 == 0) return 文本提示(连接, k应战方无效);
        if (待答挑战(挑战者ID, *找到, 应战连接)) return;
        记录.应战ID = *找到;
        const std::shared_ptr<const 角色文档> 挑战方 = 看角色(挑战者ID);
        发送两份表单(连接, {}, 应战连接, {}, *挑战方, *看角色(记录.应战ID), "atk_raise", "def_accept", 记录);
        挑战表()[挑战者ID] = 挑战项{记录, 名片(*挑战方), 应战连接};
        文档缓存().store_behind(std::to_string(挑战者ID) + "生死状", 生死状记录文本(记录), 挑战者ID);
      });
}

void 生死状_取对决时间(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("生死状_取对决时间");
  发送缓冲 批;
  取对决时间包(批);
  服务_Send_快速(连接, std::move(批));
}

void 生死状_校验(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("生死状_校验");
  const std::string 校验 = 读取.读文本();
  std::string 第一值 = 读取.读文本();
  const std::string 第二值 = 读取.读文本();
  发送缓冲 批;
  if (校验 == "check_def_basic") {
    检查应战方(连接, 校验, std::move(第一值));
    return;
  }
  if (校验 == "check_combat_info") {
    const bool 正确 = std::find(k对决类型.begin(), k对决类型.end(), 第一值) != k对决类型.end();
    取校验结果包(批, 校验, 正确, 正确 ? "配置正确" : "#R配置不正确");
  } else if (校验 == "check_ld_bet") {
    取校验结果包(批, 校验, true, "生死状正确");
    取赌注确认包(批, core::text_to_int32(第二值));
  }
  服务_Send_快速(连接, std::move(批));
}

void 生死状_接受挑战(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("生死状_接受挑战");
  答复挑战(连接, 读取, true);
}

void 生死状_拒绝挑战(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("生死状_拒绝挑战");
  答复挑战(连接, 读取, false);
}

void 生死状_打开设置(net::ConnectionId 连接) {
  TRACE_ROUTINE("生死状_打开设置");
  发送缓冲 批;
  取刷新打造(批, "ShengSiSetDlg", k生死状打开窗口);
  服务_Send_快速(连接, std::move(批));
}

void 生死状_个人信息(net::ConnectionId 连接) {
  TRACE_ROUTINE("生死状_个人信息");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  发送缓冲 批;
  取生死状记录包(批, 角色ID);
  取个人对决卡(批, *看角色(角色ID));
  服务_Send_快速(连接, std::move(批));
}

std::optional<生死状记录> 取生死状(std::int32_t 挑战者ID) {
  const auto 项 = 挑战表().find(挑战者ID);
  if (项 == 挑战表().end()) return std::nullopt;
  return 项->second.记录;
}

void 清空生死状() {
  挑战表().clear();
}
