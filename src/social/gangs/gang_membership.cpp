#include "social/gangs/gang_membership.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/json_table.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "session/held_work.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/gangs/gang_members.h"
#include "world/appearance_packets.h"

namespace {

constexpr std::string_view k职位帮主 = "帮主";
constexpr std::string_view k职位副帮主 = "副帮主";
constexpr std::string_view k远程 = "remote";
constexpr std::string_view k入帮申请 = "party";
// The field 0x032B of an applicant entry: four bytes every client expects as they are.
constexpr std::string_view k申请条目固定 = "5D 98 34 A6";
// The client closes its gang windows on these two after a member left.
constexpr std::string_view k退帮包 = "23 33 00 00 00 00 00 00 00 00";
constexpr std::string_view k退帮收尾包 = "B1 DC 00 00";

// What the member list shows after a post's name: the leader and the deputy have ranks of
// their own, every other post ranks 0.
std::int32_t 职位代码(std::string_view 职位) {
  if (职位 == k职位帮主) return 21;
  if (职位 == k职位副帮主) return 19;
  return 0;
}

void 成员写i32(封包写入类& 写入, std::int32_t 值) { 写入.写整数(值, true); }
void 成员写i16(封包写入类& 写入, std::int32_t 值) { 写入.写短整数(值, true); }

// A field of an applicant entry: its id and type, then the value.
void 写字段头(封包写入类& 写入, std::int32_t 字段, std::int32_t 类型) {
  成员写i16(写入, 字段);
  写入.写字节(类型);
}

void 写列表头(封包写入类& 写入, std::string_view 名字) {
  写入.写十六进制("4F F3 00");
  写入.写文本(k远程);
  写入.写文本(名字);
  写入.写文本(k入帮申请);
}

}  // namespace

std::string_view 帮派门派名(std::int32_t 门派) {
  switch (门派) {
    case 1: return "五龙山云霄洞";
    case 2: return "终南山玉柱洞";
    case 3: return "凤凰山斗阙宫";
    case 4: return "乾元山金光洞";
    case 5: return "骷髅山白骨洞";
    default: return "";
  }
}

void 组帮派申请条目(发送缓冲& 缓冲, std::string_view 名字, std::int32_t 道行, std::int32_t 门派, std::int32_t 角色ID,
                  std::int32_t 等级, std::int32_t 性别) {
  const std::string 门派名(帮派门派名(门派));
  封包写入类 写入;
  写列表头(写入, 名字);
  成员写i16(写入, 1);
  成员写i32(写入, 0);
  成员写i16(写入, 11);
  写字段头(写入, 0x0001, 4);
  写入.写文本(名字);
  写字段头(写入, 0x0026, 3);
  成员写i32(写入, 0);
  写字段头(写入, 0x0014, 3);
  成员写i32(写入, 道行);
  写字段头(写入, 0x0051, 4);
  写入.写文本(门派名);
  写字段头(写入, 0x0024, 4);
  写入.写文本(门派名 + "第三代弟子");
  写字段头(写入, 0x0131, 4);
  写入.写文本(整数到十六进制文本(角色ID));
  写字段头(写入, 0x032B, 3);
  写入.写十六进制(k申请条目固定);
  写字段头(写入, 0x001F, 2);
  成员写i16(写入, 等级);
  写字段头(写入, 0x002C, 2);
  成员写i16(写入, 门派);
  写字段头(写入, 0x004B, 3);
  成员写i32(写入, 0);
  写字段头(写入, 0x001D, 1);
  写入.写字节(性别);
  写入.写字节(0);
  写入.追加封包到(缓冲);
}

void 组帮派申请列表(net::ConnectionId 连接, std::string_view 列表文本) {
  TRACE_ROUTINE("组帮派申请列表");
  发送缓冲 缓冲;
  const core::JsonTable 列表 = core::JsonTable::from_text(列表文本);
  for (const std::string& 键 : 列表.member_names()) {
    const core::JsonTable 条目 = 列表.object(键);
    组帮派申请条目(缓冲, 条目.text("name"), 条目.integer("道行"), 条目.integer("门派"), core::text_to_int32(键),
                 条目.integer("等级"), 条目.integer("性别"));
  }
  封包写入类 写入;
  写列表头(写入, "");
  成员写i16(写入, 0);
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, 缓冲);
}

void 组帮派成员(发送缓冲& 缓冲, const 帮派角色& 成员) {
  封包写入类 写入;
  写入.写文本(整数到十六进制文本(成员.ID));
  写入.写文本(成员.名字);
  成员写i16(写入, 1);
  成员写i16(写入, 0);
  写入.写文本(成员.帮派职位 + ":" + std::to_string(职位代码(成员.帮派职位)));
  成员写i16(写入, 成员.等级);
  写入.写文本(帮派门派名(成员.门派));
  成员写i32(写入, 0);
  成员写i32(写入, 成员.帮派活力值);
  成员写i16(写入, 成员.门派);
  成员写i16(写入, 成员.性别);
  成员写i32(写入, 0);
  成员写i32(写入, 成员.帮派活力值);
  成员写i32(写入, 成员.入帮时间);
  成员写i32(写入, 成员.道行);
  成员写i16(写入, 0);
  成员写i32(写入, 取时间戳());
  成员写i32(写入, 0);
  缓冲.追加(写入.取字节集());
}

