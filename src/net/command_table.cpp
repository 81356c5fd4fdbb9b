/*
 * Keeps each command's handler with its price and allowance place, and hands out pointers into
 * that map.
 */
#include "net/command_table.h"

#include <cstdio>
#include <string>

#include "core/log.h"

bool 命令表类::注册(std::uint16_t 命令, 封包处理 处理, const 配额& 价) {
  if (!处理) return false;
  const std::uint32_t 命令键 = 键范围_ | 命令;
  if (表_.contains(命令)) {
    // Two subsystems claiming one command is a fault of the build, shown at start-up.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", 命令);
    输出系统日志(std::string("命令重复注册:") + hex);
    return false;
  }
  // Taken after the duplicate check, so a refused registration uses up no place.
  const std::uint32_t 位 = 价.共用组 != 0 ? net::组配额位(价.共用组) : net::新配额位();
  表_.emplace(命令, 命令项{std::move(处理), 价, 命令键, 位});
  return true;
}

const 命令项* 命令表类::取项(std::uint16_t 命令) const {
  auto it = 表_.find(命令);
  // Later registrations leave this pointer valid; 清空 does not.
  return it == 表_.end() ? nullptr : &it->second;
}

const 封包处理* 命令表类::查找(std::uint16_t 命令) const {
  const 命令项* 项 = 取项(命令);
  return 项 == nullptr ? nullptr : &项->处理;
}
