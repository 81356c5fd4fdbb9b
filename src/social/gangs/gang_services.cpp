#include "social/gangs/gang_services.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "character/document.h"
#include "character/grants.h"
#include "character/panel_packet.h"
#include "core/log.h"
#include "core/number_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "life/login.h"
#include "net/panel_update.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/chat/chat_packet.h"
#include "social/gangs/gang_members.h"
#include "social/gangs/gang_table.h"

namespace {

// The coins of donation kinds 1 and 2.
constexpr std::int32_t k捐献数额[] = {1000000, 10000000};
constexpr std::string_view k无帮派 = "#Y你还没有加入帮派！";
constexpr std::string_view k数据正常 = "阁下帮派数据正常，无需清理";

// The gang funds' cap holds back what a donation would push past it: that part is the
// donor's still.
constexpr std::string_view k资金已满 = "帮派资金已满，无法继续捐献";

// What the funds' write made of a donation: the part that fits under the cap (可入), and
// whether the write of it landed. Not written (未写, also when the gang was not read):
// every coin goes back.
struct 捐献入账 {
  std::int32_t 可入 = 0;
  帮派写结果 结局 = 帮派写结果::未写;
};

// Step 3, on the logic executor again: what the funds took is the donation; the rest of
// the coins goes back. A write nobody can tell landed keeps what it may have taken: given
// back as well, it would be paid twice whenever it landed.
void 捐献完成(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t SQLID, std::int32_t 数额, const 捐献入账& 入账) {
  const std::string 谁的 = "帮派_捐献资金: 帮派 " + std::to_string(SQLID) + " ";
  if (入账.结局 == 帮派写结果::未写) {
    记录日志(谁的 + "未收到角色 " + std::to_string(角色ID) + " 的 " + std::to_string(数额) + " 游戏币, 已退还");
    获得游戏币(连接, 数额);
    文本提示(连接, "#R数据库繁忙!");
    return;
  }
  if (入账.可入 < 数额) 获得游戏币(连接, 数额 - 入账.可入);
  if (入账.结局 == 帮派写结果::不明) {
    记录日志(谁的 + "是否收到角色 " + std::to_string(角色ID) + " 的 " + std::to_string(入账.可入) +
             " 游戏币不明, 未退还");
    文本提示(连接, "#R数据库繁忙!");
    return;
  }
  if (入账.可入 == 0) {
    文本提示(连接, k资金已满);
    return;
  }
  const std::string 数 = std::to_string(入账.可入);
  文本提示(连接, "成功为帮派捐献#Y" + 数 + "#n资金");
  const 角色文档 文档 = 取角色(角色ID);
  发送缓冲 缓冲;
  组合喊话(缓冲, 喊话频道::帮派, 角色ID, 文档.text("名字"), 文档.integer("等级"), "我为帮派捐献了#Y" + 数 + "#n资金！！",
           文档.integer("头像"));
  群发_帮派(缓冲, SQLID);
}

// Step 2: the gang is there, so the donor pays, then a worker credits the funds with what
// fits under their cap.
void 捐献付款(net::ConnectionId 连接, std::int32_t 角色ID, std::int32_t SQLID, std::int32_t 数额) {
  if (客户表().取ID(连接) != 角色ID) return;
  角色文档 文档 = 取角色(角色ID);
  const std::int32_t 游戏币 = 文档.integer("游戏币");
  if (游戏币 < 数额) {
    文本提示(连接, "您的金币不足#Y" + std::to_string(数额) + "#n");
    return;
  }
  文档.set_int("游戏币", 游戏币 - 数额);
  if (!置角色(文档)) return;
  发送缓冲 缓冲;
  更新角色面板包_整数型(缓冲, 角色ID, "001B03", 游戏币 - 数额);
  服务_Send_快速(连接, 缓冲);

  auto 入账 = std::make_shared<捐献入账>();
  net::读库后回复(
      连接,
      [SQLID, 数额, 入账] {
        // The funds as read plus what fits, written only while they are still as read.
        帮派类型 帮派;
        bool 有帮派 = false;
        const 帮派改写结果 写 = 读改帮派(SQLID, 帮派, [&](帮派类型& 读得) -> std::optional<core::DbClaim> {
          有帮派 = 读得.存在();
          if (!有帮派) return std::nullopt;
          入账->可入 = static_cast<std::int32_t>(
              std::clamp<std::int64_t>(std::int64_t{k余额上限} - 读得.帮派资金, 0, 数额));
          if (入账->可入 == 0) return std::nullopt;
          const std::int32_t 新 = 读得.帮派资金 + 入账->可入;
          return core::DbClaim{.update = core::GameSql::update_gang_funds_from,
                               .values = {新, SQLID, 读得.帮派资金},
                               .read = core::GameSql::select_gang_funds,
                               .read_values = {SQLID},
                               .written = {std::to_string(新)}};
        });
        switch (写) {
          case 帮派改写结果::已写: 入账->结局 = 帮派写结果::已写; break;
          case 帮派改写结果::不明: 入账->结局 = 帮派写结果::不明; break;
          case 帮派改写结果::未写: 入账->结局 = 帮派写结果::未写; break;
          // Funds at their cap take nothing, and that is done.
          case 帮派改写结果::不改: 入账->结局 = 有帮派 ? 帮派写结果::已写 : 帮派写结果::未写; break;
        }
      },
      [连接, 角色ID, SQLID, 数额, 入账] { 捐献完成(连接, 角色ID, SQLID, 数额, *入账); },
      帮派车道(SQLID));
}

void 清理帮派ID(net::ConnectionId 连接, std::int32_t 角色ID) {
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("ID") != 角色ID) return;
  if (文档.integer("帮派ID") == 0) {
    组合提示(连接, k数据正常);
    return;
  }
  文档.set_int("帮派ID", 0);
  if (!帮派_置角色(文档)) return;
  发送缓冲 缓冲;
  快速_角色面板(缓冲, 文档, 连接);
  登陆提示(连接, "清理帮派成功，请重新进入游戏打开帮派重新加入心仪的帮会吧");
}

}  // namespace

