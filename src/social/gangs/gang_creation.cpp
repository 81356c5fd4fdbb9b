#include "social/gangs/gang_creation.h"

#include <memory>
#include <string>

#include "character/document.h"
#include "character/title_packet.h"
#include "character/titles.h"
#include "core/text.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/packet_writer.h"
#include "life/role_creation.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/gangs/gang_members.h"
#include "social/gangs/gang_table.h"

namespace {

// A gang's name follows the rules of a character's new name: two to six Chinese characters
// or four to twelve single-byte ones, letters, digits and hanzi only, no sensitive word.
constexpr std::size_t k最短名字 = 4;
constexpr std::size_t k最长名字 = 12;
constexpr std::string_view k帮主 = "帮主";

bool 帮派名合法(const std::string& 名字) {
  const std::size_t 长度 = core::gbk_length(名字);
  return 长度 >= k最短名字 && 长度 <= k最长名字 && 名字字符合法(名字) && !名字敏感(名字);
}

struct 创建请求 {
  std::int32_t 角色ID = 0;
  帮派类型 帮派;
  添加帮派结果 结果 = 添加帮派结果::失败;
  bool 名字已用 = false;
  bool 已满 = false;
};

// The checks in the order the player hears them, then the row, whose insert holds the
// unique name and the number of gangs against creations that meet.
void 写入帮派(创建请求& 请求) {
  帮派类型 已有;
  if (名字取帮派(请求.帮派.name, 已有)) {
    请求.名字已用 = true;
    return;
  }
  const core::DbResult 数量 = 游戏库连接池().run(core::GameSql::count_gangs);
  if (数量.has_row() && core::text_to_int32(数量.text(0, 0)) >= k最多帮派) {
    请求.已满 = true;
    return;
  }
  请求.结果 = 添加数据_帮派(请求.帮派);
}

void 完成创建(net::ConnectionId 连接, const 创建请求& 请求) {
  if (请求.名字已用 || 请求.结果 == 添加帮派结果::名字已用) {
    文本提示(连接, "#Y帮派名称已存在!");
    return;
  }
  if (请求.已满 || 请求.结果 == 添加帮派结果::已满) {
    文本提示(连接, "#Y本区组帮派已超过10个，无法继续创建，快去申请加入其他帮派吧");
    return;
  }
  if (请求.结果 != 添加帮派结果::成功) {
    文本提示(连接, "#R数据库繁忙!");
    return;
  }
  const 帮派类型& 帮派 = 请求.帮派;
  发送缓冲 缓冲;
  封包写入类 写入;
  写入.写十六进制("23 A9 00 63");
  写入.写文本(帮派.name);
  写入.追加封包到(缓冲);
  初始化帮派信息(缓冲, 请求.角色ID, 帮派.name, k帮主, 帮派.id);
  写入.清空();
  写入.写十六进制("B0 45");
  写入.写文本(帮派.name);
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
  缓冲.清空();

  角色文档 文档 = 取角色(请求.角色ID);
  文档.set_int("帮派ID", 帮派.SQLID());
  文档.set_text("帮派名称", 帮派.name);
  文档.set_text("帮派职位", k帮主);
  文档.set_int("入帮时间", 取时间戳());
  文档.set_text("帮派图标", 帮派.帮派图标);
  const std::string 称号 = 帮派.name + std::string(k帮主);
  角色_增加称谓(文档, 称号, "帮派");
  文档.set_text("称谓", 称号);
  角色_取称号包(缓冲, 文档);
  帮派_置角色(文档);
  更新角色面板包_文本型(缓冲, 请求.角色ID, "002404", 称号);
  服务_Send_快速(连接, 缓冲);

  确定记录 确定{请求.角色ID, 0, static_cast<std::int32_t>(连接), std::to_string(帮派.id)};
  // No box goes with it: the client asks for the panel (21 A0) on its own.
  客户表().置确定(连接, 确定, 0);
}

}  // namespace

void 帮派_创建帮派(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("帮派_创建帮派");
  const std::string 名字 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  if (文档.integer("ID") != 角色ID) return;
  // A 帮主 founding again would leave the old gang without a leader anyone can reach.
  if (文档.integer("帮派ID") != 0) {
    文本提示(连接, "你已经加入了一个帮派。可在帮派使者清理当前角色帮派数据，重新加入帮派");
    return;
  }
  if (!帮派名合法(名字)) {
    文本提示(连接, "#Y帮派名称不合法!");
    return;
  }
  auto 请求 = std::make_shared<创建请求>();
  请求->角色ID = 角色ID;
  请求->帮派 = 新帮派(名字, 文档.text("名字"), 取时间戳());
  net::读库后回复(
      连接, [请求] { 写入帮派(*请求); }, [连接, 请求] { 完成创建(连接, *请求); }, 帮派车道(名字));
}

std::int32_t 创建帮派确定取SQLID(net::ConnectionId 连接, const 确定记录& 确定) {
  if (确定.参数1 == 0 || 确定.参数1 != 客户表().取ID(连接)) return 0;
  if (确定.参数2 != 0 || 确定.参数3 != static_cast<std::int32_t>(连接)) return 0;
  const std::optional<std::int32_t> 线上ID = core::exact_int32(确定.类型);
  if (!线上ID || *线上ID <= k帮派ID偏移) return 0;
  return *线上ID - k帮派ID偏移;
}
