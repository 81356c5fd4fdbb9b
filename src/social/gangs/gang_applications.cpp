#include "social/gangs/gang_applications.h"

#include <memory>
#include <mutex>
#include <string>

#include "character/document.h"
#include "core/json_table.h"
#include "core/trace.h"
#include "net/client_table.h"
#include "net/held_work.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/gangs/gang_members.h"
#include "social/gangs/gang_table.h"
#include "social/teams/request_packets.h"

namespace {

// The list as the column holds it; a column that holds no object counts as no application.
core::JsonTable 申请列表(const std::string& 文本) {
  core::JsonTable 列表 = core::JsonTable::from_text(文本);
  return 列表.root().is_object() ? 列表 : core::JsonTable{};
}

core::JsonTable 申请条目(const 帮派角色& 申请人) {
  core::JsonTable 条目;
  条目.set_text("name", 申请人.名字);
  条目.set_int("道行", 申请人.道行);
  条目.set_int("门派", 申请人.门派);
  条目.set_int("等级", 申请人.等级);
  条目.set_int("性别", 申请人.性别);
  return 条目;
}

}  // namespace

void 提交帮派申请(net::ConnectionId 连接, std::string_view 帮派名) {
  TRACE_ROUTINE("提交帮派申请");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const 角色文档 文档 = 取角色(角色ID);
  if (文档.integer("帮派ID") != 0) {
    组合提示(连接, "你已经加入了一个帮派。可在帮派使者清理当前角色帮派数据，重新加入帮派");
    return;
  }
  struct 结果 {
    bool 已申请 = false;
    std::int32_t 帮主ID = 0;
  };
  auto 写入 = std::make_shared<结果>();
  net::读库后回复(
      连接,
      [名字 = std::string(帮派名), 条目 = 申请条目(json映射帮派角色(文档)), 角色ID, 写入] {
        std::string 帮主;
        {
          const std::lock_guard<std::mutex> 锁(帮派写锁());
          帮派类型 帮派;
          if (!名字取帮派(名字, 帮派)) return;
          core::JsonTable 列表 = 申请列表(帮派.帮派申请列表);
          列表.set_object(std::to_string(角色ID), 条目);
          if (!ID更新帮派sql(帮派.SQLID(), 帮派列::帮派申请列表, 列表.dump())) return;
          帮主 = 帮派.帮主;
        }
        写入->已申请 = true;
        写入->帮主ID = 名字取ID(帮主);
      },
      [写入, 申请人 = 文档.text("名字")] {
        if (!写入->已申请) return;
        const net::ConnectionId 帮主 = 客户表().ID取客户(写入->帮主ID);
        if (帮主 == 0) return;
        服务_Send(帮主, 十六进制到字节集(k帮派申请通知包));
        组合提示(帮主, "#Y" + 申请人 + "#n申请#Y加入帮派！#n");
      });
}