void 帮派_捐献资金(net::ConnectionId 连接, std::int32_t 种类) {
  TRACE_ROUTINE("帮派_捐献资金");
  if (种类 < 1 || 种类 > static_cast<std::int32_t>(std::size(k捐献数额))) return;
  const std::int32_t 数额 = k捐献数额[种类 - 1];
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  if (文档.integer("游戏币") < 数额) {
    文本提示(连接, "您的金币不足#Y" + std::to_string(数额) + "#n");
    return;
  }
  // Coins given to no gang would be lost: a donor without a gang standing pays nothing.
  const std::int32_t SQLID = 文档.integer("帮派ID");
  if (SQLID == 0) {
    文本提示(连接, k无帮派);
    return;
  }
  auto 帮派 = std::make_shared<帮派类型>();
  auto 帮派在 = std::make_shared<bool>(false);
  net::读库后回复(
      连接, [SQLID, 帮派, 帮派在] { *帮派在 = ID取帮派(SQLID, *帮派); },
      [连接, 角色ID, SQLID, 数额, 帮派, 帮派在] {
        if (!*帮派在) return 文本提示(连接, k无帮派);
        // Funds at their cap take nothing: the donor is not charged at all.
        if (帮派->帮派资金 >= k余额上限) return 文本提示(连接, k资金已满);
        捐献付款(连接, 角色ID, SQLID, 数额);
      },
      k帮派读车道);
}

void 帮派_清理数据(net::ConnectionId 连接) {
  TRACE_ROUTINE("帮派_清理数据");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  const std::int32_t SQLID = 文档.integer("帮派ID");
  if (SQLID == 0) {
    组合提示(连接, k数据正常);
    return;
  }
  if (文档.text("帮派职位") != "帮主") return 清理帮派ID(连接, 角色ID);
  // The leader its gang's row still names stays: the gang would have nobody to lead it.
  auto 在任 = std::make_shared<bool>(false);
  net::读库后回复(
      连接,
      [SQLID, 名字 = 文档.text("名字"), 在任] {
        帮派类型 帮派;
        *在任 = ID取帮派(SQLID, 帮派) && 帮派.帮主 == 名字;
      },
      [连接, 角色ID, 在任] {
        if (*在任) return 组合提示(连接, k数据正常);
        清理帮派ID(连接, 角色ID);
      },
      k帮派读车道);
}

// The activity commands carry nothing the server keeps, and the client waits for no answer.
void 帮派写活动时间(net::ConnectionId, 封包读取类&) {}
void 帮派周活动(net::ConnectionId, 封包读取类&) {}
void 帮派读温泉时间(net::ConnectionId) {}
