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

}  // namespace

void ID取自动方法(std::int32_t 战斗者ID, std::int32_t& 方式, std::int32_t& 技能) {
  TRACE_ROUTINE("ID取自动方法");
  配置表 方法;
  if (std::optional<std::string> 文本 = 文档缓存().get(std::to_string(战斗者ID) + "自动")) 方法.parse(*文本);
  方式 = 方法.integer("方式");
  技能 = 方法.integer("技能");
  if (方式 == 0) {
    方式 = k默认方法;
    技能 = k默认方法;
  }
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
