/*
 * Builds the duel packets field by field, each starting with its two-byte command and written in
 * the order the client reads them. Most functions fill a local writer and append one finished
 * packet to the caller's batch, leaving the sending to the caller. The challenge form instead goes
 * into a writer the caller owns and must append itself. Nothing here keeps state between calls;
 * the record's cache text is built here but stored elsewhere.
 */
#include "arena/duel_packets.h"

#include <string>

#include "core/text_helpers.h"
#include "core/time_helpers.h"

namespace {

// The choices of a duel time: the window the client shows, and how far ahead each lies.
constexpr std::int32_t k时间窗 = 3600;
constexpr std::int32_t k时间提前 = 3700;

// The sample record the list shows.
constexpr std::int32_t k样例头像 = 7001;
constexpr std::int32_t k样例等级 = 139;
constexpr std::int32_t k样例赌注 = 900000000;

void 写名片(封包写入类& 写, std::int32_t 角色ID, std::string_view 名字) {
  写.写文本(整数到十六进制文本(角色ID));
  写.写整数(k样例头像, true);
  写.写文本(名字);
  写.写短整数(k样例等级, true);
}

}  // namespace

std::string 生死状记录文本(const 生死状记录& 记录) {
  角色文档 文档;
  文档.set_int("对决时间", 记录.对决时间);
  文档.set_text("对决类型", 记录.对决类型);
  文档.set_text("赌注类型", 记录.赌注类型);
  文档.set_int("对决赌注", 记录.对决赌注);
  // The form never writes this id; it takes the challenged player's id from that player's
  // document.
  文档.set_int("应战ID", 记录.应战ID);
  return 文档.dump();
}

// Reads only ID, 头像, 名字 and 等级 from either document, because an offline challenger is represented
// by a reduced card holding just those four. Any further field used here would be absent from that
// card.
void 写生死状表单(封包写入类& 写, const 角色文档& 挑战方, const 角色文档& 应战方, std::string_view 状态,
             const 生死状记录& 记录) {
  const std::int32_t 挑战者ID = 挑战方.integer("ID");
  写.写十六进制("B1 E4");
  写.写文本(std::to_string(挑战者ID));
  写.写文本(整数到十六进制文本(挑战者ID));
  写.写整数(挑战方.integer("头像"), true);
  写.写文本(挑战方.text("名字"));
  写.写短整数(挑战方.integer("等级"), true);
  写.写文本(整数到十六进制文本(应战方.integer("ID")));
  写.写整数(应战方.integer("头像"), true);
  写.写文本(应战方.text("名字"));
  写.写短整数(应战方.integer("等级"), true);
  写.写文本(状态);
  写.写文本("");
  写.写整数(记录.对决时间, true);
  写.写文本(记录.对决类型);
  写.写文本(记录.赌注类型);
  写.写整数(记录.对决赌注, true);
}

void 取生死状状态包(发送缓冲& 批, std::int32_t 挑战者ID, std::int32_t 对决时间) {
  封包写入类 写;
  写.写十六进制("B1 DC");
  写.写文本(std::to_string(挑战者ID));
  写.写整数(对决时间, true);
  写.写字节(1);
  写.追加封包到(批);
}

void 取对决时间包(发送缓冲& 批) {
  封包写入类 写;
  写.写十六进制("B1 DE");
  写.写整数(k时间窗, true);
  写.写短整数(2, true);
  // One clock reading serves both entries, so they cannot differ: at 1000 both carry 4700.
  const std::int32_t 时间 = 取时间戳() + k时间提前;
  for (int i = 0; i < 2; ++i) {
    写.写整数(时间, true);
    写.写字节(0);
  }
  写.追加封包到(批);
}

void 取校验结果包(发送缓冲& 批, std::string_view 校验, bool 通过, std::string_view 信息) {
  封包写入类 写;
  写.写十六进制("B1 DA");
  写.写文本(校验);
  写.写字节(通过 ? 1 : 0);
  写.写文本(信息);
  写.追加封包到(批);
}

void 取应战方信息包(发送缓冲& 批, const 角色文档& 应战方) {
  封包写入类 写;
  写.写十六进制("B1 DF");
  写.写整数(应战方.integer("头像"), true);
  写.写文本(应战方.text("名字"));
  写.写短整数(应战方.integer("等级"), true);
  写.追加封包到(批);
}

void 取赌注确认包(发送缓冲& 批, std::int32_t 赌注) {
  封包写入类 写;
  写.写十六进制("B1 E1");
  // Integer division drops the remainder: 12345 goes out as 1234, and 9 as 0.
  写.写整数(赌注 / 10, true);
  写.追加封包到(批);
}

void 取生死状记录包(发送缓冲& 批, std::int32_t 角色ID) {
  const std::int32_t 现在 = 取时间戳();
  封包写入类 写;
  写.写十六进制("B1 E9");
  写.写字节(2);
  写.写整数(现在, true);
  写.写字节(1);
  写.写文本(std::to_string(角色ID));
  写名片(写, 角色ID, "哈哈哈");
  写名片(写, 角色ID, "哈哈哈1");
  写.写文本("draw");
  写.写整数(现在, true);
  写.写文本("1V1");
  写.写文本("cash");
  写.写整数(k样例赌注, true);
  写.写字节(1);
  写名片(写, 角色ID, "哈哈哈");
  写.写字节(1);
  写名片(写, 角色ID, "哈哈哈1");
  写.追加封包到(批);
}

void 取个人对决卡(发送缓冲& 批, const 角色文档& 自身) {
  const std::int32_t 角色ID = 自身.integer("ID");
  封包写入类 写;
  写.写十六进制("B1 EB");
  写.写文本(整数到十六进制文本(角色ID));
  写.写整数(自身.integer("头像"), true);
  写.写文本(自身.text("名字"));
  for (std::int32_t 值 : {1, 角色ID, 1, 0, 0, 0}) 写.写整数(值, true);
  写.追加封包到(批);
}
