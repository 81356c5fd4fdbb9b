#include "social/chat/auto_shout.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <optional>
#include <string>

#include "character/document.h"
#include "character/pet_store.h"
#include "core/text.h"
#include "core/trace.h"
#include "session/client_table.h"
#include "net/packet_reader.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "social/chat/sensitive.h"

namespace {

constexpr std::string_view k喊话键 = "战斗喊话";
// Object ids above this name pets.
constexpr std::int32_t k最大角色对象ID = 999999;
// A text of this many GBK bytes or more is refused.
constexpr std::size_t k最长字节 = 5555;
// Saving one's own lines needs this much recharged; a pet's lines need nothing.
constexpr std::int32_t k所需累计 = 30;

bool 是宠物(std::int32_t 对象ID) { return 对象ID > k最大角色对象ID; }

// The lines as the line-ups read them: an array whose every element is a text. Anything
// else (no JSON, another shape, numbers or objects among the lines) is no list of lines.
std::optional<boost::json::array> 读喊话(std::string_view 文本) {
  boost::system::error_code 错误;
  boost::json::value 值 = boost::json::parse(文本, 错误);
  if (错误 || !值.is_array()) return std::nullopt;
  for (const boost::json::value& 行 : 值.get_array()) {
    if (!行.is_string()) return std::nullopt;
  }
  return std::move(值.get_array());
}

// The reason a text cannot be saved, in the order the player is told; empty when it can.
std::string_view 拒绝原因(std::string_view 文本, bool 是数组) {
  if (core::gbk_length(文本) >= k最长字节) return "内容太长错误!";
  if (!是数组) return "喊话内容错误!";
  if (是否敏感(文本) != 0) return "有敏感文字!";
  if (文本.find("-- ") != std::string_view::npos) return "保存失败!喊话内容包含有：#R-- ";
  if (文本.find(" --") != std::string_view::npos) return "保存失败!喊话内容包含有：#R --";
  return {};
}

}  // namespace

void 通知自动喊话信息(net::ConnectionId 连接, std::int32_t 对象ID, const boost::json::value& 喊话) {
  封包写入类 写入;
  写入.写十六进制("80 91");
  写入.写整数(对象ID, true);
  写入.写文本_短长度(喊话.is_array() ? boost::json::serialize(喊话) : "[]", true, true);
  服务_Send(连接, 写入.取封包());
}

void 请求对象的自动喊话信息(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("请求对象的自动喊话信息");
  const std::int32_t 对象ID = 读取.读整数();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  if (是宠物(对象ID)) {
    宠物仓库类 仓库;
    仓库.打开宠物(角色ID);
    const 宠物记录 宠物 = 仓库.取宠物(对象ID);
    if (!宠物.has("ID")) return;
    const boost::json::value* 喊话 = 宠物.find(k喊话键);
    通知自动喊话信息(连接, 对象ID, 喊话 != nullptr ? *喊话 : boost::json::value());
  } else if (对象ID == 角色ID) {
    const 角色文档 文档 = 取角色(角色ID);
    const boost::json::value* 喊话 = 文档.find(k喊话键);
    通知自动喊话信息(连接, 对象ID, 喊话 != nullptr ? *喊话 : boost::json::value());
  }
}

void 请求保存自动喊话信息(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("请求保存自动喊话信息");
  const std::int32_t 对象ID = 读取.读整数();
  const std::string 文本 = 读取.读文本_短长度();
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  std::optional<boost::json::array> 喊话 = 读喊话(文本);
  if (const std::string_view 原因 = 拒绝原因(文本, 喊话.has_value()); !原因.empty()) {
    组合提示(连接, 原因);
    return;
  }
  if (是宠物(对象ID)) {
    宠物仓库类 仓库;
    仓库.打开宠物(角色ID);
    宠物记录 宠物 = 仓库.取宠物(对象ID);
    if (!宠物.has("ID")) return;
    宠物.set_value(k喊话键, std::move(*喊话));
    仓库.置宠物(宠物);
    仓库.保存();
    组合提示(连接, "保存#R宠物#n自动喊话信息#B成功!");
    return;
  }
  角色文档 文档 = 取角色(角色ID);
  if (文档.integer("累计") < k所需累计) {
    组合提示(连接, "累计充值30以上即可使用此功能!");
    return;
  }
  if (对象ID != 角色ID) return;
  文档.set_value(k喊话键, std::move(*喊话));
  置角色(文档);
  组合提示(连接, "保存#R人物#n自动喊话信息#B成功!");
}