std::vector<存档帮派文档> 读存档帮派文档(std::int32_t SQLID) {
  TRACE_ROUTINE("读存档帮派文档");
  std::vector<存档帮派文档> 成员;
  if (SQLID == 0) return 成员;
  // The derived column holds the id as the document's text: compared as text, the index serves.
  const core::DbResult 结果 = 游戏库连接池().run(core::GameSql::select_stored_gang_documents, {std::to_string(SQLID)});
  if (!结果.ok) return 成员;
  成员.reserve(结果.rows.size());
  for (std::size_t 行 = 0; 行 < 结果.rows.size(); ++行) {
    存档帮派文档 项;
    项.角色ID = core::text_to_int32(结果.text(行, std::size_t{0}));
    if (!项.文档.parse(结果.text(行, std::size_t{1})) || 项.文档.integer("帮派ID") != SQLID) continue;
    成员.push_back(std::move(项));
  }
  return 成员;
}

void 退出帮派(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("退出帮派");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  角色文档 文档 = 取角色(角色ID);
  // A document the cache could not give back is no character to change.
  if (文档.integer("ID") != 角色ID) return;
  if (文档.text("帮派职位") == k职位帮主) {
    文本提示(连接, "#G【提示】#Y你是帮主去官府管家哪里解除吧");
    return;
  }
  发送缓冲 缓冲;
  帮派图标包(角色ID, 缓冲, "");
  群发_地图(客户表().取坐标(连接).地图, 缓冲);
  缓冲.清空();

  // The icon, the gang's title and the shown title stay: only a new gang replaces them.
  文档.set_int("帮派ID", 0);
  文档.set_int("入帮时间", 0);
  文档.set_int("帮派活力值", 0);
  文档.set_text("帮派名称", "");
  文档.set_text("帮派职位", "");
  帮派_置角色(文档);

  初始化帮派信息(缓冲, 角色ID, "", "", 0);
  文本提示(连接, "#G【提示】#Y你退出了帮派!");
  for (std::string_view 包 : {k退帮包, k退帮收尾包}) {
    封包写入类 写入;
    写入.写十六进制(包);
    写入.追加封包到(缓冲);
  }
  服务_Send_快速(连接, 缓冲);
}

void 获取帮派申请列表(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("获取帮派申请列表");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  const std::int32_t 帮派ID = 文档.integer("帮派ID");
  if (文档.text("帮派职位") != k职位帮主 || 帮派ID == 0) return;
  auto 帮派 = std::make_shared<帮派类型>();
  net::读库后回复(
      连接, [帮派, 帮派ID] { ID取帮派(帮派ID, *帮派); },
      [连接, 帮派] { 组帮派申请列表(连接, 帮派->帮派申请列表); }, k帮派读车道);
}

void 获取帮派成员(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("获取帮派成员");
  读取.跳过(2);
  if (!读取.读文本().empty()) return;
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const std::int32_t 帮派ID = 取角色(角色ID).integer("帮派ID");
  if (帮派ID == 0) return;
  auto 存档 = std::make_shared<std::vector<存档帮派文档>>();
  net::读库后回复(
      连接, [存档, 帮派ID] { *存档 = 读存档帮派文档(帮派ID); },
      [连接, 存档, 帮派ID] {
        // A character in the game answers by its live document, whatever its row says.
        std::vector<帮派角色> 成员;
        for (const 在线帮派成员& 员 : 取在线帮派成员(帮派ID)) {
          const 帮派角色 项 = json映射帮派角色(*看角色(员.角色ID));
          if (项.ID == 员.角色ID && 项.帮派ID == 帮派ID) 成员.push_back(项);
        }
        for (const 存档帮派文档& 员 : *存档) {
          if (客户表().ID取客户(员.角色ID) == 0) 成员.push_back(json映射帮派角色(员.文档));
        }
        if (成员.empty()) return;
        std::sort(成员.begin(), 成员.end(), [](const 帮派角色& a, const 帮派角色& b) { return a.ID < b.ID; });
        发送缓冲 条目;
        for (const 帮派角色& 员 : 成员) 组帮派成员(条目, 员);
        封包写入类 写入;
        写入.写十六进制("F0 A3");
        成员写i32(写入, 0);
        成员写i16(写入, static_cast<std::int32_t>(成员.size()));
        写入.写字节集(条目.取内容());
        服务_Send(连接, 写入.取封包());
      },
      k帮派读车道);
}
