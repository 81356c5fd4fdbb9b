#include "fashion/store_views.h"

#include <string>

#include "core/text_helpers.h"
#include "core/trace.h"
#include "fashion/catalogues.h"
#include "fashion/item_records.h"
#include "items/item_packet.h"
#include "items/store_list.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "session/client_table.h"

namespace fashion {
namespace {

// The fashion list's count field: the client takes 50 whatever follows.
constexpr std::int32_t k时装列表计数 = 50;
constexpr std::string_view k宠物对话 = "PetDressDlg";

void 追加穿戴(发送缓冲& 缓冲, const 字节集& 记录) { 快速_组合背包(缓冲, 1, 记录); }

// Every member of a store document in member order: 01, the position, the record.
template <class 记录函数>
void 写条目(封包写入类& 写入, const core::JsonTable& 仓库, 记录函数 记录) {
  const auto* 对象 = 仓库.root().if_object();
  if (对象 == nullptr) return;
  for (const auto& 成员 : *对象) {
    写入.写字节(1);
    写入.写短整数(core::text_to_int32(成员.key()), true);
    写入.写字节集(记录(成员.value()));
  }
}

void 一个对话(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 对话名) {
  发送时装列表(连接, 角色ID, k时装仓库);
  初始化自定义时装(角色ID, 连接);
  发送缓冲 缓冲;
  if (对话名 == "CustomDressDlg") {
    时装商店_基础(缓冲);
  } else if (对话名 == "team_icon") {
    时装_所有队标(连接, 角色ID);
  } else if (对话名 == k宠物对话) {
    发送缓冲 目录;
    宠物时装目录(目录);
    服务_Send_快速(连接, std::move(目录));
  } else {
    发送时装列表(连接, 角色ID, k宠物对话);
  }
  if (缓冲.取长度() > 0) 服务_Send_快速(连接, std::move(缓冲));
}

}  // namespace

void 追加位置视图(发送缓冲& 缓冲, const 名字仓库类& 仓库, std::string_view 标签, 名字记录 记录, std::int32_t 背包位置) {
  const core::JsonTable 全部 = 仓库.取所有();
  const 位置范围 范围 = 取位置范围(标签);
  for (std::int32_t 位置 = 范围.首; 位置 != 0 && 位置 <= 范围.末; ++位置) {
    const std::string 键 = std::to_string(位置);
    if (!全部.has(键)) continue;
    封包写入类 写入;
    写仓库列表头(写入, 标签, 1);
    写入.写字节(1);
    写入.写短整数(位置, true);
    写入.写字节集(记录(仓库.取位置时装(键), 0));
    写入.追加封包到(缓冲);
  }
  if (const std::string 穿戴 = 仓库.取穿戴(); !穿戴.empty()) 追加穿戴(缓冲, 记录(穿戴, 背包位置));
}

void 发送时装列表(net::ConnectionId 连接, std::int32_t 角色ID, std::string_view 标签) {
  时装类 仓库;
  仓库.打开(角色ID);
  封包写入类 写入;
  写仓库列表头(写入, 标签, k时装列表计数);
  写条目(写入, 仓库.取所有(), [](const boost::json::value& 名字) {
    return 取时装包(core::JsonTable::value_text(名字), 0);
  });
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  if (const std::string 穿戴 = 仓库.取穿戴(); !穿戴.empty()) 追加穿戴(缓冲, 取时装包(穿戴, k时装背包位));
  服务_Send_快速(连接, std::move(缓冲));
}

void 初始化自定义时装(std::int32_t 角色ID, net::ConnectionId 连接) {
  时装类 仓库;
  仓库.打开_自定义(角色ID);
  const core::JsonTable 全部 = 仓库.取所有();
  封包写入类 写入;
  写仓库列表头(写入, k自定义仓库, static_cast<std::int32_t>(全部.size()));
  写条目(写入, 全部, [](const boost::json::value& 部件) { return 取时装包2(core::JsonTable(部件), false); });
  发送缓冲 列表;
  写入.追加封包到(列表);
  服务_Send_快速(连接, std::move(列表));

  发送缓冲 穿戴;
  const core::JsonTable 穿戴集 = 仓库.取自定义穿戴();
  if (const auto* 对象 = 穿戴集.root().if_object(); 对象 != nullptr) {
    for (const auto& 成员 : *对象) 追加穿戴(穿戴, 取时装包2(core::JsonTable(成员.value()), true));
  }
  if (穿戴.取长度() > 0) 服务_Send_快速(连接, std::move(穿戴));
}

void 时装_所有队标(net::ConnectionId 连接, std::int32_t 角色ID) {
  发送缓冲 缓冲;
  队标目录包(缓冲);
  队标类 仓库;
  仓库.打开(角色ID);
  追加位置视图(缓冲, 仓库, k队标仓库, 取队标包, k队标背包位);
  追加窗口动作(缓冲, 窗口动作::特效视图);
  服务_Send_快速(连接, std::move(缓冲));
}

void 时装_时装初始(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("时装_时装初始");
  // The three steps read on one request: a name, a text the pet list ignores, a name.
  // The pet dress dialog reads (and ignores) one more text of its own, so a first name
  // "PetDressDlg" moves the second name one text on.
  const std::string 第一 = 读取.读文本();
  读取.读文本();
  if (第一 == k宠物对话) 读取.读文本();
  const std::string 第三 = 读取.读文本();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  载入外观后(连接, 角色ID, [连接, 角色ID, 第一, 第三] {
    if (客户表().取ID(连接) != 角色ID) return;
    一个对话(连接, 角色ID, 第一);
    发送缓冲 目录;
    宠物时装目录(目录);
    服务_Send_快速(连接, std::move(目录));
    一个对话(连接, 角色ID, 第三);
  });
}

}  // namespace fashion
