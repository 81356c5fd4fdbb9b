#include "quests/activities/quiz_star.h"

#include <array>
#include <string>

#include <boost/json/object.hpp>

#include "character/cultivation.h"
#include "character/document.h"
#include "character/grants.h"
#include "character/misc_tip.h"
#include "core/config.h"
#include "core/log.h"
#include "core/random.h"
#include "core/time_helpers.h"
#include "core/trace.h"
#include "net/packet_writer.h"
#include "net/send.h"
#include "net/tips.h"
#include "session/client_table.h"

namespace {

constexpr std::string_view k已答过 = "#Y你已经答题过了，等待下一个文曲星下凡在次答题吧";
constexpr std::string_view k已上限 = "#Y你答题次数已上限，等待明天更新后在次答题吧";
// Settlements a character may make a day.
constexpr std::int32_t k答题每日次数 = 3;
constexpr std::int32_t k每阶段题数 = 3;
// Seconds the client gives a question or a stage's result.
constexpr std::int32_t k限时 = 30;
// Stage 1 sets the reward whatever its answers; stages 2 and 3 multiply it when passed.
constexpr std::int32_t k首阶段奖励 = 3680;
constexpr std::array<std::int32_t, 3> k阶段倍数{1, 3, 4};
// 积分 of the settlement by the last stage passed (progress 0 to 3).
constexpr std::array<std::int32_t, 4> k进度积分{0, 1, 3, 4};

std::string 阶段标签(std::int32_t 阶段) { return "stage_" + std::to_string(阶段); }

// 1 to 3 for "stage_1" … "stage_3", 0 for any other label.
std::int32_t 阶段号(std::string_view 标签) {
  for (std::int32_t 阶段 = 1; 阶段 <= 3; ++阶段) {
    if (标签 == 阶段标签(阶段)) return 阶段;
  }
  return 0;
}

void 拒绝(net::ConnectionId 连接, std::string_view 文本) {
  文本提示(连接, 文本);
  杂项提示(连接, 文本);
}

std::string 奖励文本(std::int32_t 奖励) {
  return "#I道行|道行#r" + std::to_string(奖励) + "#I#I武学|武学#r" + std::to_string(奖励 / 4) + "#I";
}

// The k-th question of the outline (1-based, in the file's order) with its options.
const boost::json::key_value_pair* 第几题(const boost::json::object& 提纲, std::int32_t k) {
  std::int32_t i = 0;
  for (const boost::json::key_value_pair& 题 : 提纲) {
    if (++i == k) return &题;
  }
  return nullptr;
}

// Sends one question: the daily limit, the draw, the packet; the slot then remembers the
// question and where it was asked.
void 出题(net::ConnectionId 连接, const 角色文档& 文档, std::string_view 标签, std::int32_t 题号,
          const boost::json::object& 提纲) {
  if (文档.integer("文曲星活跃度") >= k答题每日次数) {
    拒绝(连接, k已上限);
    return;
  }
  const boost::json::key_value_pair* 题 = 第几题(提纲, 外部_取随机数(1, static_cast<std::int32_t>(提纲.size())));
  if (题 == nullptr) return;
  const std::string 题目(题->key());
  const 配置表 选项(题->value());
  客户类& 客户 = 客户表();
  客户.置答题(连接, 题目);
  客户.置答题所问(连接, 所问记录{std::string(标签), 题号});
  // Right answers count per stage; and a new quiz keeps nothing of an unsettled one.
  if (题号 == 1) 客户.置答对数(连接, 0);
  if (题号 == 1 && 标签 == 阶段标签(1)) {
    客户.置答题进度(连接, 0);
    客户.置答题奖励(连接, 0);
  }

  const std::int32_t 现在 = 取时间戳();
  封包写入类 写入;
  写入.写十六进制("51 F0");
  写入.写文本(标签);
  写入.写字节(题号);
  写入.写文本(题目);
  写入.写短整数(4, true);
  for (const char* 键 : {"A", "B", "C", "D"}) 写入.写文本(选项.text(键));
  写入.写文本(题目);
  写入.写短整数(4, true);
  写入.写空白(4);
  写入.写整数(现在, true);
  写入.写整数(现在 + k限时, true);
  写入.写十六进制("01 01 01");
  写入.写文本("");
  写入.写十六进制("01 01");
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

// The outline, or null (with one log line) when it holds no question.
core::TableSnapshot 取提纲() {
  core::TableSnapshot 提纲 = core::取数据表("答题提纲");
  if (!提纲->root().is_object() || 提纲->root().get_object().empty()) {
    输出系统日志("文曲星答题: 答题提纲没有题目");
    return nullptr;
  }
  return 提纲;
}

}  // namespace

void 文曲星_问题信息(net::ConnectionId 连接, std::string_view 标签, std::int32_t 题号, std::int32_t 星ID) {
  TRACE_ROUTINE("文曲星_问题信息");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  const core::TableSnapshot 提纲 = 取提纲();
  if (!提纲) return;
  角色文档 文档 = 取角色(角色ID);
  if (标签 == 阶段标签(1) && 题号 == 1) {
    // One quiz per star: the star's spawn clears every mark.
    if (文档.integer("文曲星ID") == 星ID) {
      拒绝(连接, k已答过);
      return;
    }
    文档.set_int("文曲星ID", 星ID);
    置角色(文档);
  }
  出题(连接, 文档, 标签, 题号, 提纲->root().get_object());
}

void 文曲星_下一阶段(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("文曲星_下一阶段");
  // Only right after the stage just passed (its result sent, no question out since), and
  // only stages 1 and 2 have a next one.
  const std::int32_t 进度 = 客户表().取答题进度(连接);
  const 所问记录 所问 = 客户表().取答题所问(连接);
  if (进度 < 1 || 进度 > 2 || 所问.题号 != 0 || 所问.标签 != 阶段标签(进度)) return;
  文曲星_问题信息(连接, 阶段标签(进度 + 1), 1, 0);
}

void 文曲星_答题结果(net::ConnectionId 连接, 封包读取类& 读取) {
  TRACE_ROUTINE("文曲星_答题结果");
  const std::string 标签 = 读取.读文本();
  const std::int32_t 题号 = 读取.读字节();
  const std::string 答案 = 读取.读文本();
  客户类& 客户 = 客户表();
  所问记录 所问 = 客户.取答题所问(连接);
  // Only the question asked counts, and only its first answer.
  if (所问.题号 == 0 || 所问.题号 != 题号 || 所问.标签 != 标签) return;
  所问.题号 = 0;
  客户.置答题所问(连接, 所问);

  const 配置表 题 = core::取数据表("答题提纲")->object(客户.取答题(连接));
  if (!题.text("答案").empty() && 题.text("答案") == 答案) 客户.置答对数(连接, 客户.取答对数(连接) + 1);
  if (题号 < k每阶段题数) {
    文曲星_问题信息(连接, 标签, 题号 + 1, 0);
    return;
  }

  const std::int32_t 阶段 = 阶段号(标签);
  if (阶段 == 0) return;
  const bool 通过 = 客户.取答对数(连接) >= k每阶段题数;
  std::int32_t 奖励 = 客户.取答题奖励(连接);
  if (阶段 == 1) {
    奖励 = k首阶段奖励;
  } else if (通过) {
    奖励 *= k阶段倍数[阶段 - 1];
  }
  客户.置答题奖励(连接, 奖励);
  if (通过) 客户.置答题进度(连接, 阶段);
  客户.置答对数(连接, 0);

  封包写入类 写入;
  写入.写十六进制("51 F6");
  写入.写文本(标签);
  写入.写字节(通过 ? 1 : 0);
  写入.写文本(奖励文本(奖励));
  写入.写整数(取时间戳() + k限时, true);
  发送缓冲 批;
  写入.追加封包到(批);
  服务_Send_快速(连接, 批);
}

void 文曲星_结算奖励(net::ConnectionId 连接, 封包读取类&) {
  TRACE_ROUTINE("文曲星_结算奖励");
  const std::int32_t 角色ID = 客户表().取ID(连接);
  if (角色ID == 0) return;
  客户类& 客户 = 客户表();
  const std::int32_t 奖励 = 客户.取答题奖励(连接);
  if (奖励 <= 0) return;
  const std::int32_t 进度 = 客户.取答题进度(连接);
  // Settled once: the quiz is emptied before anything is paid.
  客户.置答题(连接, "");
  客户.置答题所问(连接, 所问记录{});
  客户.置答题进度(连接, 0);
  客户.置答题奖励(连接, 0);
  客户.置答对数(连接, 0);

  角色文档 文档 = 取角色(角色ID);
  文档.set_int("文曲星活跃度", 文档.integer("文曲星活跃度") + 1);
  置角色(文档);
  获得道行(连接, 奖励, true);
  if (进度 >= 1 && 进度 <= 3) 获得积分(连接, k进度积分[static_cast<std::size_t>(进度)], "文曲星");
}
