#include "rankings/requests.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "character/bag_store.h"
#include "character/document.h"
#include "character/save_cycle.h"
#include "character/store.h"
#include "core/db_pool.h"
#include "core/db_statements.h"
#include "core/text_helpers.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "items/item_packet.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "rankings/board_file.h"
#include "session/held_work.h"

namespace rankings {
namespace {

// The boards a selector can name: the code as the client writes it, the file's name,
// and whether the band is part of the name.
struct 榜码 {
  std::string_view 代码;
  std::string_view 名;
  bool 分段;
};
constexpr 榜码 k榜码表[] = {
    {"101", "等级", false},     {"102", "道行", true},      {"103", "物伤", false},     {"104", "法伤", false},
    {"105", "速度", false},     {"106", "防御", false},     {"107", "元婴", false},     {"301", "宠物武学", false},
    {"302", "宠物物伤", false}, {"303", "宠物法伤", false}, {"304", "宠物速度", false}, {"305", "宠物防御", false},
    {"201", "武器", true},      {"202", "帽子", true},      {"203", "衣服", true},      {"204", "鞋子", true},
};

// The board in memory for a selector; null for a code outside the table or a board that
// was never written. Only names the boards write are ever looked up.
std::shared_ptr<const std::string> 选中的榜(std::string_view 代码, std::string_view 分段) {
  for (const 榜码& 项 : k榜码表) {
    if (项.代码 != 代码) continue;
    std::string 文件名(项.名);
    if (项.分段) 文件名.append(分段);
    文件名 += ".ph";
    return 取排行榜(文件名);
  }
  return nullptr;
}

// The first item of the bag with that unique id, copied alone, when it has a name;
// nullopt otherwise.
std::optional<物品文档> 找物品(const 背包文档& 背包, std::int32_t 唯一ID) {
  const auto* 对象 = 背包.root().if_object();
  if (对象 == nullptr) return std::nullopt;
  for (const auto& 成员 : *对象) {
    if (基础整数(成员.value(), "306") != 唯一ID) continue;
    if (基础文本(成员.value(), "1").empty()) return std::nullopt;
    return character::member_of(背包, 成员.key());
  }
  return std::nullopt;
}

std::optional<物品文档> 找物品(const std::string& 背包文本, std::int32_t 唯一ID) {
  背包文档 背包;
  if (!背包.parse(背包文本)) return std::nullopt;
  return 找物品(背包, 唯一ID);
}

void 发送物品(net::ConnectionId 连接, const 物品文档& 物品) {
  封包写入类 写入;
  写入.写十六进制("B0 17 01");
  快速_道具包(写入, 0, 物品, false, 0, 0, true);
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, std::move(缓冲));
}

}  // namespace

void 组合空排行(发送缓冲& 缓冲, std::string_view 代码, std::string_view 分段) {
  封包写入类 写入;
  写入.写十六进制("F0 D5");
  写入.写短整数(core::text_to_int32(代码), true);
  写入.写整数(取时间戳(), true);
  写入.写短整数(0, true);
  if (分段.empty()) {
    写入.写字节(1);
  } else {
    写入.写字节(2);
    const std::vector<std::string_view> 两端 = core::split(分段, '-');
    if (两端.size() == 2) {
      写入.写短整数(core::text_to_int32(两端[0]), true);
      写入.写短整数(core::text_to_int32(两端[1]), true);
    }
  }
  写入.追加封包到(缓冲);
}

void 排行_载入排行(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("排行_载入排行");
  const std::string 选择 = 读取.读文本();
  if (选择.empty()) return;
  读取.读文本();  // a number the client sends along; not used
  const std::vector<std::string_view> 部分 = core::split(选择, ':');
  const std::string_view 代码 = 部分[0];
  const std::string_view 分段 = 部分.size() == 2 ? 部分[1] : std::string_view();
  if (const std::shared_ptr<const std::string> 榜 = 选中的榜(代码, 分段)) {
    服务_Send(连接, std::span(reinterpret_cast<const std::uint8_t*>(榜->data()), 榜->size()));
    return;
  }
  发送缓冲 缓冲;
  组合空排行(缓冲, 代码, 分段);
  服务_Send_快速(连接, std::move(缓冲));
}

void 查看排行榜装备(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("查看排行榜装备");
  const std::string 键 = 读取.读文本();
  读取.读文本();  // read with the key, not used
  const std::vector<std::string_view> 部分 = core::split(键, '|');
  if (部分.size() != 2) return;
  // Both whole numbers above 0: an id of 0 would match any item without a unique id.
  const std::optional<std::int32_t> 主人 = core::exact_int32(部分[0]);
  const std::optional<std::int32_t> 唯一ID = core::exact_int32(部分[1]);
  if (!主人 || !唯一ID || *主人 <= 0 || *唯一ID <= 0) return;
  // A bag held in memory is read in place: only the item is copied.
  if (文档缓存().held(*主人)) {
    const character::DocumentRead 背包 = 文档缓存().read_document(std::to_string(*主人) + "背包");
    if (!背包.found() || !背包.document) return;
    if (const std::optional<物品文档> 物品 = 找物品(*背包.document, *唯一ID)) 发送物品(连接, *物品);
    return;
  }
  auto 找到 = std::make_shared<std::optional<物品文档>>();
  net::读库后回复(
      连接,
      [主人 = *主人, 唯一ID = *唯一ID, 找到] {
        if (std::optional<std::string> 文本 = 工作线程读背包(主人)) *找到 = 找物品(*文本, 唯一ID);
      },
      [连接, 找到] {
        if (*找到) 发送物品(连接, **找到);
      });
}

void 排行显示个人排行(net::ConnectionId 连接) {
  TRACE_ROUTINE("排行显示个人排行");
  封包写入类 写入;
  写入.写十六进制("B0 15");
  发送缓冲 缓冲;
  写入.追加封包到(缓冲);
  服务_Send_快速(连接, std::move(缓冲));
}

}  // namespace rankings
