#include "pets/auto_battle.h"

#include <optional>
#include <string>

#include "character/document.h"
#include "core/json_table.h"
#include "core/trace.h"
#include "net/packet_writer.h"

namespace {

constexpr std::int32_t k默认方法 = 2;

void 写方法(封包写入类& 写入, std::int32_t 战斗者ID) {
  std::int32_t 方式 = 0;
  std::int32_t 技能 = 0;
  ID取自动方法(战斗者ID, 方式, 技能);
  写入.写整数(战斗者ID, true);
  写入.写字节(0);
  写入.写短整数(方式, true);
  写入.写整数(技能, true);
  写入.写字节(0);
}

std::string 方法键(std::int32_t 战斗者ID) { return std::to_string(战斗者ID) + "自动"; }

自动方法 读方法(const std::optional<std::string>& 文本) {
  配置表 记录;
  if (文本) 记录.parse(*文本);
  自动方法 方法{记录.integer("方式"), 记录.integer("技能")};
  if (方法.方式 == 0) 方法 = {k默认方法, k默认方法};
  return 方法;
}

}  // namespace

void ID取自动方法(std::int32_t 战斗者ID, std::int32_t& 方式, std::int32_t& 技能) {
  TRACE_ROUTINE("ID取自动方法");
  const 自动方法 方法 = 读方法(文档缓存().get(方法键(战斗者ID)));
  方式 = 方法.方式;
  技能 = 方法.技能;
}

std::vector<自动方法> ID取自动方法(std::span<const std::int32_t> 战斗者ID) {
  TRACE_ROUTINE("ID取自动方法");
  std::vector<std::string> 键;
  键.reserve(战斗者ID.size());
  for (const std::int32_t id : 战斗者ID) 键.push_back(方法键(id));
  std::vector<自动方法> 方法;
  方法.reserve(键.size());
  if (键.empty()) return 方法;
  for (const std::optional<std::string>& 文本 : 文档缓存().get_many(键)) 方法.push_back(读方法(文本));
  return 方法;
}

void 宠物_取自动战斗(发送缓冲& 缓冲, std::int32_t 角色ID, std::int32_t 宠物ID) {
  TRACE_ROUTINE("宠物_取自动战斗");
  封包写入类 写入;
  写入.写十六进制("90 19");
  写入.写字节(宠物ID != 0 ? 2 : 1);
  写方法(写入, 角色ID);
  if (宠物ID != 0) 写方法(写入, 宠物ID);
  写入.追加封包到(缓冲);
}
